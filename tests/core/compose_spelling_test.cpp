// The spell checker: the words of a line, the lookup, the suggestions, wr.spl read and
// rewritten, and the check of the edit box with the Setup SpellCheck dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/line_file.h"
#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "platform/headless/recording_canvas.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace sd = spell_dialog;

// A dictionary filled from the bytes of a wr.spl.
struct Dictionary {
  explicit Dictionary(std::string_view fileBytes) { FillDictionary(list, fileBytes); }
  // Lets a Dictionary stand wherever the rules take a list, a temporary one included: in
  // Entries(Dictionary(bytes)) the list lives until the whole expression is done.
  operator const ui::ListControl&() const { return list; }
  ui::ListControl list{ids::kDictionary};
};

// Keeps the list's own order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Entries(const ui::ListControl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.TextCopy(i));
  return out;
}

// The words a line holds, as the check walks it.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // Each search starts where the last word ended, so no word is found twice, and the walk ends
  // when NextWord finds nothing more.
  while (std::optional<WordSpan> w = NextWord(line, at)) {
    out.emplace_back(line.substr(w->start, w->length));
    at = w->start + w->length;
  }
  return out;
}

// Only unaccented letters and apostrophes make up a word here. A digit or a byte above 127 ends it
// and is dropped, so "R2D2" gives R and D, and "caf\xc3\xa9" gives caf.
TEST(SpellingRules, WordsOfALine) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"apostrophe-inside", "I don't know", {"I", "don't", "know"}},
      {"quoted", "a 'quoted' word", {"a", "'quoted'", "word"}},
      {"digits-separate", "R2D2 and C3PO", {"R", "D", "and", "C", "PO"}},
      {"accents-separate", "caf\xc3\xa9 au lait, na\x8bve", {"caf", "au", "lait", "na", "ve"}},
      {"cp437-letters-separate", "\x82t\x82", {"t"}},
      {"only-separators", " ,.;!? 123 ", {}},
      {"empty", "", {}},
      {"word-at-the-end", "end", {"end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.name;
}

TEST(SpellingRules, LookupKeysAndKnownWords) {
  // A word is known when some entry begins with its key, so "the" passes through THEATER while
  // "theaters", longer than the entry, does not. The key loses at most one apostrophe at each end:
  // "''tis" becomes "'TIS", which misses TIS. A word of apostrophes alone may leave an empty key,
  // and that counts as known.
  Dictionary d("DON'T\r\nQUOTED\r\nTHEATER\r\nTIS\r\n");
  struct Case {
    const char* name;
    const char* word;
    const char* key;
    bool known;
  } cases[] = {
      {"apostrophe-inside-kept", "don't", "DON'T", true},
      {"quotes-taken-off", "'quoted'", "QUOTED", true},
      {"prefix-of-an-entry-passes", "the", "THE", true},
      {"longer-prefix-passes", "Thea", "THEA", true},
      {"longer-than-the-entry", "theaters", "THEATERS", false},
      {"one-apostrophe-off-each-end", "''tis", "'TIS", false},
      {"apostrophes-only", "''", "", true},
      {"one-apostrophe", "'", "", true},
      {"before-the-first-entry", "ABC", "ABC", false},
      {"after-the-last-entry", "ZZZ", "ZZZ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookupKey(c.word), c.key) << c.name;
    EXPECT_EQ(IsKnownWord(d, c.word), c.known) << c.name;
  }
  // 255 letters is the longest word the check can meet, as it reads no more of a line than that.
  std::string longWord(255, 'q');
  EXPECT_FALSE(IsKnownWord(d, longWord));
  EXPECT_EQ(LookupKey(longWord), std::string(255, 'Q'));
}

TEST(SpellingRules, AnEmptyOrShrunkDictionaryIsAskedSafely) {
  ui::ListControl empty(0);
  EXPECT_FALSE(IsKnownWord(empty, "word"));
  // The key is empty here, so the word passes even with no entry to compare it with.
  EXPECT_TRUE(IsKnownWord(empty, "'"));
  EXPECT_TRUE(Suggestions(empty, "WORD").empty());
  Dictionary d("ALPHA\r\nBETA\r\nZULU\r\n");
  // The later entry goes first: deleting BETA at 1 would move ZULU down to 1 and leave nothing at
  // 2. With only ALPHA left, the words asked for below sort after it or before it, and the lookup
  // has to stay within the one entry.
  d.list.Delete(2);
  d.list.Delete(1);
  for (const char* w : {"zulu", "''tis", "beta", "z"}) EXPECT_FALSE(IsKnownWord(d, w)) << w;
  EXPECT_TRUE(IsKnownWord(d, "alp"));
}

TEST(SpellingRules, Suggestions) {
  // The search takes the longest beginning of the word that some entry shares, then offers up to
  // nine entries in list order from there, whether or not the later ones share it. BAXYZ finds
  // nothing for BAX, then BAKER for BA, and BEACH to BEAT fill the other eight places. A single
  // letter in common is too little, so BXYZW gets nothing although many entries begin with B.
  Dictionary d(
      "APPLE\r\nBAKER\r\nBEACH\r\nBEAD\r\nBEAK\r\nBEAM\r\nBEAN\r\nBEAR\r\nBEAST\r\nBEAT\r\n"
      "BEAU\r\nBEAUTY\r\nQUITE\r\n");
  struct Case {
    const char* name;
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      // p runs from 3 down: BEA finds BEACH, nine from there.
      {"three-letters-in-common",
       "BEAXY",
       {"BEACH", "BEAD", "BEAK", "BEAM", "BEAN", "BEAR", "BEAST", "BEAT", "BEAU"}},
      {"two-letters-in-common",
       "BAXYZ",
       {"BAKER", "BEACH", "BEAD", "BEAK", "BEAM", "BEAN", "BEAR", "BEAST", "BEAT"}},
      {"only-the-first-letter", "BXYZW", {}},
      {"nothing-in-common", "XYZZY", {}},
      {"fewer-at-the-end", "QUIXX", {"QUITE"}},
      {"one-letter", "Q", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Suggestions(d, c.word), c.expected) << c.name;
  // A word of 255 letters looks for its first 128, then fewer.
  EXPECT_EQ(Suggestions(d, std::string(255, 'Q')), std::vector<std::string>{}) << "Q alone";
  // The beginning has to shrink from 128 letters down to the two of QU before QUITE is found.
  EXPECT_EQ(Suggestions(d, "QU" + std::string(253, 'X')), std::vector<std::string>{"QUITE"});
}

// What comes in wr.spl is read without a fault, whatever it holds.
TEST(SpellingRules, OddWordFilesAreRead) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because the binary case holds a zero byte. Its length
    // of 10 is given outright; read as a C string it would end after the A.
    std::string bytes;
    // The order expected is alphabetical with letter case aside: by byte values "apple" would come
    // after "ZEBRA". Empty lines are entries too and sort to the front.
    std::vector<std::string> entries;
  } cases[] = {
      {"cr-lf", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"lf", "ONE\nTWO\n", {"ONE", "TWO"}},
      {"cr", "ONE\rTWO\r", {"ONE", "TWO"}},
      {"no-last-line-end", "ONE\r\nTWO", {"ONE", "TWO"}},
      {"empty-lines-kept", "ONE\r\n\r\n\r\nTWO\r\n", {"", "", "ONE", "TWO"}},
      {"unsorted-sorted", "ZEBRA\r\napple\r\nMango\r\n", {"apple", "Mango", "ZEBRA"}},
      {"mixed-case-kept", "Word\r\nWORD\r\nword\r\n", {"Word", "WORD", "word"}},
      {"binary",
       std::string("A\0B\r\n\xff\xfe\r\n\x01", 10),
       {"\x01", std::string("A\0B", 3), "\xff\xfe"}},
      {"empty-file", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entries(Dictionary(c.bytes)), c.entries) << c.name;

  // The line of 300 is cut to 255 characters and the other 45 are dropped: two entries, not three,
  // show that they do not become a word of their own.
  Dictionary d(std::string(300, 'L') + "\r\nSHORT\r\n");
  ASSERT_EQ(d.list.Count(), 2);
  EXPECT_EQ(d.list.Text(0), std::string(255, 'L'));
  // Entries in small or mixed letters are kept as they stand in the file, yet must still be found
  // by a key that is in capitals.
  EXPECT_TRUE(IsKnownWord(Dictionary("word\r\nMiXeD\r\n"), "WORD"));
  EXPECT_TRUE(IsKnownWord(Dictionary("word\r\nMiXeD\r\n"), "mixed"));
}

// A home with its word list, the dictionary read, and the edit box shown.
class Spelling : public WindowTest {
 protected:
  // The file and the home directory have to be in place before LoadDictionary, which looks for
  // wr.spl there and shows a message when it is missing.
  void Start(std::string_view words) {
    WriteFile(Home("wr.spl"), words);
    W().Shared().settings.homeDir.set(Home());
    W().Parts().compose.LoadDictionary();
    W().Parts().display.ShowEditBox();
  }
  // Only prepares the check: the text is set and Yes is queued for the question. The caller still
  // adds the stops it expects and then clicks the Spell button.
  void Check(std::string_view text) {
    W().Shared().edit.SetText(text);
    host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::Yes);
  }
  // The dialog at the unknown word, played; the word is what 461 showed.
  void ExpectStop(std::string word, std::function<void(ui::Dialog&)> play = {}) {
    // The word and the play are captured by value, because the dialog is played only when the
    // button is clicked, long after this call has returned. OK is sent last, so a play need not
    // close the dialog itself.
    host.ExpectDialog("SPELL", [this, word, play](ui::Dialog& d) {
      EXPECT_EQ(d.Text(sd::kWord).Text(), word);
      if (play) play(d);
      d.Command(ui::kDialogOk);
    });
  }
  void TearDown() override {
    // This is what makes a stop that never came a failure: a dialog or message expected but not
    // shown is still in Unused(). The text after << is evaluated only when the check fails, so
    // front() is not called on an empty list.
    EXPECT_TRUE(host.Unused().empty()) << host.Unused().front();
    WindowTest::TearDown();
  }
};

TEST_F(Spelling, StopsAtEveryUnknownWordAndLeavesTheCaretAfterTheLast) {
  Start("AND\r\nDON'T\r\nGO\r\nQUOTED\r\nTHEATER\r\n");
  Check("Don't go, 'quoted' R2D2\r\nand the caf\xc3\xa9 and\r\n");
  std::vector<std::string> selected;
  // Taken while the dialog is open, when the unknown word is selected in the edit box. The
  // selection has the letters as typed, "caf", where the dialog shows CAF.
  auto seen = [&](ui::Dialog&) { selected.push_back(W().Shared().edit.SelectedText()); };
  ExpectStop("R", seen);  // D passes: DON'T begins with it
  ExpectStop("CAF", seen);
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(selected, (std::vector<std::string>{"R", "caf"}));
  // The last word is known and no dialog stops at it, but the caret still ends up behind it,
  // before the closing line end and not at the end of the text.
  int end = static_cast<int>(W().Shared().edit.Text().rfind("and") + 3);
  EXPECT_EQ(W().Shared().edit.SelectionStart(), end);
  EXPECT_EQ(W().Shared().edit.SelectionEnd(), end);
  EXPECT_EQ(host.editBoxFocused, 2);
}

TEST_F(Spelling, NoLeavesTheTextAlone) {
  Start("WORD\r\n");
  W().Shared().edit.SetText("xyzzy");
  // No dialog is queued, so the check must end at the answer No, with the caret still at the
  // start.
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::No);
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(W().Shared().edit.SelectionEnd(), 0);
}

