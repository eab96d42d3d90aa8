// Setup Conferences: the moves between the lists, the groups, Range and Help.
#include <gtest/gtest.h>

#include "setup/conference_groups.h"
#include "setup/networks_dialog.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace nd = networks_dialog;

// Blanks and commas both separate the parts, and a single number n becomes the range {n, n}, so
// 350 gives {350, 350}. One bad part refuses the whole text: "100-200 x" gives nullopt, not the
// good range before it. Empty and blank texts are refused as well, so a result holds at least one
// range.
TEST(ConferenceRanges, ReadsNumbersAndRanges) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<ConferenceRanges> want;
  } cases[] = {
      {"range-and-number", "100-200 350", ConferenceRanges{{100, 200}, {350, 350}}},
      {"four-digits", "1000-2000", ConferenceRanges{{1000, 2000}}},
      {"commas", "1,3-4", ConferenceRanges{{1, 1}, {3, 4}}},
      {"letters", "abc", std::nullopt},
      {"dash-alone", "-", std::nullopt},
      {"open-range", "100-", std::nullopt},
      {"backwards", "200-100", std::nullopt},
      {"beyond-a-conference-number", "70000", std::nullopt},
      {"empty", "", std::nullopt},
      {"blanks", "   ", std::nullopt},
      {"garbage-after-good", "100-200 x", std::nullopt},
      {"two-dashes", "1-2-3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseConferenceRanges(c.text), c.want) << c.name;
}

TEST(ConferenceGroups, EntryNumbersAndGroupFileNames) {
  EXPECT_EQ(ConferenceEntryNumber("Main Board - 12"), 12);
  // The number is read after the last dash, because a conference name may contain " - " itself.
  EXPECT_EQ(ConferenceEntryNumber("Net - Talk - 7"), 7);
  EXPECT_EQ(ConferenceEntryNumber("No number"), std::nullopt);
  EXPECT_EQ(GroupFileName("Fido/Net"), "Fido_Net.grp");
  EXPECT_EQ(GroupFileName("../../etc/passwd"), "_._.._etc_pass.grp");
  EXPECT_EQ(GroupFileName("A very long group name"), "A_very_long_gr.grp");
  EXPECT_EQ(GroupFileName("   "), "_.grp");
  std::vector<std::string> groups = {"All", "Fido Net"};
  // RefuseGroupName returns the reason as text, and an empty text means that the name is accepted.
  // Names are compared without regard to case and by the file they would get, since two groups
  // sharing a .grp file would overwrite each other.
  EXPECT_NE(RefuseGroupName("", groups), "");
  EXPECT_NE(RefuseGroupName("  ", groups), "");
  EXPECT_NE(RefuseGroupName("all", groups), "");
  EXPECT_NE(RefuseGroupName("Fido_Net", groups), "") << "the same file as Fido Net";
  EXPECT_EQ(RefuseGroupName("Local", groups), "");
  // The third argument is the index of the group being renamed. It is left out of the comparison;
  // otherwise changing just the case of a name would be refused as a duplicate.
  EXPECT_EQ(RefuseGroupName("fido net", groups, 1), "") << "a group renamed to itself";
}

// The four conferences are given out of order so that the tests can see the lists being sorted.
// 150 and 350 are the numbers the Range test aims at, and the long name shows whether an entry
// survives a move uncut.
class Groups : public StoreTest {
 protected:
  Groups() {
    Conferences(
        {{"0", "Main"}, {"1", "Chat"}, {"350", "Pets"}, {"150", "A conference named long"}});
  }
  static std::vector<std::string> Of(ui::Dialog& d, int id) { return Entries(d.List(id)); }
  // The action is queued first, since the menu command runs the dialog and returns only after it
  // has ended. Checks on files and sounds can therefore follow Run directly.
  void Run(headless::ScriptedHost::DialogAction action) {
    host.ExpectDialog("NETWORKS", std::move(action));
    W().Command(menu::kSelectConferences);
  }
};

TEST_F(Groups, OpensWithAllAndEveryConferenceUnselected) {
  Run([](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Setup Conferences");
    EXPECT_EQ(Of(d, nd::kNetworks), std::vector<std::string>{"All"});
    // Entries sort by their text, not by conference number: 150 comes first because of its "A",
    // and 0 comes after 1.
    EXPECT_EQ(Of(d, nd::kUnselected),
              (std::vector<std::string>{"A conference named long - 150", "Chat - 1", "Main - 0",
                                        "Pets - 350"}));
    EXPECT_TRUE(Of(d, nd::kSelected).empty());
    EXPECT_EQ(d.List(nd::kNetworks).Selection(), 0);
    EXPECT_EQ(d.List(nd::kUnselected).Selection(), 0);
    EXPECT_EQ(d.Text(nd::kRangeField).Text(), "700-899");
    d.Command(nd::kHelp);
    d.Command(ui::kDialogOk);
  });
  EXPECT_EQ(host.sounds, std::vector<std::string>{"outorder.wav"});
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0][0],
            "With this dialog you can select and deselect conferences offline!");
}

