// The Setup Taglines dialog with wr.tag checked byte for byte after every step, the Stealing
// Tagline dialog, stealing marked text and grabbing the tagline of a message shown.
#include <gtest/gtest.h>

#include "compose/send_dialog.h"
#include "compose/taglines.h"
#include "compose/taglines_dialog.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace td = taglines_dialog;
namespace sd = steal_dialog;
using headless::PressCancel;

// Joined to the text with + rather than written inside the literals, because a hex escape takes in
// every hex digit that follows it.
const std::string kMark = "\xFE";
// A reader's tagline line and a board's line, as replies carry them.
const std::string kReaderLine = " " + kMark + " Wrenmail 1.0 " + kMark + " Bikes are fun";
// Placed under kReaderLine, this is the lowest marked line, which the scan passes over. Its own
// "555-1234" is therefore not what a grab returns.
const std::string kBoardLine = " " + kMark + " Test BBS " + kMark + " 555-1234";

// ---- the rules ----

TEST(GrabbedTagline, Cases) {
  // Longer than the 255 characters looked at in a line. The last case puts seven characters before
  // the text (blank, marker, blank, W, blank, marker, blank), which leaves 255 - 7 = 248 of these.
  const std::string longTag(300, 't');
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // as the edit box holds them, the last one empty
    std::string tagline;
  } cases[] = {
      {"reader-line-under-a-board-line",
       {"Hi.", "---", kReaderLine, kBoardLine, ""},
       "Bikes are fun"},
      {"only-one-marked-line", {"Hi.", "Text", "---", kReaderLine, ""}, ""},
      {"body-line-with-two-markers-above",
       {"Hi.", "Note: see: this text", "---", kReaderLine, ""},
       "this text"},
      {"body-line-with-one-marker-ends-the-scan",
       {"Hi.", "Note: nothing more", "---", kReaderLine, ""},
       ""},
      {"marker-at-the-end-of-the-line", {"Hi.", "a " + kMark + " b " + kMark, kBoardLine, ""}, ""},
      {"one-character-after-the-marker",
       {"Hi.", "a " + kMark + " b " + kMark + "x", kBoardLine, ""},
       ""},
      {"two-characters-after-the-marker",
       {"Hi.", "a " + kMark + " b " + kMark + " x", kBoardLine, ""},
       "x"},
      {"0xFE-before-star-and-colon",
       {"Hi.", "* one : two " + kMark + " three " + kMark + " four * five", kBoardLine, ""},
       "four * five"},
      {"star-before-colon", {"Hi.", "a: b * c * d: e", kBoardLine, ""}, "d: e"},
      {"line-0-is-never-looked-at", {" " + kMark + " a " + kMark + " first", kReaderLine, ""}, ""},
      {"no-markers", {"Hi.", "Plain text", "more", ""}, ""},
      {"empty-box", {""}, ""},
      {"no-lines", {}, ""},
      {"255-characters-a-line",
       {"Hi.", " " + kMark + " W " + kMark + " " + longTag, kBoardLine, ""},
       std::string(255 - 7, 't')},
  };
  // The cases fix the order of choice: 0xFE goes before star, and star before colon, wherever they
  // stand in the line. Thus "a: b * c * d: e" is split at its two stars and gives "d: e". The
  // character after the second marker is dropped unseen, so a lone "x" there leaves nothing. A
  // line with a single marker above the lowest marked one ends the scan with no result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GrabbedTagline(c.lines), c.tagline);
  }
}

// CR, LF and CRLF each end a line, and empty lines vanish, so a stray CR before CRLF adds nothing.
// The zero-byte case gives its length of 5 explicitly, because a plain literal would stop at the
// zero.
TEST(ImportedTaglines, LineEndsLengthsAndBinary) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf-lf-and-cr", "one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
      {"empty-lines-left-out", "\r\n\r\none\n\n\rtwo\r\n\r\n", {"one", "two"}},
      {"empty-file", "", {}},
      {"300-characters-cut-to-255",
       std::string(300, 'x') + "\r\nnext",
       {std::string(255, 'x'), "next"}},
      {"zero-bytes-become-blanks", std::string("a\0b\r\n", 5), {"a b"}},
      {"cr-cr-lf", "one\r\r\ntwo", {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImportedTaglines(c.file), c.lines);
  }
  std::string binary;
  // The factor is odd, so every run of 256 steps goes through all 256 byte values, and 4096 steps
  // do so 16 times. Line ends and zero bytes are therefore sure to occur.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  for (const std::string& line : ImportedTaglines(binary)) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), kMaxTaglineLength);
    // The count of 3 keeps the zero byte in the search set. Built from the bare literal, the set
    // would hold only CR and LF.
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
  }
}