TEST_F(Spelling, TheDialogShowsTheWordItsSuggestionsAndTheCount) {
  // Ten entries begin with BEA but nine are offered, so BEAUTY is left out of the suggestions
  // while the count still says 10.
  Start("BEACH\r\nBEAD\r\nBEAK\r\nBEAM\r\nBEAN\r\nBEAR\r\nBEAST\r\nBEAT\r\nBEAU\r\nBEAUTY\r\n");
  // The two settings get opposite values, so boxes filled from the wrong setting would show.
  W().Shared().settings.spellWhileTyping = 0;
  W().Shared().settings.spellWhenSending = 1;
  Check("beaxy");
  ExpectStop("BEAXY", [](ui::Dialog& d) {
    ui::ListControl& s = d.List(sd::kSuggestions);
    EXPECT_EQ(s.Count(), 9);
    EXPECT_EQ(s.Text(0), "BEACH");
    EXPECT_EQ(s.Selection(), 0);
    EXPECT_EQ(d.Text(sd::kWordCount).Text(), "10");
    EXPECT_FALSE(d.Button(sd::kWhileTyping).Checked());
    EXPECT_TRUE(d.Button(sd::kWhenSending).Checked());
  });
  W().ButtonClicked(ids::kSpellButton);
}

TEST_F(Spelling, UsePutsTheSuggestionInSmallLettersAndTheCheckGoesOnInTheChangedLine) {
  Start("CAT\r\nHELLO\r\nON\r\nTEA\r\nTHE\r\nWORLD\r\n");
  // Replacing "helo" by "hello" makes the line one character longer. The check has to go on from
  // the end of the new word in the new text, or the selection at "wolrd" would be off by one.
  Check("Teh cat, helo wolrd on\r\nthe end\r\n");
  auto use = [this](const char* suggestion, const char* selectedBefore) {
    return [this, suggestion, selectedBefore](ui::Dialog& d) {
      EXPECT_EQ(W().Shared().edit.SelectedText(), selectedBefore);
      ui::ListControl& s = d.List(sd::kSuggestions);
      // Chosen by its text because the right word need not come first: for TEH the beginning TE
      // finds TEA, and THE follows it.
      s.Select(s.FindPrefix(suggestion));
      d.Command(sd::kUse);
    };
  };
  ExpectStop("TEH", use("THE", "Teh"));
  ExpectStop("HELO", use("HELLO", "helo"));
  ExpectStop("WOLRD", use("WORLD", "wolrd"));
  ExpectStop("END");
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(W().Shared().edit.Text(), "the cat, hello world on\r\nthe end\r\n");
}