TEST_F(Groups, EntriesMoveWholeAndTheEmptyListSaysSo) {
  Run([this](ui::Dialog& d) {
    // Each move takes the selected entry and leaves another one selected, so four commands empty
    // the list without a Select in between. A fifth has nothing to take and must say so.
    for (int i = 0; i < 4; ++i) d.Command(nd::kMoveRight);
    EXPECT_TRUE(Of(d, nd::kUnselected).empty());
    EXPECT_EQ(Of(d, nd::kSelected).size(), 4u);
    host.ExpectMessage("No More Items to Move!");
    d.Command(nd::kMoveRight);
    EXPECT_EQ(Of(d, nd::kSelected).size(), 4u);
    // The long name comes back whole.
    d.List(nd::kSelected).Select(0);
    d.Command(nd::kMoveLeft);
    EXPECT_EQ(Of(d, nd::kUnselected), std::vector<std::string>{"A conference named long - 150"});
    EXPECT_EQ(d.List(nd::kUnselected).Selection(), 0);
    EXPECT_EQ(d.List(nd::kSelected).Selection(), 0);
    d.Command(ui::kDialogOk);
    // The choice is read after OK, while the dialog object still exists inside the action.
    auto& dialog = static_cast<NetworksDialog&>(d);
    EXPECT_EQ(dialog.Choice().selected,
              (std::vector<std::string>{"Chat - 1", "Main - 0", "Pets - 350"}));
  });
  // OK kept the group "All" in All.grp: the next opening selects its conferences again.
  EXPECT_EQ(ReadFile(Home("All.grp")), "All\r\n3\r\nChat - 1\r\nMain - 0\r\nPets - 350\r\n");
  Run([](ui::Dialog& d) {
    EXPECT_EQ(Of(d, nd::kUnselected).size(), 1u);
    EXPECT_EQ(Of(d, nd::kSelected).size(), 3u);
    d.Command(ui::kDialogCancel);
  });
  // Without the group file it starts afresh; with nothing selected, "<" says so too.
  std::remove(Home("All.grp").c_str());
  Run([this](ui::Dialog& d) {
    EXPECT_EQ(Of(d, nd::kUnselected).size(), 4u);
    host.ExpectMessage("No More Items to Move!");
    d.Command(nd::kMoveLeft);
    d.Command(ui::kDialogCancel);
  });
  EXPECT_EQ(host.messages.back().caption, "");
}

