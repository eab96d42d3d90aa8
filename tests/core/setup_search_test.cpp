// Search Query and Results: the evaluation over the summary lines as tables, the kept query,
// the jump to the message chosen, the message-body test and Search ALL.
#include <gtest/gtest.h>

#include <random>

#include "compose/quoting.h"
#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "packets/settings_defaults.h"
#include "setup/body_search.h"
#include "setup/search.h"
#include "setup/search_dialogs.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace sd = search_dialog;

// ---- the evaluation of one summary line ----

TEST(SummaryLine, SplitsAtTheFirstArrowAndTheFirstColon) {
  // The parts are consecutive slices of the line. The arrow and the colon stay at the front of the
  // part they open and the blank before them stays with the part before, so joining the three
  // gives the line back. Only the first colon splits, which keeps "Re:" inside the subject.
  SummaryParts p = SplitSummaryLine("JOHN DOE > MARY : Re: Bikes");
  EXPECT_EQ(p.sender, "JOHN DOE ");
  EXPECT_EQ(p.addressee, "> MARY ");
  EXPECT_EQ(p.subject, ": Re: Bikes");
  // A colon in the sender's name: the addressee runs to the end.
  p = SplitSummaryLine("DR: WHO > ALL : Hi");
  // The first colon is at index 2, before the arrow at index 8. The later colon, after ALL, is not
  // tried in its place, so no subject is split off.
  EXPECT_EQ(p.addressee, "> ALL : Hi");
  EXPECT_EQ(p.subject, "");
}

TEST(SummaryLine, TestsCombinedByAndAndOr) {
  const std::string line = "JOHN DOE > MARY SMITH : Bikes and trikes";
  struct Case {
    const char* name;
    // The texts stand in the order sender, addressee, subject, like the three switches after them.
    // Each is looked for only in its own part of the line, which is why MARY as a sender fails
    // here although she is the addressee.
    SearchTexts texts;
    bool useFrom, useTo, useSubject, matchAll;
    Verdict want;
  } cases[] = {
      {"or-one-holds", {"JOHN", "nobody", "nothing"}, true, true, true, false, Verdict::Yes},
      {"or-none-holds", {"Q1", "Q2", "Q3"}, true, true, true, false, Verdict::No},
      {"and-all-hold", {"JOHN", "MARY", "Bikes"}, true, true, true, true, Verdict::Yes},
      {"and-one-fails", {"JOHN", "MARY", "cars"}, true, true, true, true, Verdict::No},
      {"and-failing-test-switched-off",
       {"JOHN", "MARY", "cars"},
       true,
       true,
       false,
       true,
       Verdict::Yes},
      {"and-no-test-lists-every-line", {"X", "Y", "Z"}, false, false, false, true, Verdict::Yes},
      {"or-no-test-lists-none", {"JOHN", "MARY", "Bikes"}, false, false, false, false, Verdict::No},
      {"and-empty-text-never-holds", {"", "MARY", "Bikes"}, true, true, true, true, Verdict::No},
      {"or-empty-text-adds-nothing", {"", "Q2", "Q3"}, true, true, true, false, Verdict::No},
      {"case-counts", {"john", "", ""}, true, false, false, false, Verdict::No},
      {"sender-text-not-in-addressee", {"MARY", "", ""}, true, false, false, false, Verdict::No},
      {"addressee-with-its-arrow", {"", "> MARY", ""}, false, true, false, false, Verdict::Yes},
      {"addressee-arrow-wrong-start", {"", "> SMITH", ""}, false, true, false, false, Verdict::No},
      {"subject-part-holds-its-colon",
       {"", "", ": Bikes"},
       false,
       false,
       true,
       false,
       Verdict::Yes},
      {"regex-characters-literal", {"J.HN", "", ""}, true, false, false, false, Verdict::No},
  };
  for (const Case& c : cases) {
    // A fresh query for each case, so no switch carries over. The body test stays off, which
    // leaves Yes and No as the only verdicts the table can expect.
    SearchQuery q;
    q.useFrom = c.useFrom;
    q.useTo = c.useTo;
    q.useSubject = c.useSubject;
    q.matchAll = c.matchAll;
    EXPECT_EQ(JudgeSummaryLine(line, c.texts, q), c.want) << c.name;
  }
}