TEST_F(Spelling, UseWithoutASelectionSays) {
  Start("WORD\r\n");
  // The dialog is opened from the menu here, not by a check, so it has no word and no suggestions
  // and nothing in the edit box is selected for Use to replace.
  W().Shared().edit.SetText("text");
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kWord).Text(), "");
    EXPECT_EQ(d.List(sd::kSuggestions).Count(), 0);
    d.Command(sd::kUse);
    d.Command(ui::kDialogCancel);  // Escape
  });
  host.ExpectMessage("No text selected in edit window to replace!");
  W().Command(menu::kSpelling);
  EXPECT_EQ(host.sounds.size(), 1u);
  EXPECT_NE(host.sounds.back().find("lotlearn.wav"), std::string::npos);
  EXPECT_EQ(W().Shared().edit.Text(), "text");
}

// In the colour view the word is inverted where its cells are painted, and selected in the
// edit box as well, so Use replaces it.
TEST_F(Spelling, TheColourViewInvertsTheWordAndUseStillReplacesIt) {
  Start("GOOD\r\nLINE\r\n");
  W().Resized(712, 474, false);
  Check("good line\r\ngood bda line\r\n");
  W().Parts().display.ShowColorText();
  // The check has to move this selection to "bda"; if it stayed, Use would overwrite "good" on the
  // first line.
  W().Shared().edit.SetSelection(0, 4);  // an unrelated selection
  std::vector<headless::DrawOp> inverted;
  host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
    headless::RecordingCanvas canvas;
    // Painted while the dialog is open, because the mark is there only during the stop: the
    // painting after the check must hold no inversion.
    W().Paint(canvas);
    for (const auto& op : canvas.ops)
      if (op.kind == headless::DrawOp::Invert) inverted.push_back(op);
    // BAD is neither in the list nor suggested for "bda", so it is added first. Add puts it among
    // the suggestions, where Use can take it, and the text replaced is still the selected "bda",
    // not the word typed in the dialog.
    d.Text(sd::kWord).SetText("bad");
    d.Command(sd::kAdd);
    d.List(sd::kSuggestions).Select(d.List(sd::kSuggestions).FindPrefix("BAD"));
    d.Command(sd::kUse);
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSpellButton);
  ASSERT_EQ(inverted.size(), 1u);
  // The view's first cell is at 3, 70 and a cell is 8 by 12. "good " takes five cells and the word
  // is on the second row, so the mark is at 43, 82 and is 24 wide.
  EXPECT_EQ(inverted[0].rect, (ui::Rect{3 + 8 * 5, 70 + 12 * 1, 8 * 3, 12}));
  EXPECT_EQ(W().Shared().edit.Text(), "good line\r\ngood bad line\r\n");
  headless::RecordingCanvas after;
  W().Paint(after);
  for (const auto& op : after.ops) EXPECT_NE(op.kind, headless::DrawOp::Invert);
}