// A CRLF pair becomes one blank, not two. Code that adds or steals text relies on this, because a
// line break inside a tagline would split it into two entries of wr.tag.
TEST(TaglineOneLine, LineBreaksBecomeBlanks) {
  EXPECT_EQ(TaglineOneLine("one\r\ntwo\nthree\rfour"), "one two three four");
  EXPECT_EQ(TaglineOneLine(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(TaglineOneLine("plain"), "plain");
}

// ---- the dialog ----

// wr.tag as the dialog tests write it: three taglines, not in order.
const std::string kTagFile = "Zebra stripes\r\napple pie\r\nMango time\r\n";

// Plays the Taglines dialog against a real wr.tag in the home directory. A test queues its steps
// with Run, then any message, input or file dialog they lead to, and only then calls Go, which
// opens the dialog and plays what was queued.
class TaglinesTest : public StoreTest {
 protected:
  TaglinesTest() { StartOver(); }
  // wr.tag as each test starts and Mango time the current tagline.
  void StartOver() {
    WriteFile(Home("wr.tag"), kTagFile);
    // Only the beginning of an entry, so opening the dialog also shows that the current tagline is
    // matched by prefix: "Man" selects "Mango time".
    W().Shared().settings.currentTagline.set("Man");
  }
  std::string Tags() { return ReadFile(Home("wr.tag")); }

  // The dialog played, then OK unless the steps ended it.
  void Run(const std::function<void(TaglinesDialog&)>& steps) {
    // The steps are captured by value because they run later, inside Go, when the argument passed
    // to Run is already gone. Whatever the steps themselves capture by reference must live until
    // Go returns.
    host.ExpectDialog("TAGLINES", [steps](ui::Dialog& d) {
      steps(dynamic_cast<TaglinesDialog&>(d));
      // Steps may end the dialog themselves, by Cancel or through a file error. A second command
      // to an ended dialog would spoil what those tests check.
      if (!d.Ended()) d.Command(ui::kDialogOk);
    });
  }
  void Go() {
    W().Command(menu::kTaglines);
    // Anything queued but not used fails the test here, so an expected message that did not appear
    // is noticed.
    EXPECT_EQ(host.Unused(), std::vector<std::string>{});
  }
  static std::string Selected(ui::Dialog& d) {
    auto& l = d.List(td::kList);
    // No selection is a negative index, which must not reach TextCopy. The text "(none)" lets the
    // case tables compare it like an entry.
    return l.Selection() < 0 ? "(none)" : l.TextCopy(l.Selection());
  }
  static std::string Count(ui::Dialog& d) { return d.Text(td::kCount).Text(); }
};

// Sorting ignores letter case: by byte value "apple pie" would come last, after both capitals. The
// grab settings are stored the other way round from their buttons, so noTaglineAsk = 1 shows as
// kAskGrab unchecked, and noTaglineGrab left at 0 shows as kAutoGrab checked.
TEST_F(TaglinesTest, OpensOnTheListSortedWithTheCurrentTaglineChosen) {
  W().Shared().settings.taglineRandom = 1;
  W().Shared().settings.noTaglineAsk = 1;
  Run([](TaglinesDialog& d) {
    EXPECT_EQ(Entries(d.List(td::kList)),
              (std::vector<std::string>{"apple pie", "Mango time", "Zebra stripes"}));
    EXPECT_EQ(Selected(d), "Mango time");
    EXPECT_EQ(d.List(td::kList).EditText(), "Mango time");
    EXPECT_EQ(Count(d), "3");
    EXPECT_TRUE(d.Button(td::kRandom).Checked());
    EXPECT_FALSE(d.Button(td::kKeep).Checked());
    EXPECT_TRUE(d.Button(td::kAutoGrab).Checked());
    EXPECT_FALSE(d.Button(td::kAskGrab).Checked());
    EXPECT_FALSE(d.Find(td::kBestMatch)->Enabled());
  });
  Go();
  EXPECT_EQ(host.sounds, std::vector<std::string>{"whizz.wav"});
}

TEST_F(TaglinesTest, AddRewritesTheFileSorted) {
  struct Case {
    const char* name;
    const char* typed;
    const char* message;  // nullptr: added
    std::string file;
  } cases[] = {
      {"new", "banana split", nullptr,
       "apple pie\r\nbanana split\r\nMango time\r\nZebra stripes\r\n"},
      {"empty", "", "Nothing to add!", kTagFile},
      {"beginning-of-an-entry", "APPLE", "That tagline already exists!", kTagFile},
      {"two-lines-made-one", "two\r\nlines", nullptr,
       "apple pie\r\nMango time\r\ntwo lines\r\nZebra stripes\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();  // OK stored the last case's
    Run([&](TaglinesDialog& d) {
      d.List(td::kList).SetEditText(c.typed);
      d.Command(td::kAdd);
      // Three entries at the start, so the count becomes 4 only when no message is expected.
      EXPECT_EQ(Count(d), c.message ? "3" : "4");
      if (!c.message) {
        // The new entry is selected in its one-line form: "two\r\nlines" is found as "two lines".
        EXPECT_EQ(Selected(d), TaglineOneLine(c.typed));
      }
    });
    if (c.message) host.ExpectMessage(c.message);
    Go();
    EXPECT_EQ(Tags(), c.file);
  }
}

// wr.tag is replaced whole through a temporary file: a full disk leaves the old one, and
// the program ends with the error, the dialog with it.
TEST_F(TaglinesTest, AddOnAFullDiskLeavesTheOldFile) {
  Run([&](TaglinesDialog& d) {
    W().Shared().fs.SetWriteFault(DiskFullAfter(10));
    d.List(td::kList).SetEditText("banana split");
    d.Command(td::kAdd);
    // The failed write ends the dialog from inside the Add command, so Run must not send OK
    // afterwards.
    EXPECT_TRUE(d.Ended());
  });
  host.ExpectMessageContaining("File error");
  Go();
  EXPECT_EQ(Tags(), kTagFile);
  // The exact listing shows that the temporary file is gone too, not only that wr.tag kept its
  // text.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"WORK", "wr.tag"}));
  EXPECT_TRUE(W().Closed());
}

// After an erase the selection moves to the entry before the erased one. Erasing "Mango time" at
// index 1 selects "apple pie", and erasing index 0 leaves nothing selected. Both the equal match
// and the prefix match ignore letter case, and a refused erase keeps the selection and the file as
// they were.
TEST_F(TaglinesTest, EraseTakesTheEqualEntryElseTheFirstThatBeginsWithIt) {
  struct Case {
    const char* name;
    const char* typed;
    const char* message;
    std::string file;
    const char* selectedAfter;
  } cases[] = {
      {"equal", "mango TIME", nullptr, "apple pie\r\nZebra stripes\r\n", "apple pie"},
      {"beginning", "zeb", nullptr, "apple pie\r\nMango time\r\n", "Mango time"},
      {"first-entry-leaves-none", "apple", nullptr, "Mango time\r\nZebra stripes\r\n", "(none)"},
      {"unknown", "kiwi", "That string hasn't been ADDed yet!", kTagFile, "Mango time"},
      {"empty", "", "Nothing to erase!", kTagFile, "Mango time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();  // OK stored the last case's
    Run([&](TaglinesDialog& d) {
      d.List(td::kList).SetEditText(c.typed);
      d.Command(td::kErase);
      EXPECT_EQ(Selected(d), c.selectedAfter);
      // A message means nothing was erased, so all three entries remain.
      EXPECT_EQ(Count(d), c.message ? "3" : "2");
    });
    if (c.message) host.ExpectMessage(c.message);
    Go();
    EXPECT_EQ(Tags(), c.file);
  }
}

// An imported line stands at the end: the entry equal to the text is erased, not the first
// sorted entry that begins with it.
TEST_F(TaglinesTest, EraseAfterImportTakesTheEqualEntryAtTheEnd) {
  WriteFile(Home("import.txt"), "apple\r\n");
  Run([&](TaglinesDialog& d) {
    d.Command(td::kImport);
    EXPECT_EQ(Entries(d.List(td::kList)),
              (std::vector<std::string>{"apple pie", "Mango time", "Zebra stripes", "apple"}));
    // "apple" is now at index 3 and "apple pie" at index 0. A search that took the first prefix
    // match would erase the wrong one.
    d.List(td::kList).SetEditText("apple");
    d.Command(td::kErase);
  });
  // Queued after the steps but before Go, which is when Import asks for the file.
  host.ExpectFileOpen(Home("import.txt"));
  Go();
  // From the home directory, every file shown.
  ASSERT_EQ(host.fileDialogs.size(), 1u);
  EXPECT_EQ(host.fileDialogs[0], (std::pair<std::string, std::string>{Home(), "*.*"}));
  EXPECT_EQ(Tags(), "apple pie\r\nMango time\r\nZebra stripes\r\n");
}

TEST_F(TaglinesTest, ImportAppendsTheNonEmptyLinesAtTheEnd) {
  std::string binary;
  // 131 is odd, so any 256 steps in a row give every byte value, and 2000 steps include zero bytes
  // and both line-end characters.
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string sorted = "apple pie\r\nMango time\r\nZebra stripes\r\n";
  const std::string& asWritten = kTagFile;
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: Cancel in the file dialog
    std::string after;                // empty: compare with the lines read back
  } cases[] = {
      {"line-ends", std::string("one\r\ntwo\nthree\rfour\r\n\r\n"),
       sorted + "one\r\ntwo\r\nthree\r\nfour\r\n"},
      {"empty-file", std::string(), asWritten},
      {"long-lines", std::string(300, 'L') + "\n" + std::string(300, 'M'),
       sorted + std::string(255, 'L') + "\r\n" + std::string(255, 'M') + "\r\n"},
      {"cancel", std::nullopt, asWritten},
      {"binary", binary, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the three unsorted entries again, since the case before may have left its
    // imported lines in the file.
    WriteFile(Home("wr.tag"), asWritten);
    if (c.file) WriteFile(Home("import.dat"), *c.file);
    Run([&](TaglinesDialog& d) {
      d.Command(td::kImport);
      EXPECT_EQ(Count(d), "3");  // not refreshed by Import
    });
    // nullopt stands for a cancelled file dialog. An import.dat left by an earlier case is then
    // still on disk but must not be read.
    host.ExpectFileOpen(c.file ? std::optional<std::string>(Home("import.dat")) : std::nullopt);
    Go();
    if (!c.after.empty()) {
      EXPECT_EQ(Tags(), c.after);
    } else {
      // No fixed text is practical for the binary case, so the file is read back and compared with
      // what ImportedTaglines returns. This checks the appending, writing and reading; the
      // splitting itself has its own test above.
      std::vector<std::string> lines = ParseTaglines(Tags());
      std::vector<std::string> expected = {"apple pie", "Mango time", "Zebra stripes"};
      for (const std::string& l : ImportedTaglines(binary)) expected.push_back(l);
      EXPECT_EQ(lines, expected);
      EXPECT_EQ(Tags().find('\0'), std::string::npos);
    }
  }
}

// Next and Last move by one entry and stop at the ends without wrapping. The start is "Mango time"
// at index 1, so one Next reaches the end and two Last commands then reach index 0. Search finds
// text inside an entry ("stri" in "Zebra stripes"), and a failed, empty or cancelled search leaves
// the selection alone.
TEST_F(TaglinesTest, NextLastAndSearch) {
  Run([](TaglinesDialog& d) {
    d.Command(td::kNext);
    EXPECT_EQ(Selected(d), "Zebra stripes");
    d.Command(td::kNext);  // the last: a sound, nothing else
    EXPECT_EQ(Selected(d), "Zebra stripes");
    d.Command(td::kLast);
    d.Command(td::kLast);
    EXPECT_EQ(Selected(d), "apple pie");
    EXPECT_EQ(d.List(td::kList).EditText(), "apple pie");
    d.Command(td::kLast);  // the first
    d.Command(td::kSearch);
    EXPECT_EQ(Selected(d), "Zebra stripes");
    d.Command(td::kSearch);  // letter case counts
    d.Command(td::kSearch);
    d.Command(td::kSearch);  // Cancel
    EXPECT_EQ(Selected(d), "Zebra stripes");
    d.List(td::kList).Select(1);
    // Select changes only the list box here; the notification is sent by hand, as a user's click
    // would cause it, before Current is read.
    d.ListSelected(td::kList);
    EXPECT_EQ(d.Current(), 1);
  });
  // The four answers are used in the order queued, one for each Search command. An empty string is
  // OK with nothing typed and brings a message, while nullopt is Cancel and brings none.
  host.ExpectInput(std::string("stri"));
  host.ExpectInput(std::string("MANGO"));
  host.ExpectMessage("Search string not found.");
  host.ExpectInput(std::string());
  host.ExpectMessage("Nothing to search for!");
  host.ExpectInput(std::nullopt);
  Go();
  // One sound on opening and one for each step past an end, first by Next and then by Last. The
  // searches without a result add no sound.
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"whizz.wav", "bigcukoo.wav", "bigcukoo.wav"}));
  EXPECT_EQ(host.inputs.front().prompt, "Enter search text");
  EXPECT_EQ(Tags(), kTagFile);
}

// The same choices are made twice, first cancelled and then accepted. The cancelled round must
// leave the settings untouched, otherwise the second could pass on leftovers.
TEST_F(TaglinesTest, OkStoresTheChoicesAndCancelNone) {
  Run([](TaglinesDialog& d) {
    d.List(td::kList).SetEditText(std::string(90, 'n'));
    d.Command(td::kSequence);
    d.Button(td::kAutoGrab).SetChecked(false);
    d.Command(ui::kDialogCancel);
  });
  Go();
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "Man");
  EXPECT_EQ(W().Shared().settings.taglineSequence, 0);
  EXPECT_EQ(W().Shared().settings.noTaglineGrab, 0);

  Run([](TaglinesDialog& d) {
    d.List(td::kList).SetEditText(std::string(90, 'n'));
    d.Command(td::kSequence);
    d.Button(td::kAutoGrab).SetChecked(false);
    d.Button(td::kAskGrab).SetChecked(false);
  });
  Go();
  // The dialog stores at most 77 of the 90 characters. The limit is not that of the setting
  // itself, which takes 249 when text is stolen.
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), std::string(77, 'n'));
  EXPECT_EQ(W().Shared().settings.taglineSequence, 1);
  // The three modes exclude each other, so choosing the sequence must leave both others at 0.
  EXPECT_EQ(W().Shared().settings.taglineKeep + W().Shared().settings.taglineRandom, 0);
  EXPECT_EQ(W().Shared().settings.noTaglineGrab, 1);
  EXPECT_EQ(W().Shared().settings.noTaglineAsk, 1);
  // Text typed and accepted with OK becomes the current tagline without becoming an entry; that
  // takes the Add command.
  EXPECT_EQ(Tags(), kTagFile);  // not added
}