TEST(SummaryLine, BytesAbove127AndTwentyFourCharactersAreMatchedAsTheyStand) {
  const std::string line = "CAF\x82 OWNER > \x8E\x99 : \xB0\xB1 twenty-four characters!!";
  // The query is used as constructed: the three field tests on, combined by Or. One text that
  // holds is therefore enough for Yes, and the two empty ones add nothing.
  SearchQuery q;
  EXPECT_EQ(JudgeSummaryLine(line, {"CAF\x82", "", ""}, q), Verdict::Yes);
  // 0x90 in place of 0x82 must fail, since high bytes are compared exactly and not by their seven
  // low bits or by letter.
  EXPECT_EQ(JudgeSummaryLine(line, {"CAF\x90", "", ""}, q), Verdict::No);
  EXPECT_EQ(JudgeSummaryLine(line, {"", "\x8E\x99", ""}, q), Verdict::Yes);
  EXPECT_EQ(JudgeSummaryLine(line, {"", "", "twenty-four characters!!"}, q), Verdict::Yes);
}

// The third verdict lets the caller read a body only where the summary line leaves the outcome
// open. Under And one failed test already settles No, and under Or one test that holds already
// settles Yes; otherwise the body decides.
TEST(SummaryLine, TheBodyTestWaitsOnlyWhereItDecides) {
  const std::string line = "JOHN DOE > MARY : Bikes";
  SearchQuery q;
  q.useBody = true;
  q.matchAll = true;  // And: the summary tests hold, so the body decides
  EXPECT_EQ(JudgeSummaryLine(line, {"JOHN", "MARY", "Bikes"}, q), Verdict::AskTheBody);
  EXPECT_EQ(JudgeSummaryLine(line, {"X", "MARY", "Bikes"}, q), Verdict::No);
  // matchAll is still true here. With no summary test switched on none can fail, so the empty
  // texts do no harm and the line waits for its body.
  q.useFrom = q.useTo = q.useSubject = false;  // the body alone
  EXPECT_EQ(JudgeSummaryLine(line, {}, q), Verdict::AskTheBody);
  q.matchAll = false;  // Or: a summary test that holds is enough
  q.useFrom = true;
  EXPECT_EQ(JudgeSummaryLine(line, {"JOHN", "", ""}, q), Verdict::Yes);
  EXPECT_EQ(JudgeSummaryLine(line, {"X", "", ""}, q), Verdict::AskTheBody);
}

// ---- the body pattern against a plain reference ----

std::string Fold(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char comes first because a plain char may be signed, and a byte such as
  // 0x82 would then reach FoldForBody as a negative number. Folding goes byte by byte, so the
  // length and the offsets stay the same.
  for (char& c : out) c = static_cast<char>(FoldForBody(static_cast<unsigned char>(c)));
  return out;
}

bool Reference(std::string_view text, std::string_view needle) {
  // std::string::find reports an empty needle at position 0, so it is ruled out first to keep the
  // rule that an empty text is never found. Both sides are folded, and since a line end folds like
  // a blank, "quick brown" is found across two lines.
  return !needle.empty() && Fold(text).find(Fold(needle)) != std::string::npos;
}