// With kludge lines hidden, the colour view's rows are the edit box's lines less the hidden
// ones: the mark stands on the word's row as painted, at the word's cells as the view draws
// the line (a UTF-8 character one cell, colour codes none, the coded views' own origins).
// Kludge lines are passed over in either view.
TEST_F(Spelling, TheMarkStandsOnTheRowPaintedWhenKludgeLinesAreHidden) {
  // The letters of the codes ("@X1E", ESC "[0m") are no words: the check passes them.
  Start("GOOD\r\nLINE\r\n");
  W().Resized(712, 474, false);
  std::string kludges;
  for (int i = 0; i < 40; ++i) kludges += "@VIA: 1:2/3 zzq\r\n\x01PATH: 1/2\r\n";
  struct Case {
    bool utf8;
    std::string line;
    // Counted in cells, not bytes: "good \xE2\x96\x88 " is nine bytes but seven cells, and in
    // "@X1Egood @X0A" only the five characters of "good " count.
    int column;  // cells before "bda"
    int x0, y0;  // where the view draws its first cell
  } cases[] = {
      {false, "good bda line", 5, 3, 70},
      {true, "good \xE2\x96\x88 bda", 7, 3, 70},
      {false, "@X1Egood @X0Abda line", 5, 3, 71},
      {true, "@X07\xC3\xB6\xC3\xB6 @X09bda line", 3, 3, 71},
      {false, "\x1b[1;33mgood \x1b[0mbda line", 5, 6, 71},
      {true, "\x1b[31m\xE2\x95\x90\xE2\x95\x90 \x1b[0mbda line", 3, 6, 71},
  };
  for (const Case& c : cases) {
    Check("good line\r\n" + kludges + c.line + "\r\n");
    // As a message marked UTF-8 is shown: the edit box holds it in UTF-8.
    W().Shared().currentMessage.longFields.utf8 = c.utf8;
    // The text was set as bytes by Check; the encoding decides whether the three bytes of a block
    // character are one character or three.
    W().Shared().edit.SetEncoding(c.utf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437);
    const bool atCodes = c.line.find("@X") != std::string::npos;
    W().Parts().display.ShowingCodes(atCodes,
                                     !atCodes && c.line.find("\x1b[") != std::string::npos);
    W().Parts().display.ShowColorText();
    // The case means something only while kludge lines are hidden, leaving two rows to show: the
    // good line and the line with the word.
    ASSERT_FALSE(W().Parts().display.Switches().kludgeLines);
    ASSERT_EQ(W().Parts().display.ShownLines().size(), 2u);
    std::vector<headless::DrawOp> inverted;
    host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
      EXPECT_EQ(d.Text(sd::kWord).Text(), "BDA");
      headless::RecordingCanvas canvas;
      W().Paint(canvas);
      for (const auto& op : canvas.ops)
        if (op.kind == headless::DrawOp::Invert) inverted.push_back(op);
      d.Command(ui::kDialogOk);
    });
    W().ButtonClicked(ids::kSpellButton);
    EXPECT_EQ(W().Parts().display.State().firstRow, 0) << c.line;
    ASSERT_EQ(inverted.size(), 1u) << c.line;
    EXPECT_EQ(inverted[0].rect, (ui::Rect{c.x0 + 8 * c.column, c.y0 + 12 * 1, 8 * 3, 12}))
        << c.line;
  }
  // Back to plain text, so that the last case does not decide how the edit box part below is
  // checked.
  W().Shared().currentMessage.longFields.utf8 = false;
  W().Parts().display.ShowingCodes(false, false);
  // The edit box view shows the kludge lines; they are the board's, and the check passes
  // them there too.
  W().Parts().display.ShowEditBox();
  Check("good line\r\n@VIA: zzq\r\nbda line\r\n");
  ExpectStop("BDA");
  W().ButtonClicked(ids::kSpellButton);
}