TEST_F(TaglinesTest, AClickOnTheSurfacePicksATagline) {
  W().Shared().settings.taglineSequence = 1;
  W().Shared().settings.currentTagline.set("apple pie");
  Run([](TaglinesDialog& d) {
    EXPECT_EQ(Selected(d), "apple pie");
    d.MouseDown(false, 5, 200);
    EXPECT_EQ(Selected(d), "Mango time");  // after apple pie in the file
    // The index counts in the sorted list. In wr.tag the same entry stands at index 2.
    EXPECT_EQ(d.Current(), 1);
  });
  Go();
}

TEST_F(TaglinesTest, HelpAndTheSendDialogsTaglineButton) {
  Run([](TaglinesDialog& d) { d.Command(td::kHelp); });
  Go();
  // An ASSERT, because the next check indexes into the vector and must not run when no help was
  // shown.
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0][4],
            "Above the next and last buttons is shown the number of taglines.");

  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  // The dialogs nest: the command inside MESSAGE opens TAGLINES, whose steps run to the end before
  // the next line reads the field. They are therefore queued in the order they open, and the text
  // picked must already be in the send dialog before it is cancelled.
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    d.Command(send_dialog::kTaglines);
    EXPECT_EQ(d.Text(send_dialog::kTagline).Text(), "Zebra stripes");
    d.Command(ui::kDialogCancel);
  });
  host.ExpectDialog("TAGLINES", [](ui::Dialog& d) {
    d.List(td::kList).SetEditText("Zebra stripes");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
}

// ---- stealing marked text ----

class StealTest : public TaglinesTest {
 protected:
  // Start and end are character offsets into the text with its CRLF pairs counted as two, and the
  // end itself is not included. Equal offsets mark nothing.
  void Mark(const std::string& text, int start, int end) {
    W().Shared().edit.SetText(text);
    W().Shared().edit.SetSelection(start, end);
  }
};

TEST_F(StealTest, MarkedTextBecomesTheTaglineAndALineOfTheFile) {
  // Offsets 5 to 18 cover "one", the CRLF at 8 and 9, and "Line two" at 10 to 17. The line break
  // becomes a single blank in the dialog.
  Mark("Line one\r\nLine two\r\n", 5, 18);
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kText).Text(), "one Line two");
    EXPECT_FALSE(d.Button(sd::kStopStealing).Checked());
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kStealButton);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "one Line two");
  // Stolen text is added at the end and the older entries keep their order, unlike Add in the
  // Taglines dialog, which sorts the file.
  EXPECT_EQ(Tags(), "Zebra stripes\r\napple pie\r\nMango time\r\none Line two\r\n");
}