// Where \xE3 comes before a b or a c the text is joined from two literals, because a hex escape
// takes in all hex digits that follow it. In the last case the a of "abX" is at index 15 and the b
// at 16, so the near miss lies across a 16-byte boundary.
TEST(BodyPattern, FindsWhatThePlainSearchFinds) {
  struct Case {
    const char* name;
    std::string text, needle;
    bool found;
  } cases[] = {
      {"case-ignored", "I ride a Bicycle.", "BICYCLE", true},
      {"across-a-line-end", std::string("the quick\xE3") + "brown fox", "quick brown", true},
      {"line-end-is-no-letter", std::string("ab\xE3") + "cd", "abcd", false},
      {"regex-characters-literal", "costs $5 (or more)", "$5 (or", true},
      {"regex-dot-is-a-dot", "axb", "a.b", false},
      {"star-literal", "a*b and ab", "a*b", true},
      {"high-bytes-as-they-are", "caf\x82 au lait", "CAF\x82", true},
      {"high-bytes-no-case", "caf\x82", "CAF\x90", false},
      {"at-the-very-end", std::string(100, '-') + "needle", "NEEDLE", true},
      {"at-the-very-start", "needle" + std::string(100, '-'), "needle", true},
      {"longer-than-text", "abc", "abcd", false},
      {"empty-never", "abc", "", false},
      {"blanks-only", "a  b", "  ", true},
      {"twenty-four-characters", std::string(40, 'x') + "abcdefghijklmnopqrstuvwx",
       "ABCDEFGHIJKLMNOPQRSTUVWX", true},
      {"near-miss-at-chunk-edge", std::string(15, 'a') + "abX" + std::string(20, 'a'), "abY",
       false},
  };
  // The pattern and the reference are both held to the written-out result. This proves the
  // reference on known cases before the random tests below rely on it, and it pins the folding,
  // which the reference takes from FoldForBody itself.
  for (const Case& c : cases) {
    BodyPattern p(c.needle);
    EXPECT_EQ(p.FoundIn(c.text), c.found) << c.name;
    EXPECT_EQ(Reference(c.text, c.needle), c.found) << c.name << " (reference)";
  }
}

TEST(BodyPattern, AgreesWithTheReferenceOnRandomTexts) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated. The remainder
  // operator is used on the raw numbers because the library's distributions may differ between
  // implementations.
  std::mt19937 random(7);
  // Ten characters only, so that short needles often occur or nearly occur. They mix both cases of
  // two letters, a blank and a line end, characters special to a regex, and a high byte.
  const std::string alphabet = "abAB \xE3.*x\x82";
  for (int round = 0; round < 3000; ++round) {
    // Texts are 0 to 89 bytes long and needles 1 to 5, so an empty text and a needle longer than
    // its text can both come up, but never an empty needle.
    std::string text(random() % 90, ' '), needle(1 + random() % 5, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    for (char& c : needle) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(BodyPattern(needle).FoundIn(text), Reference(text, needle))
        << "text \"" << text << "\" needle \"" << needle << "\"";
  }
}

// ---- a generated packet: the search of a message file against the reference ----

class BodySearch : public StoreTest {
 protected:
  // Messages of random words over random lines; their texts as the file holds them.
  std::vector<TestMessage> Generate(int count, unsigned seed) {
    std::mt19937 random(seed);
    const char* words[] = {"bike",    "ride", "Trail",   "chain", "GEAR", "wheel",
                           "(spoke)", "$5",   "caf\x82", "hill",  "road", "tire"};
    std::vector<TestMessage> out;
    for (int i = 0; i < count; ++i) {
      TestMessage m;
      m.subject = "S" + std::to_string(i);
      int lines = 1 + static_cast<int>(random() % 6);
      m.lines.clear();
      for (int l = 0; l < lines; ++l) {
        std::string line;
        // w counts down to 0 from a random 0 to 7, which gives one to eight words. The word at w
        // == 0 gets no blank after it, so a line never ends in one.
        for (int w = static_cast<int>(random() % 8); w >= 0; --w)
          line += std::string(words[random() % 12]) + (w ? " " : "");
        m.lines.push_back(line);
      }
      out.push_back(m);
    }
    return out;
  }

  static std::string TextOf(const TestMessage& m) {
    std::string text;
    for (const auto& line : m.lines) text += line + '\xE3';
    return text;
  }

  std::vector<std::uint64_t> Offsets(const std::vector<TestMessage>& messages) {
    std::vector<std::uint64_t> offsets;
    // The first message begins after the file's opening block of 128 bytes. Each offset points at
    // a message's header, and the next is found by adding the whole size of the message, with its
    // header and the padding of its last block.
    std::uint64_t at = 128;
    for (const TestMessage& m : messages) {
      offsets.push_back(at);
      at += MessageBytes(m).size();
    }
    return offsets;
  }
};

