// The Spell button on a quoted reply with the system's Hunspell dictionary: the check stops
// only in the user's own lines, the dialog offers Hunspell's suggestions nearest first, Use
// puts one in as Hunspell gives it or a replacement the user typed, Add goes to the user's
// list unless the word is known; and with the dictionary missing the word list judges alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compose/spell_dialog.h"
#include "compose/speller.h"
#include "compose/spelling.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace sd = spell_dialog;

class SpellCheck : public StoreTest {
 protected:
  SpellCheck() { W().Shared().settings.noTaglineGrab = 1; }

  // The word list and, where given, Hunspell's dictionary, as start-up reads them.
  void LoadWords(std::string_view words, std::string dictionary) {
    WriteFile(Home("wr.spl"), words);
    W().Shared().programPaths.spellDictionary = std::move(dictionary);
    W().Parts().compose.LoadDictionary();
  }
  bool LoadWithHunspell(std::string_view words) {
    LoadWords(words, std::string(kSystemDictionary));
    return W().Parts().compose.State().speller.HasDictionary();
  }

  // A message of BURGER JOE with its own quote, tagline and the board's lines, quoted whole;
  // then the user's text typed after it.
  void QuoteAndWrite(std::string_view own) {
    TestMessage m;
    m.from = "BURGER JOE";
    m.to = "JOHN DOE";
    m.number = "42";
    m.subject = "Readers";
    m.lines = {"Teh quoted slip is not mine: BURGERVILLE SYNCHRONET",
               " AO> an older quote with wrod slips",
               "",
               "... Offline readres do it without a carrier.",
               "--- SyntheticDoor 1.0",
               " * Origin: Synthetic Test BBS (1:234/2)"};
    LoadInbox(MessageFile({m}));
    Show(1);
    ui::EditControl& edit = W().Shared().edit;
    edit.SetSelection(0, edit.Length());
    W().ButtonClicked(ids::kQuoteButton);
    ASSERT_EQ(edit.Line(0).substr(0, 7), "BJ> Teh");
    edit.SetSelection(edit.Length(), edit.Length());
    edit.ReplaceSelection(own, true);
  }

  void TearDown() override {
    EXPECT_TRUE(host.Unused().empty()) << host.Unused().front();
    StoreTest::TearDown();
  }
};

#define SKIP_WITHOUT_HUNSPELL(loaded)                                                 \
  if (!(loaded))                                                                      \
  GTEST_SKIP() << kSystemDictionary                                                   \
               << ".aff/.dic missing or the program built without Hunspell: install " \
                  "hunspell-en-us and libhunspell-dev"

TEST_F(SpellCheck, AQuotedReplyStopsFirstAtTheUsersOwnTypoAndOffersTheRightWord) {
  SKIP_WITHOUT_HUNSPELL(LoadWithHunspell("WRENMAIL\r\n"));
  QuoteAndWrite("Teh first line of my own, in Wrenmail.\r\nI can't speling today.\r\n");
  ui::EditControl& edit = W().Shared().edit;
  const int ownLine = 8;  // the six quoted lines, the prefix alone and the empty line
  ASSERT_EQ(edit.Line(ownLine).substr(0, 9), "Teh first");
  std::vector<std::string> stops;
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::Yes);
  host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
    stops.push_back(d.Text(sd::kWord).Text());
    EXPECT_EQ(edit.SelectionStart(), edit.LineIndex(ownLine)) << "the user's own Teh";
    ui::ListControl& s = d.List(sd::kSuggestions);
    ASSERT_GT(s.Count(), 0);
    EXPECT_EQ(s.Text(0), "The") << "nearest first, as Hunspell writes it";
    EXPECT_EQ(s.Selection(), 0);
    d.Command(sd::kUse);
    d.Command(ui::kDialogOk);
  });
  host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
    stops.push_back(d.Text(sd::kWord).Text());
    ui::ListControl& s = d.List(sd::kSuggestions);
    ASSERT_GT(s.Count(), 0);
    EXPECT_EQ(s.Text(0), "spelling");
    // A replacement typed goes in as typed; choosing a suggestion afterwards takes it.
    d.Text(sd::kReplacement).SetText("spell");
    s.Select(0);
    d.ListSelected(sd::kSuggestions);
    EXPECT_EQ(d.Text(sd::kReplacement).Text(), "");
    d.Text(sd::kReplacement).SetText("spell well");
    d.Command(sd::kUse);
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(stops, (std::vector<std::string>{"TEH", "SPELING"}));
  EXPECT_EQ(edit.Line(ownLine), "The first line of my own, in Wrenmail.");
  EXPECT_EQ(edit.Line(ownLine + 1), "I can't spell well today.");
  EXPECT_EQ(edit.Line(0), "BJ> Teh quoted slip is not mine: BURGERVILLE SYNCHRONET")
      << "the quote is the author's";
  const int caret =
      edit.LineIndex(ownLine + 1) + static_cast<int>(edit.Line(ownLine + 1).find('.'));
  EXPECT_EQ(edit.SelectionStart(), caret) << "after the last word looked at, \"today\"";
  EXPECT_EQ(edit.SelectionEnd(), caret);
}

TEST_F(SpellCheck, AddTakesAWordTheUsersListOnlyBegins) {
  SKIP_WITHOUT_HUNSPELL(LoadWithHunspell("TEHRAN\r\n"));
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    d.Text(sd::kWord).SetText("Teh");
    d.Command(sd::kAdd);
    EXPECT_EQ(d.Text(sd::kWordCount).Text(), "2");
    d.Text(sd::kWord).SetText("spelling");
    d.Command(sd::kAdd);
    d.Text(sd::kWord).SetText("teh");
    d.Command(sd::kAdd);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("spelling is already in the dictionary!");
  host.ExpectMessage("teh is already in the dictionary!");
  W().Command(menu::kSpelling);
  EXPECT_EQ(ReadFile(Home("wr.spl")), "TEH\r\nTEHRAN\r\n");
}

// Without Hunspell's files the word list judges as it always did: the start of a listed word
// passes, and the dialog offers the list's words.
TEST_F(SpellCheck, WithoutTheDictionaryTheWordListJudgesAlone) {
  LoadWords("THEATER\r\nTHERE\r\n", Home("nowhere/en_US"));
  EXPECT_FALSE(W().Parts().compose.State().speller.HasDictionary());
  W().Parts().display.ShowEditBox();
  W().Shared().edit.SetText("the thexe\r\n");
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::Yes);
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kWord).Text(), "THEXE");
    ui::ListControl& s = d.List(sd::kSuggestions);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Text(0), "THEATER");
    d.Command(sd::kUse);  // in small letters, as before
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(W().Shared().edit.Text(), "the theater\r\n");
}

}  // namespace
}  // namespace wm::testing
