// The tagline a message shown offers: the grab's scan of the last lines as before, and an
// offer only where the line it takes looks like a tagline line. Endings as boards and
// readers write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/taglines.h"

namespace wm::testing {
namespace {

// Defined ahead of kProgramLine because namespace constants of one file are initialised from top
// to bottom, and kProgramLine is built from it.
const std::string kMark = "\xFE";
const std::string kProgramLine =
    " " + kMark + " Synchronet " + kMark + " Burgerville BBS - burgerville.synchro.net";

// Each case pins two results for the same lines: what the scan takes and what is then offered.
// Most cases place a line with a marker at the bottom, because the scan passes over the lowest
// marked line and takes its text from the one above. That text starts two characters after the
// second marker, so "03:27:52 pm" behind "By:" gives "7:52 pm": the second colon is the one after
// 03, and the 2 is skipped as if it were a blank.
TEST(OfferedTagline, RealEndings) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // as the edit box holds them, the last one empty
    std::string grabbed;             // what the scan alone takes
    // Empty where the scan's line is refused. When it is not empty it equals the grabbed text,
    // since the check decides only whether to offer and does not reword.
    std::string offered;
  } cases[] = {
      // ---- what is offered ----
      {"our-tagline-above-the-boards-line",
       {"Hi.", "---", " " + kMark + " WR 1.10 " + kMark + " Bikes are fun", kProgramLine, ""},
       "Bikes are fun",
       "Bikes are fun"},
      {"star-marked-reader-line",
       {"See you.", "", " * OLX 1.53 * Nothing is foolproof to a talented fool.", kProgramLine, ""},
       "Nothing is foolproof to a talented fool.",
       "Nothing is foolproof to a talented fool."},
      {"reader-line-with-a-serial",
       {"Text", " " + kMark + " RoseReader 2.52 P003288 " + kMark + " Cats rule: dogs drool",
        " * Origin: Cat Board (1:2/3)", ""},
       "Cats rule: dogs drool",
       "Cats rule: dogs drool"},
      {"marker-after-an-underscore-run",
       {"Text", "__ " + kMark + " MR/2 2.25 " + kMark + " Ten letters", kProgramLine, ""},
       "Ten letters",
       "Ten letters"},
      // ---- a time of day ----
      {"by-line-with-seconds",
       {"  Re: Fall colors", "  By: Digital Man to All on Sat Oct 12 2024 03:27:52 pm", "",
        "The leaves are turning.", "", "---", kProgramLine, ""},
       "7:52 pm",
       ""},
      {"time-at-the-start", {"Hi", ":03:27:52 we met", kProgramLine, ""}, "7:52 we met", ""},
      {"star-then-time", {"Hi", " * Meeting at 10:30 sharp", kProgramLine, ""}, "0 sharp", ""},
      // ---- tear, origin and program lines ----
      {"origin-above-seen-by",
       {"Body.", "--- Mystic BBS v1.12 A47 2020/12/04 (Linux/64)",
        " * Origin: Agency BBS | agency.bbs.nz (21:1/101)", "SEEN-BY: 1/100 101 102", ""},
       "Agency BBS | agency.bbs.nz (21:1/101)",
       ""},
      {"program-line-above-a-relay-line",
       {"Body.", "---",
        " " + kMark + " Synchronet " + kMark + " Vertrauen " + kMark + " Home of Synchronet " +
            kMark + " [vert/cvs/bbs].synchro.net",
        "PCRelay:MOONDOG -> RelayNet (tm)", ""},
       "Vertrauen \xFE Home of Synchronet \xFE [vert/cvs/bbs].synchro.net",
       ""},
      {"program-name-in-other-letters",
       {"Body.", " * PCBOARD 15.4 * The Board", "PCRelay:MOONDOG -> RelayNet (tm)", ""},
       "The Board",
       ""},
      {"wildcat-with-its-bang",
       {"Body.", " * Wildcat! 5.0 * Home Base", "PCRelay:X -> RelayNet", ""},
       "Home Base",
       ""},
      {"tear-line-with-markers",
       {"Body.", "--- GoldED * 3.0 * Linux", " * Origin: A (1:2/3)", ""},
       "Linux",
       ""},
      // ---- body lines ----
      {"colon-two-letters-in", {"Hi", "PS: call me: 555-1234", kProgramLine, ""}, "555-1234", ""},
      {"marker-far-into-the-line",
       {"Hi", "The price * was * too high", kProgramLine, ""},
       "too high",
       ""},
      {"nothing-under-the-tagline-but-text",
       {"Hi.", "... Offline readers do it without a carrier.", "--- MultiMail/Linux v0.52",
        kProgramLine, ""},
       "",
       ""},
      // ---- names that only begin like a program's ----
      {"a-word-that-begins-with-a-program-name",
       {"Hi.", " * Mysticism 1.0 * Deep thoughts", kProgramLine, ""},
       "Deep thoughts",
       "Deep thoughts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked apart from the offer, so a stricter rule for offers cannot quietly change what the
    // scan takes.
    EXPECT_EQ(GrabbedTagline(c.lines), c.grabbed) << "the scan is as before";
    EXPECT_EQ(OfferedTagline(c.lines), c.offered);
  }
}

// The rule on a single line, without the scan. A star may have at most two non-blank characters
// before it, so "ab* x * y" passes and "abc* x * y" fails. A colon must come first, so "a: b: c"
// fails. In the last case the first star is character 255 and the second lies beyond it. Blanks do
// not count, so only the length limit can refuse that line.
TEST(OfferedTagline, WhichLinesLookLikeTaglineLines) {
  struct Case {
    const char* name;
    std::string line;
    bool looks;
  } cases[] = {
      {"ours", " " + kMark + " WR 1.10 " + kMark + " Bikes", true},
      {"first-non-blank", kMark + " A " + kMark + " b", true},
      {"two-before-the-marker", "ab* x * y", true},
      {"three-before-the-marker", "abc* x * y", false},
      {"blanks-do-not-count", "          * x * y", true},
      {"colon-first", ": RM 1.3 : Hello", true},
      {"colon-second-letter", "a: b: c", false},
      {"one-marker-only", " * just one", false},
      {"no-marker", "plain", false},
      {"tear-line", "--- WR 1.10 * a * b", false},
      {"two-dashes-count-as-characters", "--* a * b", true},
      {"origin", " * Origin: x * y", false},
      {"address-between-the-markers", " * 1:2/3 * tagline", true},
      {"address-as-second-marker", " * Net 1:234/5", false},
      {"empty", "", false},
      {"past-255-characters", std::string(254, ' ') + "* a * b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeTaglineLine(c.line), c.looks) << c.name;
}

// The key folds letter case, turns a run of blanks or tabs into one blank and drops blanks at both
// ends. Punctuation still counts, so an added "!" makes another offer.
TEST(OfferedTagline, OneKeyForTheSameTextOffered) {
  EXPECT_EQ(TaglineOfferKey("Bikes  are\tFUN "), "bikes are fun");
  EXPECT_EQ(TaglineOfferKey(" Bikes are fun"), TaglineOfferKey("BIKES ARE FUN"));
  EXPECT_NE(TaglineOfferKey("Bikes are fun"), TaglineOfferKey("Bikes are fun!"));
  EXPECT_EQ(TaglineOfferKey("   "), "");
  // Bytes above 127 must pass through unfolded. The blank after \x82 also ends the hex escape,
  // which would otherwise take in a following a to f or digit.
  EXPECT_EQ(TaglineOfferKey("Caf\x82 au lait"), "caf\x82 au lait") << "DOS letters as they are";
}

}  // namespace
}  // namespace wm::testing