TEST_F(StealTest, NothingMarkedCancelAndEmptied) {
  Mark("Line one\r\n", 0, 0);
  host.ExpectMessage("Nothing marked to steal!");
  W().ButtonClicked(ids::kStealButton);

  Mark("Line one\r\n", 0, 4);
  host.ExpectDialog("STEALTAG", PressCancel());
  W().ButtonClicked(ids::kStealButton);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "Man");

  // The mark set above is still in place, so the button opens the dialog again. Accepting an
  // emptied text clears the current tagline but adds no line to the file.
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    d.Text(sd::kText).SetText("");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kStealButton);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "");
  EXPECT_EQ(Tags(), kTagFile);
}

// Two limits follow each other: the 300 marked characters are shown as 255, and OK hands back 249
// of those.
TEST_F(StealTest, TheDialogGivesBackAtMost249Characters) {
  Mark(std::string(300, 'q'), 0, 300);
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kText).Text(), std::string(255, 'q'));
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kStealButton);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), std::string(249, 'q'));
}

// ---- grabbing after a message is shown ----

class GrabTest : public TaglinesTest {
 protected:
  void ShowTagged(const std::vector<std::string>& tail) {
    TestMessage m;
    m.lines = {"Hello there.", "---"};
    m.lines.insert(m.lines.end(), tail.begin(), tail.end());
    LoadInbox(MessageFile({m, m}));
    Show(1);
  }
};