TEST_F(BodySearch, EveryMessageAsThePlainSearchFindsIt) {
  std::vector<TestMessage> messages = Generate(5000, 11);
  WriteFile(Home("GEN.DB"), MessageFile(messages));
  std::vector<std::uint64_t> offsets = Offsets(messages);
  // The needles cover a match over two words, a line end inside or at the end of the needle,
  // literal regex characters and a high byte. A \xE3 in a needle also matches a blank, since the
  // two fold alike.
  for (const char* needle : {"bike ride", "GEAR\xE3", "(spoke) $5", "caf\x82 hill", "TIRE TIRE",
                             "wheel\xE3road", "nothing here"}) {
    BodyPattern pattern(needle);
    // The result must not depend on how the work is divided: with one thread or four, found[i]
    // answers for offsets[i].
    for (unsigned threads : {1u, 4u}) {
      std::vector<std::uint8_t> found =
          FindInBodies(W().Shared().fs, Home("GEN.DB"), offsets, pattern, threads);
      ASSERT_EQ(found.size(), messages.size());
      int hits = 0;
      // The first 128 bytes of a message are its header and are left out of the reference text, so
      // a word found only in the header must not count as a hit.
      for (std::size_t i = 0; i < messages.size(); ++i) {
        // The padding blanks of the last block belong to the text, as the file holds it.
        std::string text = MessageBytes(messages[i]).substr(128);
        ASSERT_EQ(found[i] != 0, Reference(text, needle))
            << "message " << i << " needle " << needle << " threads " << threads;
        hits += found[i];
      }
      // A search that never found anything would agree with a reference that never did either.
      // Requiring a hit for each needle made of the generated words rules that out.
      if (std::string_view(needle) != "nothing here") {
        EXPECT_GT(hits, 0) << needle;
      }
    }
  }
}

TEST_F(BodySearch, BadBlocksALongMessageAndAShortFile) {
  std::vector<TestMessage> messages = Subjects({"one", "long", "three"});
  messages[0].lines = {"first"};
  // 659 blocks: the text of 658 blocks, the word in its very last line.
  messages[1].lines.assign(658 * 2 - 1, std::string(63, 'x'));
  // The 1314 lines before this one take 64 bytes each with their line end and fill 657 blocks
  // exactly. The needle therefore opens text block 658, and the header makes 659. A search that
  // stopped a block early would miss it.
  messages[1].lines.back() = "needle";
  messages[2].lines = {"needle too"};
  std::string file = MessageFile({messages[0]});
  // Taken before the two bad blocks are appended, so their 256 bytes are added here. The offset
  // must point at the header after them, because the search goes by the offsets it is given.
  std::uint64_t second = file.size() + 128 * 2;
  file += std::string(128 * 2, 'Z');  // two bad blocks between the messages
  file += MessageBytes(messages[1]);
  ASSERT_EQ((MessageBytes(messages[1]).size()) / 128, 659u);
  std::uint64_t third = file.size();
  file += MessageBytes(messages[2]);
  WriteFile(Home("BAD.DB"), file);
  // The last two offsets lie at the end of the file and 5000 bytes past it. Both must give 0
  // without spoiling the answers for the real messages.
  std::vector<std::uint64_t> offsets = {128, second, third, file.size(), file.size() + 5000};
  std::vector<std::uint8_t> found =
      FindInBodies(W().Shared().fs, Home("BAD.DB"), offsets, BodyPattern("NEEDLE"), 1);
  EXPECT_EQ(found, (std::vector<std::uint8_t>{0, 1, 1, 0, 0}));

  // The same file cut in the long message's text: what is there is searched.
  WriteFile(Home("CUT.DB"), file.substr(0, second + 128 * 300));
  // The cut leaves the header and 299 text blocks of the long message, enough to find "xxx"
  // although the rest is gone. The third offset now lies past the end and gives 0.
  found =
      FindInBodies(W().Shared().fs, Home("CUT.DB"), {128, second, third}, BodyPattern("xxx"), 1);
  EXPECT_EQ(found, (std::vector<std::uint8_t>{0, 1, 0}));
}

// ---- the commands ----