TEST_F(Groups, NewRenameAndDeleteRefuseEmptyAndDuplicateNames) {
  Run([this](ui::Dialog& d) {
    host.ExpectInput("Local");
    d.Command(nd::kNew);
    EXPECT_EQ(Of(d, nd::kNetworks), (std::vector<std::string>{"All", "Local"}));
    EXPECT_EQ(d.List(nd::kNetworks).Selection(), 1);
    // The comparison ignores case, and the message names the group that exists, "Local", not the
    // text typed.
    host.ExpectInput("local");
    host.ExpectMessageContaining("There is a group named Local already.");
    d.Command(nd::kNew);
    host.ExpectInput("");
    host.ExpectMessage("A group needs a name.");
    d.Command(nd::kNew);
    // Cancel is no answer at all, unlike the empty text above: it brings no message and changes
    // nothing.
    host.ExpectInput(std::nullopt);  // Cancel
    d.Command(nd::kNew);
    // A typed name is cut to 20 characters, "A name far longer th". The new group goes to its
    // sorted place, which moves "Local" from position 1 to 2 for the steps below.
    host.ExpectInput("A name far longer than twenty");
    d.Command(nd::kNew);
    EXPECT_EQ(Of(d, nd::kNetworks),
              (std::vector<std::string>{"A name far longer th", "All", "Local"}));

    d.List(nd::kNetworks).Select(2);
    host.ExpectInput("Fido");
    d.Command(nd::kRename);
    EXPECT_EQ(Of(d, nd::kNetworks),
              (std::vector<std::string>{"A name far longer th", "All", "Fido"}));
    // "ALL" clashes with the group "All". The refused rename leaves "Fido" selected, and the
    // delete question that follows depends on that.
    host.ExpectInput("ALL");
    host.ExpectMessageContaining("already");
    d.Command(nd::kRename);

    host.ExpectMessage("Delete group Fido ?", ui::Answer::Cancel);
    d.Command(nd::kDelete);
    EXPECT_EQ(Of(d, nd::kNetworks).size(), 3u);
    host.ExpectMessage("Delete group Fido ?", ui::Answer::Ok);
    d.Command(nd::kDelete);
    // Deleting the entry at position 2 moves the selection to the one before it, "All", so the
    // next delete needs no Select. That leaves one group, which must stay.
    EXPECT_EQ(d.List(nd::kNetworks).Selection(), 1);
    host.ExpectMessage("Delete group All ?", ui::Answer::Ok);
    d.Command(nd::kDelete);
    host.ExpectMessage("Can't delete the last group!");
    d.Command(nd::kDelete);
    d.Command(ui::kDialogOk);
    EXPECT_EQ(static_cast<NetworksDialog&>(d).Choice().groups,
              std::vector<std::string>{"A name far longer th"});
  });
}

TEST_F(Groups, RangeSelectsTheConferencesInItAndRefusesGarbage) {
  Run([this](ui::Dialog& d) {
    // The range 100-200 takes conference 150 and the single number takes 350. Neither end of a
    // range has to exist in the packet.
    host.ExpectInput("100-200 350");
    d.Command(nd::kRange);
    EXPECT_EQ(Of(d, nd::kSelected),
              (std::vector<std::string>{"A conference named long - 150", "Pets - 350"}));
    EXPECT_EQ(Of(d, nd::kUnselected), (std::vector<std::string>{"Chat - 1", "Main - 0"}));
    // This text is a valid range that meets no conference, which gets a different message from one
    // that cannot be read.
    host.ExpectInput("1000-2000");
    host.ExpectMessage("No conference of the packet lies in that range.");
    d.Command(nd::kRange);
    host.ExpectInput("garbage");
    host.ExpectMessageContaining("for example: 100-200 350");
    d.Command(nd::kRange);
    host.ExpectInput(std::nullopt);
    d.Command(nd::kRange);
    // Two entries are still unselected, as after the first range, so the miss, the garbage and the
    // Cancel moved nothing.
    EXPECT_EQ(Of(d, nd::kUnselected).size(), 2u);
    d.Command(ui::kDialogCancel);
  });
}

TEST_F(Groups, BeforeAnyPacketTheUnselectedListIsEmpty) {
  W().Shared().lists.conferenceNames.Clear();
  Run([](ui::Dialog& d) {
    EXPECT_TRUE(Of(d, nd::kUnselected).empty());
    // An empty list has the selection -1. OK must cope with that, because the dialog can be opened
    // before a packet is read.
    EXPECT_EQ(d.List(nd::kUnselected).Selection(), -1);
    d.Command(ui::kDialogOk);
  });
}

}  // namespace
}  // namespace wm::testing