TEST_F(GrabTest, OfferedInTheDialogAndAppended) {
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kText).Text(), "Bikes are fun");
    d.Command(ui::kDialogOk);
  });
  ShowTagged({kReaderLine, kBoardLine});
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "Bikes are fun");
  EXPECT_EQ(Tags(), kTagFile + "Bikes are fun\r\n");
}

// With asking off, no dialog is queued, and the tagline goes straight into the file. Three
// showings must still leave a single line.
TEST_F(GrabTest, WithoutAskingATaglineHeldAlreadyIsNotAddedAgain) {
  W().Shared().settings.noTaglineAsk = 1;
  ShowTagged({kReaderLine, kBoardLine});
  Show(2);
  Show(1);
  EXPECT_EQ(Tags(), kTagFile + "Bikes are fun\r\n");
  // Letter case aside.
  WriteFile(Home("wr.tag"), "BIKES ARE FUN\r\n");
  Show(2);
  EXPECT_EQ(Tags(), "BIKES ARE FUN\r\n");
}

TEST_F(GrabTest, SwitchedOffCancelledOrEmptied) {
  W().Shared().settings.noTaglineGrab = 1;
  // With grabbing off the tagline is not remembered as offered either, which is why the dialog can
  // still open for it once grabbing is on again.
  ShowTagged({kReaderLine, kBoardLine});  // no dialog
  W().Shared().settings.noTaglineGrab = 0;
  host.ExpectDialog("STEALTAG", PressCancel());
  Show(2);
  Show(1);  // offered once a run: the same tagline again opens nothing
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(sd::kText).Text(), "Trains are fun too");
    d.Text(sd::kText).SetText("");
    d.Button(sd::kStopStealing).SetChecked(true);
    d.Command(ui::kDialogOk);
  });
  // Here an emptied text brings a message and leaves the current tagline at "Man", whereas
  // stealing marked text with an emptied field clears it. The stop button takes effect all the
  // same.
  host.ExpectMessage("Nothing to steal!");
  // Another text is needed, because "Bikes are fun" was offered already and would open nothing.
  ShowTagged({" " + kMark + " Wrenmail 1.0 " + kMark + " Trains are fun too", kBoardLine});
  EXPECT_EQ(W().Shared().settings.noTaglineGrab, 1);
  Show(2);  // stopped: nothing more
  EXPECT_EQ(Tags(), kTagFile);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "Man");
}