class Search : public StoreTest {
 protected:
  Search() {
    SetSettingsDefaults(W().Shared().settings);
    TestMessage a;
    a.from = "JOHN Q PUBLIC";
    a.to = "MARY SMITH";
    a.subject = "Bikes";
    a.lines = {"Do you ride", "on Sundays?"};
    TestMessage b = a;  // the same summary line as a
    // Only the body tells the twins apart, so a test that opens one of them has to check the text
    // or the message number, not the header.
    b.lines = {"Second of the twins."};
    TestMessage c;
    c.from = "MARY SMITH";
    c.to = "JOHN DOE";
    c.subject = "Re: Bikes";
    c.lines = {"Yes, I RIDE."};
    TestMessage d;
    d.from = "SYSOP";
    d.to = "ALL";
    d.subject = "Rules (read me)";
    d.lines = {"No spam. Costs $5."};
    messages = {a, b, c, d};
    LoadInbox(MessageFile(messages));
    // Message 4 is left showing, so the query dialog opens with SYSOP, ALL and its subject. The
    // sounds made so far are then dropped, which lets the tests compare the whole list of sounds.
    Show(4);
    host.sounds.clear();
  }

  // The Search Query dialog, played: the texts and switches given, then OK; then Results.
  struct Query {
    std::string from, to, subject, body;
    // The defaults are the switches the dialog has at the start of a run. Texts left empty add
    // nothing under Or, but under And an empty text fails its test, so queries with matchAll must
    // switch off the fields they do not fill.
    bool useFrom = true, useTo = true, useSubject = true, useBody = false, matchAll = false,
         searchAll = false;
  };
  void ExpectQuery(const Query& q) {
    // This only registers what to do when the dialog opens, so it must come before the command.
    // The query is captured by value and the caller may change or drop its own copy.
    host.ExpectDialog("SEARCH", [q](ui::Dialog& d) {
      d.List(sd::kFrom).SetEditText(q.from);
      d.List(sd::kTo).SetEditText(q.to);
      d.List(sd::kSubject).SetEditText(q.subject);
      d.List(sd::kBody).SetEditText(q.body);
      d.Button(sd::kUseFrom).SetChecked(q.useFrom);
      d.Button(sd::kUseTo).SetChecked(q.useTo);
      d.Button(sd::kUseSubject).SetChecked(q.useSubject);
      d.Button(sd::kUseBody).SetChecked(q.useBody);
      d.Button(sd::kSearchAll).SetChecked(q.searchAll);
      d.Button(sd::kAnd).SetChecked(q.matchAll);
      // And and Or are set as opposites, so exactly one is checked at OK whatever the kept query
      // had shown.
      d.Button(sd::kOr).SetChecked(!q.matchAll);
      d.Command(ui::kDialogOk);
    });
  }
  // The Results dialog: its lines are kept, the line at `choose` is clicked, then OK.
  void ExpectResults(std::vector<std::string>& lines, int choose = -1, bool ok = true) {
    // The lines are captured by reference, so the caller's vector must live until the command has
    // run. It is cleared first and may be used for several searches.
    host.ExpectDialog("RESULTS", [&lines, choose, ok](ui::Dialog& d) {
      const ui::ListControl& list = d.List(results_dialog::kLines);
      lines.clear();
      for (int i = 0; i < list.Count(); ++i) lines.push_back(list.TextCopy(i));
      // A list that is not empty opens with its first line selected, so OK without a click has a
      // message to go to.
      if (list.Count() > 0) {
        EXPECT_EQ(list.Selection(), 0);
      }
      if (choose >= 0) {
        // A click is played in two steps: the selection is moved, then the dialog is told of it.
        d.List(results_dialog::kLines).Select(choose);
        d.ListSelected(results_dialog::kLines);
      }
      d.Command(ok ? ui::kDialogOk : ui::kDialogCancel);
    });
  }
  // The lines the query finds in the loaded database.
  std::vector<std::string> Find(const Query& q) {
    std::vector<std::string> lines;
    // Both dialogs are expected before the one command, because OK in the query leads straight on
    // to the results. Results is closed with Cancel, so the message shown stays as it was and one
    // test can search several times.
    ExpectQuery(q);
    ExpectResults(lines, -1, false);
    W().Command(menu::kSearchQuery);
    return lines;
  }

