// The tagline file wr.tag and the pick of the next reply's tagline.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "compose/taglines.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

TEST(Taglines, DefaultFileHoldsNineteenLines) {
  std::span<const std::string_view> lines = DefaultTaglines();
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Got the rest? Try the best: Wrenmail for Windows!");
  EXPECT_EQ(lines[6], "Wrenmail: The new kid in town.");
  EXPECT_EQ(lines[7].size(), 47u);
  EXPECT_TRUE(lines[7].starts_with("Wrenmail: "));
  EXPECT_EQ(lines[8], "Wrenmail: Bicycle not included.");
  EXPECT_EQ(lines[10], "Wrenmail: He rides a bike. He's lean and mean");
  EXPECT_EQ(lines[18], "Wrenmail: Zero setup! Just unzip and run!");
  // A default over the limit would be cut when read back, and the load in the missing-file test
  // would no longer equal the list that was written.
  for (std::string_view line : lines) EXPECT_LE(line.size(), kMaxTaglineLength);
}

// A line ends at LF, and one CR just before it goes too. The final line end opens no further line,
// so "\r\n" is one empty entry while an empty file has none. Bytes above 0x7F pass through
// unchanged.
TEST(Taglines, ParseLines) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf-lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"empty-line-counts", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
      {"last-line-without-crlf", "one\r\ntwo", {"one", "two"}},
      {"lf-only", "one\ntwo\n", {"one", "two"}},
      {"one-empty-line", "\r\n", {""}},
      {"empty-file: no lines", "", {}},
      {"long-line-keeps-255",
       std::string(300, 'L') + "\r\nnext\r\n",
       {std::string(255, 'L'), "next"}},
      {"bytes-as-they-are", "caf\x82 \xFE\r\n", {"caf\x82 \xFE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseTaglines(c.file), c.lines);
  }
}

TEST(Taglines, FileTextIsOneLineAnEntry) {
  // An entry stops at its first line break, with or without a CR, and at 255 bytes: "broken\r\nin
  // two" is written as "broken". A CR with no LF after it is ordinary text and stays.
  std::vector<std::string> lines = {
      "one", "", std::string(256, 'x'), "broken\r\nin two", "lf\nonly", "a lone \r stays"};
  std::string text = TaglineFileText(lines);
  EXPECT_EQ(text,
            "one\r\n\r\n" + std::string(255, 'x') + "\r\nbroken\r\nlf\r\na lone \r stays\r\n");
  // Six entries must come back as six. An entry written with its break inside would come back as
  // two and shift all those after it.
  EXPECT_EQ(ParseTaglines(text).size(), lines.size());
  // What a file gives is written back as it was read.
  const std::string odd = "one\r\ntwo\r\r\nthree\rfour\n";
  std::vector<std::string> read = ParseTaglines(odd);
  EXPECT_EQ(read, (std::vector<std::string>{"one", "two\r", "three\rfour"}));
  // The entries are compared, not the bytes: the bare LF after "three\rfour" is written as CR LF.
  // "two\r" survives because reading strips just one of the two CRs.
  EXPECT_EQ(ParseTaglines(TaglineFileText(read)), read);
}

TEST(Taglines, SortedAsTheDialogsListWithoutRegardToCase) {
  std::vector<std::string> lines = {"beta", "Alpha", "alpha", "", "Gamma", "ALPHA"};
  SortTaglines(lines);
  // Entries that differ only in case keep the order they came in, so "Alpha", "alpha", "ALPHA"
  // stay as given. The empty line sorts first.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "Alpha", "alpha", "ALPHA", "beta", "Gamma"}));
}

// More than one flag can be on, so the order of the checks matters: sequence wins over random, and
// random over best match. The keep flag loses to random in the last case, and Keep is also the
// answer when no flag is set.
TEST(Taglines, ModeFromTheFourFlags) {
  struct Case {
    const char* name;
    std::uint8_t keep, sequence, random, bestMatch;
    TaglineMode mode;
  } cases[] = {
      {"default-random", 0, 0, 1, 0, TaglineMode::Random},
      {"dont-change", 1, 0, 0, 0, TaglineMode::Keep},
      {"sequence", 0, 1, 0, 0, TaglineMode::Sequence},
      {"best-match", 0, 0, 0, 1, TaglineMode::BestMatch},
      {"none-on: keep", 0, 0, 0, 0, TaglineMode::Keep},
      {"sequence-before-random", 0, 1, 1, 0, TaglineMode::Sequence},
      {"random-before-best-match", 1, 0, 1, 1, TaglineMode::Random},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRecord s{};
    s.taglineKeep = c.keep;
    s.taglineSequence = c.sequence;
    s.taglineRandom = c.random;
    s.taglineBestMatch = c.bestMatch;
    EXPECT_EQ(TaglineModeOf(s), c.mode);
  }
}

