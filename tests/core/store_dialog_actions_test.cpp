// What the pack, router and twits dialogs do once the user confirms them: the database
// packed, the rule kept in wr.rte, the twit filter kept in wr.twt and the lists built again.
#include "packets/qwk.h"
#include "store/database_dialogs.h"
#include "store/folders.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace pd = pack_dialog;
namespace rd = router_dialog;
namespace td = twits_dialog;

// Only these fields differ between messages; the rest keep the builder's defaults. Calling it
// again with the same arguments gives the same bytes, which the file comparisons below depend on.
TestMessage Mail(std::string subject, std::string from, int conference = 0) {
  TestMessage m;
  m.subject = std::move(subject);
  m.from = std::move(from);
  m.to = "JOHN DOE";
  m.conference = conference;
  return m;
}

using Actions = StoreTest;

// Gives -1 if no entry matches after trimming, which also serves as the "not listed" result in the
// checks.
int EntryOf(const ui::ListControl& list, std::string_view text) {
  for (int i = 0; i < list.Count(); ++i)
    if (TrimRightView(list.Text(i)) == text) return i;
  return -1;
}

TEST_F(Actions, PackSortsTheInboxChosenAndReloadsIt) {
  const std::string c = MessageBytes(Mail("cherries", "CAROL")),
                    a = MessageBytes(Mail("apples", "ANNE")),
                    b = MessageBytes(Mail("bananas", "BOB"));
  // With no messages MessageFile gives block 0 alone, so the expected files can be put together
  // from this and the three messages in any order.
  const std::string zero = MessageFile({}, "MYBBS");
  // Loaded as CAROL, ANNE, BOB. Sorted by From, the packed file must hold a, b, c after an
  // unchanged block 0, while the backup keeps the loaded order.
  LoadInbox(zero + c + a + b);
  host.ExpectDialog("PACK", [](ui::Dialog& d) {
    auto& list = d.List(pd::kFolders);
    list.Select(EntryOf(list, "INBOX"));
    d.Button(pd::kSort).SetChecked(true);
    auto& fields = d.List(pd::kSortField);
    fields.Select(EntryOf(fields, "From"));
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Database packed: INBOX\r\nThe old file is kept as MESSAGES.bak.");
  W().Command(menu::kPack);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), zero + a + b + c);
  EXPECT_EQ(ReadFile(Work("MESSAGES.bak")), zero + c + a + b);
  // The first message shown was CAROL's before the pack, so ANNE here means that the sorted file
  // was read again.
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.from.view()), "ANNE");
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Actions, PackWithNeitherRepairNorSortChangesNothing) {
  WriteFile(Home("ALPHA.DB"), MessageFile({Mail("one", "A")}, "Alpha"));
  host.ExpectDialog("PACK", [](ui::Dialog& d) {
    d.Button(pd::kRepair).SetChecked(false);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPack);
  // No ALPHA.bak, so the file was not even rewritten, and no message is expected either.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"ALPHA.DB", "WORK"}));
}

TEST_F(Actions, TheRouterKeepsARuleForTheConferenceShownAndNewDbMakesTheFolder) {
  Conferences({{"0", "Main"}, {"7", "Chat"}});
  // The part after the comma is what the dialog shows as the board's name and what the rule in
  // wr.rte begins with.
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  WriteFile(Home("OLD.DB"), MessageFile({}, "Old stuff"));
  LoadInbox(MessageFile({Mail("hello", "ANNE", 7)}));
  // The rule is made for the conference of the message shown, so one from conference 7 has to be
  // on display before the router opens.
  Show(1);
  host.ExpectDialog("ROUTER", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(rd::kFromLine).Text(), "MYBBS - Chat - 7");
    EXPECT_EQ(Entries(d.List(rd::kDatabase)), std::vector<std::string>{"Old stuff"});
    d.Command(rd::kNewDb);
    EXPECT_EQ(d.List(rd::kDatabase).EditText(), "Chat log");
    d.Command(ui::kDialogOk);
  });
  host.ExpectInput("Chat log");
  host.ExpectMessage(
      "Chat - 7 of MYBBS goes to the folder Chat log\r\nwhen the next packet is opened.");
  W().Command(menu::kRoute);
  // New DB makes the folder file as the manager would: "Chat log" has exactly eight characters,
  // giving CHAT_LOG.DB with block 0 and no messages.
  EXPECT_EQ(ReadFile(Home("CHAT_LOG.DB")), FolderBlockZero("Chat log"));
  EXPECT_GE(W().Shared().lists.databaseList.FindPrefix("Chat log"), 0);
  // Board, conference and folder, separated by tabs, one rule to a line.
  EXPECT_EQ(ReadFile(Home("wr.rte")), "MYBBS\t7\tChat log\r\n");
  // Again with the generic inbox: every conference of the board, in a second rule.
  host.ExpectDialog("ROUTER", [](ui::Dialog& d) {
    d.List(rd::kDatabase).SetEditText("Old stuff");
    d.Button(rd::kGenericInbox).SetChecked(true);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage(
      "Every conference of MYBBS goes to the folder Old stuff\r\nwhen the next packet is "
      "opened.");
  W().Command(menu::kRoute);
  // The generic rule has * in place of the conference and is added after the first one, which
  // stays in the file.
  EXPECT_EQ(ReadFile(Home("wr.rte")), "MYBBS\t7\tChat log\r\nMYBBS\t*\tOld stuff\r\n");
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Actions, TheRouterWithoutAPacketOrWithATakenNameKeepsNoRule) {
  host.ExpectDialog("ROUTER", [](ui::Dialog& d) {
    // The dialog opens even without a packet; the refusal comes only after OK, and nothing is
    // written.
    EXPECT_EQ(d.Text(rd::kFromLine).Text(), "No packet has been read yet.");
    d.List(rd::kDatabase).SetEditText("Stuff");
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("There is no packet to route from yet.");
  W().Command(menu::kRoute);
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  WriteFile(Home("STUFF_ON.DB"), MessageFile({}, "Stuff one"));
  host.ExpectDialog("ROUTER", [](ui::Dialog& d) {
    // No folder has this name, but it gives STUFF_ON.DB, which belongs to "Stuff one", so the rule
    // is refused.
    d.List(rd::kDatabase).SetEditText("Stuff one more");  // the file of Stuff one
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Sorry, the first 8 letters of folder names\r\nmust be unique!");
  W().Command(menu::kRoute);
  EXPECT_FALSE(FileExists(Home("wr.rte")));
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Actions, TwitsAddEraseAndTheCheckBoxChangeTheFilterAndTheLists) {
  LoadInbox(MessageFile({Mail("one", "LOUD MOUTH"), Mail("two", "ANNE"), Mail("spam", "BOB")}));
  ASSERT_EQ(W().Parts().store.State().messageCount, 3);
  host.ExpectDialog("TWITS", [this](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(td::kFilterOn).Checked());
    auto& names = d.List(td::kNames);
    names.Select(EntryOf(names, "LOUD MOUTH"));
    // The shortened, lower-case "loud" still has to catch LOUD MOUTH, so a name matches by a part
    // of it and without regard to case.
    host.ExpectInput("loud");  // the name as given, cut by the user
    d.Command(td::kAdd);
    d.Button(td::kFromUser).SetChecked(false);
    d.Button(td::kSubject).SetChecked(true);
    // With no name selected, the filter text comes entirely from the prompt.
    names.Select(-1);
    host.ExpectInput("spam");
    d.Command(td::kAdd);
    EXPECT_GE(EntryOf(names, "spam"), 0);  // listed, to be erased later
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kTwits);
  EXPECT_EQ(ReadFile(Home("wr.twt")), "Filter\tOn\r\nFrom User\tloud\r\nSubject\tspam\r\n");
  // "loud" hides the first message by its sender and "spam" the third by its subject, so of three
  // only ANNE's is left and two are counted as hidden.
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(W().Parts().store.State().twitsHidden, 2);
  // Erase one, switch the filter off: every message is back.
  host.ExpectDialog("TWITS", [](ui::Dialog& d) {
    auto& names = d.List(td::kNames);
    names.Select(EntryOf(names, "spam"));  // its field is not the one chosen: still erased
    d.Command(td::kErase);
    d.Button(td::kFilterOn).SetChecked(false);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kTwits);
  // Switching the filter off changes only the first line; the remaining name is kept for when it
  // is switched on again.
  EXPECT_EQ(ReadFile(Home("wr.twt")), "Filter\tOff\r\nFrom User\tloud\r\n");
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  // Filtered messages are only left out of the lists; the packet's file still holds all three,
  // byte for byte.
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")),
            MessageFile({Mail("one", "LOUD MOUTH"), Mail("two", "ANNE"), Mail("spam", "BOB")}));
  EXPECT_TRUE(host.Unused().empty());
}

}  // namespace
}  // namespace wm::testing