  std::vector<TestMessage> messages;
  // A summary line holds the first two words of each name, so PUBLIC is missing here, and the
  // subject filled with blanks to 25 characters. A name of one word, as in kRules, is followed by
  // two blanks.
  const std::string kTwins = "JOHN Q > MARY SMITH : Bikes                    ";
  const std::string kRules = "SYSOP  > ALL  : Rules (read me)          ";
};

TEST_F(Search, TheDialogOpensWithTheCurrentHeaderAndTheNameLists) {
  host.ExpectDialog("SEARCH", [](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Search Query");
    EXPECT_EQ(d.List(sd::kFrom).EditText(), "SYSOP");
    EXPECT_EQ(d.List(sd::kTo).EditText(), "ALL");
    EXPECT_EQ(d.List(sd::kSubject).EditText(), "Rules (read me)");
    EXPECT_EQ(d.List(sd::kBody).EditText(), "");
    EXPECT_EQ(d.List(sd::kBody).Count(), 0);
    EXPECT_EQ(d.List(sd::kFrom).Count(), d.List(sd::kTo).Count());
    EXPECT_EQ(d.List(sd::kFrom).Text(0), "ALL");
    // Four messages give three subjects, because the twins share one and it is listed once.
    EXPECT_EQ(d.List(sd::kSubject).Count(), 3);
    // The switches at the start of a run: the three fields, Or.
    for (int id : {sd::kUseFrom, sd::kUseTo, sd::kUseSubject, sd::kOr})
      EXPECT_TRUE(d.Button(id).Checked()) << id;
    for (int id : {sd::kUseBody, sd::kSearchAll, sd::kAnd})
      EXPECT_FALSE(d.Button(id).Checked()) << id;
    // Help leaves the dialog open, so the Cancel after it still has a dialog to close.
    d.Command(sd::kHelp);
    d.Command(ui::kDialogCancel);
  });
  // Read before the command, since the dialog opens with the current message's sender in the field
  // and Cancel must not store that.
  std::string from = W().Shared().settings.entryFrom.str();
  W().Command(menu::kSearchQuery);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"trekdoor.wav"});
  EXPECT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(W().Shared().settings.entryFrom.str(), from) << "Cancel keeps the query";
}

TEST_F(Search, OkStoresTheQueryCutTo24AndTheSwitchesForTheRun) {
  Query q;
  q.from = std::string(30, 'f');
  q.to = "MARY";
  q.subject = std::string(25, 's');
  q.body = "ride";
  q.useBody = true;
  q.matchAll = true;
  q.useSubject = false;
  std::vector<std::string> lines;
  ExpectQuery(q);
  ExpectResults(lines, -1, false);
  W().Command(menu::kSearchQuery);
  EXPECT_EQ(W().Shared().settings.entryFrom.str(), std::string(24, 'f'));
  // The subject is cut from 25 to 24 and stored even though its switch is off: the switch decides
  // what is tested, not what is kept.
  EXPECT_EQ(W().Shared().settings.entrySubject.str(), std::string(24, 's'));
  EXPECT_EQ(W().Shared().settings.entryTo.str(), "MARY");
  EXPECT_TRUE(W().Parts().search.State().query.useBody);
  EXPECT_TRUE(W().Parts().search.State().query.matchAll);
  EXPECT_FALSE(W().Parts().search.State().query.useSubject);
  // The first sound goes with the query dialog and the second with Results, so the pair also shows
  // that OK went on to the results.
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"trekdoor.wav", "you_rang.wav"}));
  // The next opening shows them again.
  host.ExpectDialog("SEARCH", [](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(sd::kUseBody).Checked());
    EXPECT_TRUE(d.Button(sd::kAnd).Checked());
    EXPECT_FALSE(d.Button(sd::kUseSubject).Checked());
    EXPECT_EQ(d.List(sd::kBody).EditText(), "ride");
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kSearchQuery);
}

TEST_F(Search, ResultsAreInDatabaseOrderAndCaseCounts) {
  Query q;
  q.from = "JOHN Q";
  q.to = "JOHN";
  q.subject = "Rules";
  // Each message is found by a different route: the twins by sender, the third by its addressee
  // JOHN DOE and the fourth by its subject. The order is still that of the database, not of the
  // fields.
  EXPECT_EQ(Find(q),
            (std::vector<std::string>{
                kTwins, kTwins, "MARY SMITH > JOHN DOE : Re: Bikes                ", kRules}));
  q = {};
  q.from = "john";
  q.to = "mary";
  q.subject = "bikes";
  EXPECT_TRUE(Find(q).empty());
  // Three words of a name: only the first two are in the summary line.
  q = {};
  q.from = "JOHN Q PUBLIC";
  EXPECT_TRUE(Find(q).empty());
}