TEST_F(Spelling, AddPutsTheWordInCapitalsIntoTheDictionaryAndTheFile) {
  Start("THEATER\r\nZOO\r\n");
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    // The empty word is refused as nothing to add, and "the" as known, since THEATER begins with
    // it. Neither changes the list.
    d.Text(sd::kWord).SetText("");
    d.Command(sd::kAdd);
    d.Text(sd::kWord).SetText("the");
    d.Command(sd::kAdd);
    d.Text(sd::kWord).SetText("abcdefghijklmnopqrstuvwxyzabcd");  // 30 letters
    d.Command(sd::kAdd);
    ui::ListControl& s = d.List(sd::kSuggestions);
    ASSERT_EQ(s.Count(), 1);
    // A word is cut to 24 letters when added, so the 30 typed end at X. It is then the only
    // suggestion and the selected one.
    EXPECT_EQ(s.Text(s.Selection()), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(d.Text(sd::kWordCount).Text(), "3");
    d.Text(sd::kWord).SetText("Quay");
    d.Command(sd::kAdd);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Nothing to add!");
  host.ExpectMessage("the is already in the dictionary!");
  W().Command(menu::kSpelling);
  // The file follows the list's sorted order, not the order in which the words were added.
  EXPECT_EQ(ReadFile(Home("wr.spl")), "ABCDEFGHIJKLMNOPQRSTUVWX\r\nQUAY\r\nTHEATER\r\nZOO\r\n");
  EXPECT_EQ(ListDir(Home()), std::vector<std::string>{"wr.spl"}) << "no temporary file left";
}

// Erase takes the word typed itself, letter case aside: never a longer word it begins.
TEST_F(Spelling, EraseTakesTheWholeWordOnly) {
  Start("BEAR\r\nBEAST\r\nCAT\r\n");
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    d.Command(sd::kErase);
    d.Text(sd::kWord).SetText("dog");
    d.Command(sd::kErase);
    // BEAR and BEAST begin with "bea", so the check would let it pass, but Erase needs the whole
    // entry. With "dog" this makes the two "Not found" messages expected below, and the count
    // stays at 3.
    d.Text(sd::kWord).SetText("bea");
    d.Command(sd::kErase);
    EXPECT_EQ(d.Text(sd::kWordCount).Text(), "3");
    d.Text(sd::kWord).SetText("beast");
    d.Command(sd::kErase);
    EXPECT_EQ(d.Text(sd::kWordCount).Text(), "2");
    d.Text(sd::kWord).SetText("Cat");
    d.Command(sd::kErase);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Nothing to delete!");
  host.ExpectMessage("Not found in dictionary!");
  host.ExpectMessage("Not found in dictionary!");
  W().Command(menu::kSpelling);
  EXPECT_EQ(ReadFile(Home("wr.spl")), "BEAR\r\n");
  // The dictionary shrank below the size it was read at: words of every letter are still
  // looked up within it.
  Check("zebra bear 'tis");
  // BEAR is the one entry left, so "bear" passes. ZEBRA sorts after it, where entries stood before
  // the erasing, and "'tis" is shown without its apostrophe.
  ExpectStop("ZEBRA");
  ExpectStop("TIS");
  W().ButtonClicked(ids::kSpellButton);
}

TEST_F(Spelling, AMissingWordListSaysSoAndTheFirstAddMakesIt) {
  W().Shared().settings.homeDir.set(Home());
  // Queued before the loading, which shows the message itself. Start is not used here because it
  // would write the file.
  host.ExpectMessage(std::string(kNoDictionaryFile));
  W().Parts().compose.LoadDictionary();
  EXPECT_EQ(W().Parts().compose.State().dictionary.Count(), 0);
  W().Parts().display.ShowEditBox();
  Check("a b");
  // Add works on an empty list as well; the check then goes on and stops at "b", which the new
  // entry A does not cover.
  ExpectStop("A", [](ui::Dialog& d) { d.Command(sd::kAdd); });
  ExpectStop("B");
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(ReadFile(Home("wr.spl")), "A\r\n");
}

TEST_F(Spelling, HelpShowsItsFiveLines) {
  Start("WORD\r\n");
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    d.Command(sd::kHelp);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kSpelling);
  ASSERT_EQ(host.helpShown.size(), 1u);
  ASSERT_EQ(host.helpShown[0].size(), 5u);
  EXPECT_EQ(host.helpShown[0][0], "If you know the unknown word is correct, click on ADD.");
}