// The same tagline in other letters or spacing is the same offer.
TEST_F(GrabTest, OfferedOnceARunWhateverTheAnswer) {
  // Only one dialog is queued for three showings. The last one reads "BIKES  are   fun", which has
  // the same key as the first, and loading a new packet does not forget earlier offers.
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) { d.Command(ui::kDialogOk); });
  ShowTagged({kReaderLine, kBoardLine});
  Show(2);
  ShowTagged({" " + kMark + " Wrenmail 1.0 " + kMark + " BIKES  are   fun", kBoardLine});
  EXPECT_EQ(Tags(), kTagFile + "Bikes are fun\r\n");
}

// A packet read message by message, its endings as boards write them: only the readers'
// taglines are offered, each once, never a time of day, an origin or a board's program line.
TEST_F(GrabTest, ReadingAPacketOffersOnlyTaglinesEachOnce) {
  const std::string program =
      " " + kMark + " Synchronet " + kMark + " Burgerville BBS - burgerville.synchro.net";
  const std::vector<std::vector<std::string>> endings = {
      {"  By: Digital Man to All on Sat Oct 12 2024 03:27:52 pm", "", "Leaves.", "---", program},
      {"Body.", "--- Mystic BBS v1.12 A47 2020/12/04 (Linux/64)",
       " * Origin: Agency BBS | agency.bbs.nz (21:1/101)", "SEEN-BY: 1/100 101 102"},
      {"Hi.", "---", kReaderLine, program},
      {"Body.", " * Wildcat! 5.0 * Home Base", "PCRelay:X -> RelayNet"},
      {"Again.", "---", kReaderLine, program},
      {"See you.", "", " * OLX 1.53 * Nothing is foolproof to a talented fool.", program},
  };
  std::vector<TestMessage> messages;
  for (const auto& lines : endings) {
    TestMessage m;
    m.lines = lines;
    messages.push_back(m);
  }
  std::vector<std::string> offered;
  // Two dialogs for six messages: the third offers the reader's tagline, the fifth repeats it and
  // stays silent, and the sixth offers the star-marked one. Cancel is pressed each time, so having
  // been offered is enough to prevent a repeat, without the tagline entering wr.tag.
  for (int i = 0; i < 2; ++i)
    host.ExpectDialog("STEALTAG", [&](ui::Dialog& d) {
      offered.push_back(d.Text(sd::kText).Text());
      d.Command(ui::kDialogCancel);
    });
  LoadInbox(MessageFile(messages));
  for (long n = 1; n <= static_cast<long>(messages.size()); ++n) Show(n);
  EXPECT_EQ(offered, (std::vector<std::string>{"Bikes are fun",
                                               "Nothing is foolproof to a talented fool."}));
}

// The reader's line is itself the lowest marked line here, so the scan passes over it and finds no
// marker above. No dialog is queued and the file stays as it was.
TEST_F(GrabTest, OnlyOneMarkedLineOffersNothing) {
  ShowTagged({kReaderLine});
  EXPECT_EQ(Tags(), kTagFile);
}

}  // namespace
}  // namespace wm::testing