TEST_F(Search, NoFieldCheckedListsEveryMessageWithAndAndNoneWithOr) {
  Query q;
  // With no test on, And has none that fails and lists all four messages, while Or has none that
  // holds and lists nothing.
  q.useFrom = q.useTo = q.useSubject = false;
  q.matchAll = true;
  EXPECT_EQ(Find(q).size(), 4u);
  q.matchAll = false;
  EXPECT_TRUE(Find(q).empty());
}

TEST_F(Search, OkOpensTheMessageOfTheLineChosenEvenWhenTwoLinesAreAlike) {
  // The test starts in the personal view at position 1, so both the change to all messages and the
  // move to message 2 come from choosing the line.
  W().Parts().store.GoTo(ViewMode::Personal, W().Parts().store.State().currentNumber);
  W().Parts().store.RestorePosition(1);
  Query q;
  q.from = "JOHN Q";
  q.useTo = q.useSubject = false;
  std::vector<std::string> lines;
  ExpectQuery(q);
  ExpectResults(lines, 1);  // the second twin
  W().Command(menu::kSearchQuery);
  // The two lines are equal as text, so the message cannot be found again by its line. The place
  // in the list has to lead to it: index 1 is message 2.
  ASSERT_EQ(lines, (std::vector<std::string>{kTwins, kTwins}));
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(W().Shared().edit.Text().substr(0, 20), "Second of the twins.");
}

TEST_F(Search, ResultsRecallsTheKeptQueryAndCancelOrAnEmptyListChangesNothing) {
  // The query is written straight into the settings, and the Results command evaluates it without
  // opening the query dialog. That is why only one sound is expected below.
  W().Shared().settings.entryFrom.set("SYSOP");
  W().Shared().settings.entryTo.set("");
  W().Shared().settings.entrySubject.set("");
  std::vector<std::string> lines;
  ExpectResults(lines, 0, false);
  W().Command(menu::kResults);
  EXPECT_EQ(lines, std::vector<std::string>{kRules});
  EXPECT_EQ(host.sounds, std::vector<std::string>{"you_rang.wav"});
  // Moves off message 4, where the test started, so that a jump caused by OK on the empty list
  // would show.
  Show(2);
  W().Shared().settings.entryFrom.set("NOBODY");
  ExpectResults(lines);  // OK on the empty list
  W().Command(menu::kResults);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(W().Shared().edit.Text().substr(0, 20), "Second of the twins.");
}

TEST_F(Search, ResultsHelpAndOkWithoutAClickOpensTheFirstLine) {
  // MARY is the sender of message 3 only; in the twins she is the addressee, which this text does
  // not test. The first line is therefore message 3, and OK without a click opens it.
  W().Shared().settings.entryFrom.set("MARY");
  host.ExpectDialog("RESULTS", [](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Search Results");
    d.Command(results_dialog::kHelp);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kResults);
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0], (std::vector<std::string>{
                                   "", "This dialog shows the results of the last database query.",
                                   "If it is blank, you need to use the query button first.",
                                   "To go to a message, click on it and select OK.", ""}));
  EXPECT_EQ(W().Parts().store.State().currentNumber, 3);
  EXPECT_EQ(W().Shared().edit.Text().substr(0, 12), "Yes, I RIDE.");
}

