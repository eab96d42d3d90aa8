// The spell checker's judge of words: the system's Hunspell dictionary with wr.spl as the
// user's own words, the word list alone where the dictionary is missing, the user's own lines
// of a quoted reply, and the walk from a place to the next unknown word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compose/speller.h"
#include "compose/spelling.h"
#include "resources/ids.h"

namespace wm::testing {
namespace {

// A word list as wr.spl holds it: capitals, one a line.
struct WordList {
  explicit WordList(std::string_view fileBytes) { FillDictionary(list, fileBytes); }
  ui::ListControl list{ids::kDictionary};
};

bool SystemDictionaryInstalled() {
  return std::filesystem::exists(std::string(kSystemDictionary) + ".aff") &&
         std::filesystem::exists(std::string(kSystemDictionary) + ".dic");
}

// The system's dictionary, or the test is skipped saying why.
#define LOAD_SYSTEM_DICTIONARY(speller)                                                 \
  do {                                                                                  \
    if (!SystemDictionaryInstalled())                                                   \
      GTEST_SKIP() << kSystemDictionary << ".aff/.dic missing: install hunspell-en-us"; \
    if (!(speller).Load()) GTEST_SKIP() << "built without Hunspell (libhunspell-dev)";  \
  } while (false)

struct EditBox {
  explicit EditBox(std::string_view text) { edit.SetText(text); }
  ui::EditControl edit{ids::kEditBox};
};

// Every stop of a whole check from the top, as the words the walk stopped at.
std::vector<std::string> Stops(const ui::EditControl& edit, const Speller& speller,
                               const ui::ListControl& words, std::string_view prefix) {
  std::vector<std::string> out;
  SpellPlace at;
  while (std::optional<UnknownWord> w = NextUnknownWord(edit, at, speller, words, prefix).unknown) {
    out.push_back(w->text);
    at = {w->line, w->word.start + w->word.length};
  }
  return out;
}

// A reply as Quote leaves it and the user goes on: the quoted message with its own quotes,
// its tagline, the board's lines and a kludge; then the user's text with two slips, a word of
// the user's own list and a colour code; then the closing block.
const std::string kQuotedReply =
    "BJ> Teh quoted slip is not mine: BURGERVILLE SYNCHRONET\r\n"
    "BJ>  AO> an older quote with wrod slips\r\n"
    "BJ> ... Offline readres do it without a carrier.\r\n"
    "BJ> --- SyntheticDoor 1.0\r\n"
    "BJ>  * Origin: Synthetic Test BBS (1:234/2)\r\n"
    "\r\n"
    "Teh first line of my own, written in Wrenmail.\r\n"
    "I can't @X0Fspeling today, but colors are fine.\r\n"
    "\r\n"
    "---\r\n"
    " \xFE WR 1.10 \xFE Bikes aer fun\r\n";

TEST(Speller, AQuotedReplyStopsOnlyInTheUsersOwnLines) {
  Speller speller;
  LOAD_SYSTEM_DICTIONARY(speller);
  WordList wordsFile("WRENMAIL\r\n");
  ui::ListControl& words = wordsFile.list;
  EditBox box(kQuotedReply);
  const ui::EditControl& edit = box.edit;
  EXPECT_EQ(Stops(edit, speller, words, QuotePrefix("BJ")),
            (std::vector<std::string>{"Teh", "speling"}));

  // Where each stop is, and where the walk ends when the rest is known.
  SpellWalk first = NextUnknownWord(edit, {}, speller, words, "BJ> ");
  ASSERT_TRUE(first.unknown);
  EXPECT_EQ(first.unknown->line, 6);
  EXPECT_EQ(first.unknown->word.start, 0u);
  EXPECT_EQ(first.unknown->word.length, 3u);
  SpellWalk second = NextUnknownWord(edit, {6, 3}, speller, words, "BJ> ");
  ASSERT_TRUE(second.unknown);
  EXPECT_EQ(second.unknown->line, 7);
  EXPECT_EQ(edit.Line(7).substr(second.unknown->word.start, 7), "speling")
      << "the word's place in the line with its colour code";
  SpellWalk last =
      NextUnknownWord(edit, {7, second.unknown->word.start + 7}, speller, words, "BJ> ");
  EXPECT_FALSE(last.unknown);
  ASSERT_TRUE(last.after);
  EXPECT_EQ(last.after->line, 7);
  EXPECT_EQ(last.after->column, edit.Line(7).find("fine") + 4) << "after the last own word";

  // The user's own word list counts: without it the reader's name stops the check too.
  EXPECT_EQ(Stops(edit, speller, WordList("").list, "BJ> "),
            (std::vector<std::string>{"Teh", "Wrenmail", "speling"}));
}

TEST(Speller, SuggestionsAreHunspellsNearestFirst) {
  Speller speller;
  LOAD_SYSTEM_DICTIONARY(speller);
  WordList wordsFile("");
  ui::ListControl& words = wordsFile.list;
  struct Case {
    const char* typed;
    const char* first;
  } cases[] = {
      {"speling", "spelling"},                             // a doubled letter typed once
      {"SPELING", "SPELLING"},                             // as the dialog shows the word
      {"Teh", "The"},                                      // two letters swapped, the capital kept
      {"recieve", "receive"},  {"'speling'", "spelling"},  // the quotes are no part of the word
  };
  for (const Case& c : cases) {
    std::vector<std::string> s = speller.Suggest(words, c.typed);
    ASSERT_FALSE(s.empty()) << c.typed;
    EXPECT_EQ(s.front(), c.first) << c.typed;
  }
}

TEST(Speller, WholeWordsAgainstTheDictionaryAndTheUsersList) {
  Speller speller;
  LOAD_SYSTEM_DICTIONARY(speller);
  EXPECT_TRUE(speller.HasDictionary());
  WordList wordsFile("QWK\r\nTEHRAN\r\nWRENMAIL\r\n");
  ui::ListControl& words = wordsFile.list;
  // The start of a listed word is no word, nor the start of one of the user's words.
  for (const char* w : {"Teh", "speling", "Wrenmai"}) EXPECT_FALSE(speller.IsKnown(words, w)) << w;
  // Hunspell's words as they may be written, the user's list letter case aside, and a word
  // of apostrophes alone.
  for (const char* w :
       {"spelling", "SPELLING", "Spelling", "don't", "'quoted'", "Tehran", "wrenmail", "qwk", "''"})
    EXPECT_TRUE(speller.IsKnown(words, w)) << w;
}

TEST(Speller, AddGoesToTheUsersListUnlessTheWordIsKnown) {
  Speller speller;
  LOAD_SYSTEM_DICTIONARY(speller);
  WordList wordsFile("TEHRAN\r\n");
  ui::ListControl& words = wordsFile.list;
  EXPECT_EQ(speller.AddWord(words, "spelling"), -1) << "the dictionary knows it";
  EXPECT_EQ(speller.AddWord(words, "Teh"), 0) << "TEHRAN is no reason to refuse TEH";
  EXPECT_EQ(words.TextCopy(0), "TEH");
  EXPECT_EQ(speller.AddWord(words, "teh"), -1) << "listed now";
  EXPECT_TRUE(speller.IsKnown(words, "Teh"));
  EXPECT_EQ(speller.AddWord(words, ""), -1);
  EXPECT_EQ(words.Count(), 2);
  // Erased from the list, the word is unknown again.
  words.Delete(FindWholeWord(words, "teh"));
  EXPECT_FALSE(speller.IsKnown(words, "Teh"));
}

// Where Hunspell's dictionary is missing the word list judges as it always did.
TEST(Speller, WithoutTheDictionaryTheWordListAloneJudges) {
  const std::string nowhere =
      (std::filesystem::temp_directory_path() / "no-such-dictionary-here" / "en_US").string();
  Speller speller;
  EXPECT_FALSE(speller.Load(nowhere));
  EXPECT_FALSE(speller.HasDictionary());
  WordList wordsFile("SPELL\r\nSPELL'S\r\nSPELLBIND\r\nTEHRAN\r\nTHE\r\n");
  ui::ListControl& words = wordsFile.list;
  EXPECT_TRUE(speller.IsKnown(words, "Teh")) << "the start of TEHRAN, as before";
  EXPECT_TRUE(speller.IsKnown(words, "spel"));
  EXPECT_FALSE(speller.IsKnown(words, "speling"));
  EXPECT_EQ(speller.Suggest(words, "speling"), Suggestions(words, "SPELING"));
  EXPECT_EQ(speller.AddWord(words, "spel"), -1) << "known as the start of SPELL";
  EXPECT_GE(speller.AddWord(words, "speling"), 0);
  EXPECT_TRUE(speller.IsKnown(words, "SPELING"));

  EditBox box(kQuotedReply);

  const ui::EditControl& edit = box.edit;
  EXPECT_EQ(Stops(edit, speller, words, "BJ> ").front(), "first")
      << "the quote is passed over here too";

  // A dictionary loaded once and then missing leaves the word list alone.
  Speller again;
  if (SystemDictionaryInstalled() && again.Load()) {
    EXPECT_FALSE(again.Load(nowhere));
    EXPECT_TRUE(again.IsKnown(words, "Teh"));
  }
}

TEST(Speller, OwnLines) {
  struct Case {
    const char* name;
    std::string line;
    bool own;
  } cases[] = {
      {"plain-text", "I think so too.", true},
      {"empty", "", true},
      {"our-prefix", "BJ> quoted", false},
      {"our-prefix-alone", "BJ> ", false},
      {"prefix-of-a-one-letter-name", "S > quoted", false},
      {"another-readers-prefix", " AO> quoted", false},
      {"bare-prefix", "> quoted", false},
      {"nested", ">> quoted", false},
      {"initials-and-blank", " S > quoted", false},
      {"arrow-in-text-is-own", "x => y, so it goes", true},
      {"greater-later-in-the-line", "Than 3 > 2 and more", true},
      {"four-letters-and-greater", "Four> is not a prefix", true},
      {"tagline-line", " \xFE WR 1.10 \xFE Bikes are fun", false},
      {"tagline-line-utf8", " \xE2\x96\xA0 OLX 1.53 \xE2\x96\xA0 Bikes", false},
      {"tear-line", "---", false},
      {"tear-line-with-program", "--- MultiMail/Linux v0.52", false},
      {"dashes-in-text", "---and then some", true},
      {"origin-line", " * Origin: Synthetic Test BBS (1:234/2)", false},
      {"star-in-text", " * a point of my own", true},
      {"kludge", "@MSGID: 2039.general@extbbs", false},
      {"kludge-0x01", "\x01PID: x", false},
      {"seen-by", "SEEN-BY: 1/2 3/4", false},
      {"colour-code-is-own", "@X0FHello there", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnLine(c.line, "BJ> "), c.own) << c.name;
  // Initials that do not look like initials are known by the prefix alone.
  EXPECT_FALSE(IsOwnLine("?? > quoted", QuotePrefix("?? ")));
  EXPECT_TRUE(IsOwnLine("?? > quoted", ""));
}

TEST(Speller, TypoDistance) {
  struct Case {
    const char* typed;
    const char* suggestion;
    int distance;
  } cases[] = {
      {"the", "the", 0},
      {"Teh", "The", 1},
      {"speling", "spelling", 1},
      {"spellling", "spelling", 1},
      {"speling", "spieling", 2},
      {"Teh", "Te", 2},
      {"Teh", "Tech", 2},
      {"SPELING", "spelling", 1},
      {"", "ab", 4},
      {"ab", "", 4},
      {"cat", "dog", 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypoDistance(c.typed, c.suggestion), c.distance) << c.typed << " " << c.suggestion;
}

TEST(Speller, WholeWordsOfAnUnsortedList) {
  ui::ListControl list(0, false);
  for (const char* w : {"THEATER", "ZOO", "THE", "THEA"}) list.Append(w);
  EXPECT_EQ(FindWholeWord(list, "the"), 2);
  EXPECT_EQ(FindWholeWord(list, "thea"), 3);
  EXPECT_EQ(FindWholeWord(list, "THEAT"), -1);
  EXPECT_EQ(FindWholeWord(list, "zoo"), 1);
  EXPECT_EQ(FindWholeWord(list, "x"), -1);
  EXPECT_EQ(FindWholeWord(ui::ListControl(0), "the"), -1);
}

TEST(Speller, TheWalkFromAPlace) {
  Speller speller;  // the word list alone
  WordList wordsFile("A\r\nCAT\r\nSAT\r\n");
  ui::ListControl& words = wordsFile.list;
  EditBox box("a cat sat\r\nBJ> dgo\r\nsat dgo cat");
  const ui::EditControl& edit = box.edit;
  // From inside a word: the rest of it is no word of its own.
  SpellWalk w = NextUnknownWord(edit, {0, 3}, speller, words, "BJ> ");
  ASSERT_TRUE(w.unknown);
  EXPECT_EQ(w.unknown->line, 2);
  EXPECT_EQ(w.unknown->word.start, 4u);
  EXPECT_EQ(w.unknown->text, "dgo");
  ASSERT_TRUE(w.after);
  EXPECT_EQ(w.after->column, 7u);
  // Past the end, and on lines that are not there, nothing is found and nothing looked at.
  SpellWalk none = NextUnknownWord(edit, {2, 99}, speller, words, "");
  EXPECT_FALSE(none.unknown);
  EXPECT_FALSE(none.after);
  EXPECT_FALSE(NextUnknownWord(edit, {7, 0}, speller, words, "").after);
  EXPECT_TRUE(NextUnknownWord(edit, {-3, 0}, speller, words, "").unknown);
  // Only the first 255 characters of a line are read.
  EditBox longLine(std::string(251, ' ') + "cat dgo");
  EXPECT_FALSE(NextUnknownWord(longLine.edit, {}, speller, words, "").unknown);
}

}  // namespace
}  // namespace wm::testing