// The current tagline, "first", is not left out of the draw, so it too must turn up about 1000
// times in 3000. The standard deviation is about 26, which makes 150 a wide margin, and the fixed
// seed makes each run the same.
TEST(Taglines, RandomPickDrawsFromAllLines) {
  const std::vector<std::string> lines = {"first", "second", "last"};
  PseudoRandom random(12345);
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i) {
    std::optional<std::string> t = PickTagline(TaglineMode::Random, lines, "first", random);
    ASSERT_TRUE(t);
    ++seen[*t];
  }
  ASSERT_EQ(seen.size(), 3u);  // the last line too
  for (const auto& [line, count] : seen) EXPECT_NEAR(count, 1000, 150) << line;

  // One line: always that line; an empty file: an empty tagline.
  const std::vector<std::string> one = {"only"};
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(PickTagline(TaglineMode::Random, one, "x", random), "only");
  // An empty list still gives a value, the empty string. That differs from no value, which means
  // the tagline is left alone.
  EXPECT_EQ(PickTagline(TaglineMode::Random, {}, "x", random), "");
}

TEST(Taglines, SameSeedSameDraws) {
  PseudoRandom a(7), b(7), c(8);
  std::vector<std::uint32_t> da, db, dc;
  for (int i = 0; i < 50; ++i) {
    da.push_back(a.Below(19));
    db.push_back(b.Below(19));
    dc.push_back(c.Below(19));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
  for (std::uint32_t v : da) EXPECT_LT(v, 19u);
  // A bound of 0 leaves no number below it; the answer is 0, so an empty range needs no division.
  EXPECT_EQ(a.Below(0), 0u);
}

// The current tagline is looked up by its text, and the first equal line counts. "two" stands at 1
// and 3, so the search stops at 1 and gives "three"; a text that is not in the list starts again
// at the top.
TEST(Taglines, PickInSequenceTakesTheLineAfterTheCurrentOne) {
  const std::vector<std::string> lines = {"one", "two", "three", "two"};
  PseudoRandom random(1);
  struct Case {
    const char* name;
    std::string current;
    std::string next;
  } cases[] = {
      {"after-the-current", "one", "two"},
      {"after-the-first-equal-line", "two", "three"},
      {"last-wraps-to-the-first", "three", "two"},
      {"not-found-gives-the-first", "something else", "one"},
      {"empty-current-not-found", "", "one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PickTagline(TaglineMode::Sequence, lines, c.current, random), c.next);
  }
  // The wrap needs a list without duplicates. In the list above the last line equals the second,
  // so a search for it never gets to the end.
  const std::vector<std::string> wrap = {"a", "b"};
  EXPECT_EQ(PickTagline(TaglineMode::Sequence, wrap, "b", random), "a");
  EXPECT_EQ(PickTagline(TaglineMode::Sequence, {}, "b", random), "");
}

TEST(Taglines, KeepAndBestMatchLeaveTheTagline) {
  const std::vector<std::string> lines = {"one", "two"};
  PseudoRandom random(1);
  const std::uint32_t before = random.State();
  EXPECT_FALSE(PickTagline(TaglineMode::Keep, lines, "mine", random));
  EXPECT_FALSE(PickTagline(TaglineMode::BestMatch, lines, "mine", random));
  EXPECT_EQ(random.State(), before);  // no draw spent
  EXPECT_FALSE(TaglineModeReadsFile(TaglineMode::Keep));
  EXPECT_FALSE(TaglineModeReadsFile(TaglineMode::BestMatch));
}

// ---- the file ----

class TaglineFile : public ::testing::Test {
 protected:
  std::string Tag() const { return home / "wr.tag"; }
  TempDir home, elsewhere;
  // Declared after the directories because members are built in order and this one takes a path
  // from them. It starts outside home, so a test can tell whether the code under test moved there.
  dos::FileSystem fs{elsewhere.Path()};
};

TEST_F(TaglineFile, MissingFileLoadsAsNothingAndDefaultsAreWritten) {
  // No value, not an empty list: that is how a missing file is told from an empty one. Loading
  // does not write the defaults; the separate call below does.
  EXPECT_FALSE(LoadTaglines(fs, home.Path()));
  EXPECT_EQ(fs.CurrentDir(), home.Path());  // the home directory is made current

  std::vector<std::string> lines = CreateDefaultTaglines(fs, home.Path());
  ASSERT_EQ(lines.size(), 19u);
  std::string expected;
  for (std::string_view line : DefaultTaglines()) expected.append(line).append("\r\n");
  EXPECT_EQ(ReadFile(Tag()), expected);
  EXPECT_EQ(LoadTaglines(fs, home.Path()), lines);
  EXPECT_EQ(ListDir(home.Path()), std::vector<std::string>{"wr.tag"});
}

TEST_F(TaglineFile, SaveRewritesInTheOrderGivenAndAFullDiskKeepsTheOldFile) {
  WriteFile(Tag(), "old one\r\nold two\r\n");
  std::vector<std::string> lines = {"Alpha", "beta"};
  SaveTaglines(fs, home.Path(), lines);
  EXPECT_EQ(ReadFile(Tag()), "Alpha\r\nbeta\r\n");

  fs.SetWriteFault(DiskFullAfter(8));
  std::vector<std::string> more = {"Alpha", "beta", "gamma"};
  // Caught by hand because the error code is checked as well; the failure after the call reports a
  // save that returns normally.
  try {
    SaveTaglines(fs, home.Path(), more);
    ADD_FAILURE() << "the full disk was not reported";
  } catch (const dos::IoError& e) {
    EXPECT_EQ(e.code, ENOSPC);
  }
  fs.SetWriteFault({});
  EXPECT_EQ(ReadFile(Tag()), "Alpha\r\nbeta\r\n");
  EXPECT_EQ(ListDir(home.Path()), std::vector<std::string>{"wr.tag"});  // no temporary left
}

TEST_F(TaglineFile, AppendAddsALastLine) {
  std::string defaults;
  for (std::string_view line : DefaultTaglines()) defaults.append(line).append("\r\n");
  struct Case {
    const char* name;
    // No value means no file at all, while "" is a file of zero bytes. Only the missing file gets
    // the defaults before the new line.
    std::optional<std::string> before;
    std::string after;
  } cases[] = {
      {"after-the-last-line", "one\r\ntwo\r\n", "one\r\ntwo\r\nstolen\r\n"},
      {"last-line-without-its-crlf", "one\r\ntwo", "one\r\ntwo\r\nstolen\r\n"},
      {"empty-file", "", "stolen\r\n"},
      {"missing-file-gets-the-defaults-first", std::nullopt, defaults + "stolen\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before left, so the missing-file case really starts without one.
    fs.Delete(Tag());
    if (c.before) WriteFile(Tag(), *c.before);
    AppendTagline(fs, home.Path(), "stolen");
    EXPECT_EQ(ReadFile(Tag()), c.after);
  }
  // A file named in capitals is the same file.
  fs.Delete(Tag());
  WriteFile(home / "WR.TAG", "one\r\n");
  // Appending cuts at 255 bytes as well, and the file keeps the name it had instead of gaining a
  // second one in small letters.
  AppendTagline(fs, home.Path(), std::string(300, 's'));
  EXPECT_EQ(ListDir(home.Path()), std::vector<std::string>{"WR.TAG"});
  EXPECT_EQ(ReadFile(home / "WR.TAG"), "one\r\n" + std::string(255, 's') + "\r\n");
}

// The old line must survive whole, with no part of "stolen" after it.
TEST_F(TaglineFile, FailedAppendKeepsTheOldFile) {
  WriteFile(Tag(), "one\r\n");
  fs.SetWriteFault(DiskFullAfter(3));
  EXPECT_THROW(AppendTagline(fs, home.Path(), "stolen"), dos::IoError);
  fs.SetWriteFault({});
  EXPECT_EQ(ReadFile(Tag()), "one\r\n");
}

// The current directory holds a wr.tag of its own. If the failed change of directory were ignored,
// the bare file name would reach that one: loading would return its line and saving would
// overwrite it. Loading gives no value instead, and saving throws.
TEST_F(TaglineFile, HomeThatCannotBeEnteredNeverMeansAnotherFile) {
  WriteFile(elsewhere / "wr.tag", "not ours\r\n");
  EXPECT_FALSE(LoadTaglines(fs, home / "gone"));
  EXPECT_THROW(SaveTaglines(fs, home / "gone", std::vector<std::string>{"x"}), dos::IoError);
  EXPECT_EQ(ReadFile(elsewhere / "wr.tag"), "not ours\r\n");
}

}  // namespace
}  // namespace wm::testing