TEST_F(Search, AfterSendTheKeptQueryHoldsTheRepliesAddresseeAndSubject) {
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  W().Parts().packets.ConferencesListed(0);
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  Conferences({{"0", "Main"}});
  // An empty sender adds nothing under Or, so only the addressee and subject stored by sending can
  // bring up a line.
  W().Shared().settings.entryFrom.set("");
  WriteFile(Home("wr.tag"), std::string(kTestTagline) + "\r\n");
  Show(1);
  W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
  W().ButtonClicked(ids::kQuoteButton);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    d.List(send_dialog::kTo).SetEditText("SYSOP");
    d.List(send_dialog::kSubject).SetEditText("Rules");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  EXPECT_EQ(W().Shared().settings.entryTo.str(), "SYSOP");
  std::vector<std::string> lines;
  // No query dialog is expected: Results must work from what the Send dialog stored.
  ExpectResults(lines, -1, false);
  W().Command(menu::kResults);
  // "> SYSOP" stands in no addressee; "Rules" in one subject.
  EXPECT_EQ(lines, std::vector<std::string>{kRules});
}

TEST_F(Search, TheBodyTestCombinesWithTheOthers) {
  Query q;
  q.useFrom = q.useTo = q.useSubject = false;
  q.useBody = true;
  q.body = "ride";  // "ride" and "RIDE"
  q.matchAll = true;
  EXPECT_EQ(Find(q).size(), 2u);
  q.body = "ride on";  // across the line end of the first message
  EXPECT_EQ(Find(q), std::vector<std::string>{kTwins});
  q.body = "$5.";  // taken literally
  EXPECT_EQ(Find(q), std::vector<std::string>{kRules});
  q.body = "";  // an empty text never holds
  EXPECT_TRUE(Find(q).empty());
  // And: the sender must hold too; Or: either one.
  q.body = "ride";
  q.useFrom = true;
  q.from = "MARY";
  // "ride" is in the bodies of messages 1 and 3, and of these only message 3 has MARY as its
  // sender.
  EXPECT_EQ(Find(q), std::vector<std::string>{"MARY SMITH > JOHN DOE : Re: Bikes                "});
  q.matchAll = false;
  q.from = "SYSOP";
  // Under Or the two bodies with "ride" are joined by SYSOP's message, which holds by its sender
  // alone: 2 + 1 = 3.
  EXPECT_EQ(Find(q).size(), 3u);
  // The box off: the body text changes nothing.
  q.useBody = false;
  EXPECT_EQ(Find(q).size(), 1u);
}

TEST_F(Search, SearchAllSaysWhichDatabaseAndOpensIt) {
  TestMessage f;
  f.from = "ANN";
  f.to = "BOB";
  f.subject = "Kept";
  f.lines = {"A ride kept in a folder."};
  TestMessage g = f;
  g.lines = {"Another ride."};
  // g is written before f, so f is the folder's second message. The two have the same header, and
  // only the text shows which was opened.
  WriteFile(Home("KEEP.DB"), MessageFile({g, f}, "Keep"));
  // A database with no messages and 300 bytes that form none. It must add no line to the results
  // and must not stop the search of the others.
  WriteFile(Home("BROKEN.DB"), MessageFile({}, "Broken") + std::string(300, 'Z'));
  // The list is filled again after the files are written, so that it holds the new folders when
  // the search goes through the databases.
  W().Parts().store.FillDatabaseList();
  Query q;
  q.useFrom = q.useTo = q.useSubject = false;
  q.useBody = true;
  q.matchAll = true;
  q.searchAll = true;
  q.body = "ride";
  std::vector<std::string> lines;
  ExpectQuery(q);
  // Index 3 counts over all databases: two lines from the inbox, then the folder's two, so it is
  // the folder's second line.
  ExpectResults(lines, 3);
  W().Command(menu::kSearchQuery);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"INBOX: " + kTwins,
                                      "INBOX: MARY SMITH > JOHN DOE : Re: Bikes                ",
                                      "Keep: ANN  > BOB  : Kept                     ",
                                      "Keep: ANN  > BOB  : Kept                     "}));
  // Choosing the folder's second line loaded the folder at its second message.
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  // The settings hold the file name, while the result lines and the database list show the title
  // from inside the file, "Keep".
  EXPECT_EQ(W().Shared().settings.databaseFile.str(), "KEEP.DB");
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(W().Shared().edit.Text().substr(0, 24), "A ride kept in a folder.");
  EXPECT_EQ(
      TrimRight(W().Shared().lists.databaseList.Text(W().Shared().lists.databaseList.Selection())),
      "Keep");
}

}  // namespace
}  // namespace wm::testing