TEST_F(Spelling, AFullDiskLeavesTheOldWordListAndEnds) {
  Start("OLD\r\n");
  // Three bytes are too few for the new list, as NEW and its line end alone need five, so the
  // rewriting fails partway.
  W().Shared().fs.SetWriteFault(DiskFullAfter(3));
  host.ExpectDialog("SPELL", [](ui::Dialog& d) {
    d.Text(sd::kWord).SetText("new");
    d.Command(sd::kAdd);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessageContaining("28");
  W().Command(menu::kSpelling);
  W().Shared().fs.SetWriteFault(nullptr);
  // The old list must survive the failed write whole, with no half-written file beside it, and the
  // program closes after the message.
  EXPECT_EQ(ReadFile(Home("wr.spl")), "OLD\r\n");
  EXPECT_EQ(ListDir(Home()), std::vector<std::string>{"wr.spl"});
  EXPECT_TRUE(W().Closed());
}

TEST_F(Spelling, LongLinesAreCheckedInTheirFirst255Characters) {
  Start("A\r\n");
  // A word of 255 letters, then one beyond the first 255 characters of the line.
  Check(std::string(255, 'q') + " zzz\r\n");
  // The one stop expected: the 255 letters fill all that is read of the line, so "zzz" is never
  // looked at and the caret stays at 255.
  ExpectStop(std::string(255, 'Q'));
  W().ButtonClicked(ids::kSpellButton);
  EXPECT_EQ(W().Shared().edit.SelectionEnd(), 255);
}

}  // namespace
}  // namespace wm::testing
