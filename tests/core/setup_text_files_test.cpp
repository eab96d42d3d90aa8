// The packet's screens and bulletins, Import and Export Ascii, and Print Buffer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <filesystem>

#include "setup/text_file_dialogs.h"
#include "setup/text_files.h"
#include "store_test_fixture.h"
#include "support/child_process.h"

namespace wm::testing {
namespace {

namespace pd = print_dialog;

// ---- the rules ----

TEST(BulletinEntry, NamesTheConferenceByItsExactNumber) {
  // The two lists run in parallel: the index at which a number is found picks the name. BLT-10.2
  // finds "10" at index 0 and gives "Sports - 10 - Bulletin 2". As "10" stands before "1", a
  // search content with a prefix would give BLT-1.1 the name of conference 10.
  const std::vector<std::string> numbers{"10", "1", "12", "0"};
  const std::vector<std::string> names{"Sports - 10", "Chat - 1", "GENERAL - 12", "Main - 0"};
  struct Case {
    const char* name;
    const char* file;
    // A file name that does not split into prefix, number and tag, or whose number is not in the
    // list, is expected back unchanged, so that the file can still be listed and opened.
    const char* entry;
  } cases[] = {
      {"conference-12", "BLT-12.3", "GENERAL - 12 - Bulletin 3"},
      {"one-is-not-ten", "BLT-1.1", "Chat - 1 - Bulletin 1"},
      {"ten", "blt-10.2", "Sports - 10 - Bulletin 2"},
      {"zero", "BLT-0.1", "Main - 0 - Bulletin 1"},
      {"tag-keeps-later-dots", "BLT-0.1.OLD", "Main - 0 - Bulletin 1.OLD"},
      {"not-in-the-packet", "BLT-7.1", "BLT-7.1"},
      {"prefix-of-a-number", "BLT-01.1", "BLT-01.1"},
      {"no-dash", "BLT12.3", "BLT12.3"},
      {"no-dot", "BLT-12", "BLT-12"},
      {"dot-before-dash", "BLT.12-3", "BLT.12-3"},
      {"empty-number", "BLT-.3", "BLT-.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(BulletinEntry(c.file, numbers, names), c.entry) << c.name;
  // Empty lists match no number, so the file name comes back as it does for a conference that is
  // not in the packet.
  EXPECT_EQ(BulletinEntry("BLT-1.1", {}, {}), "BLT-1.1") << "a packet without conferences";
}

// The mask takes the text after the last dot of the last path component, cut to three characters:
// y.markdown gives *.mar and archive.tar.gz gives *.gz. A dot in a directory name does not count,
// so /a.dir/README gives a bare *, while a name that ends in a dot keeps it as "*.".
TEST(ImportMask, IsTheExtensionOfTheLastComponent) {
  struct Case {
    const char* path;
    const char* mask;
  } cases[] = {
      {"/home/me/NOTES.DOC", "*.DOC"}, {"notes.txt", "*.txt"},        {"/a.dir/README", "*"},
      {"/x/y.markdown", "*.mar"},      {"/x/archive.tar.gz", "*.gz"}, {"/x/dot.", "*."},
  };
  for (const Case& c : cases) EXPECT_EQ(ImportMaskFor(c.path), c.mask) << c.path;
}

TEST(WithCrLf, MakesEveryLineEndCrLfAndKeepsLongLines) {
  // Far longer than the 255 characters a board screen keeps of a line, so a cut made during the
  // conversion would show in the comparison.
  std::string longLine(5000, 'x');
  struct Case {
    const char* name;
    // These are std::string and not const char*, because the binary row starts with a NUL byte and
    // a C string would end there. That row gives its lengths itself: 5 bytes go in and 6 come out,
    // the lone LF having gained a CR.
    std::string in, out;
  } cases[] = {
      {"crlf", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"lf", "a\nb\n", "a\r\nb\r\n"},
      {"cr", "a\rb\r", "a\r\nb\r\n"},
      {"mixed", "a\r\n\nb\r\rc", "a\r\n\r\nb\r\n\r\nc"},
      {"no-final-end", "a\r\nb", "a\r\nb"},
      {"empty", "", ""},
      {"blank-lines", "\r\n\r\n", "\r\n\r\n"},
      {"long-line", longLine + "\n" + longLine, longLine + "\r\n" + longLine},
      {"binary", std::string("\0\x01\xff\n\x1a", 5), std::string("\0\x01\xff\r\n\x1a", 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithCrLf(c.in), c.out) << c.name;
    // A second pass must find nothing to do. If each LF simply gained a CR, "a\r\n" would turn
    // into "a\r\r\n", and a text imported and exported again would grow at each trip.
    EXPECT_EQ(WithCrLf(WithCrLf(c.in)), c.out) << c.name << ": twice is once";
  }
}

// The result is the header lines, an empty line, then the body, and a final CR LF is added only
// where the body lacks one: "a\r\nb" gains it, "a\r\n" does not. With false as the third argument
// the body and the empty line before it are left out. Long lines are not wrapped here.
TEST(PrintText, EndsEveryLineAndPutsTheHeaderFirst) {
  EXPECT_EQ(PrintText("", {}), "\r\n") << "an empty box prints one empty line";
  EXPECT_EQ(PrintText("a\r\nb", {}), "a\r\nb\r\n");
  EXPECT_EQ(PrintText("a\r\n", {}), "a\r\n");
  EXPECT_EQ(PrintText("body\r\n", {"To:   ALL", "Subj: Hi"}),
            "To:   ALL\r\nSubj: Hi\r\n\r\nbody\r\n");
  std::string longLine(600, 'y');
  EXPECT_EQ(PrintText(longLine, {}), longLine + "\r\n") << "whole, for the printer to wrap";
  EXPECT_EQ(PrintText("body", {"To:   ALL"}, false), "To:   ALL\r\n") << "the header alone";
  EXPECT_EQ(PrintText("body", {}, false), "\r\n") << "no header to print: one empty line";
}

// ---- the board's screens ----

class TextFiles : public StoreTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one starts from this mask and
  // these four conferences, whatever another test changed. The numbers 1, 10 and 12 share a first
  // digit, and Chat sorts before Main although its number is higher; the bulletin tests rely on
  // both.
  TextFiles() {
    W().Shared().settings.asciiMask.set("*.txt");
    Conferences({{"0", "Main"}, {"1", "Chat"}, {"10", "Sports"}, {"12", "GENERAL"}});
  }
};

// Each command runs twice: first with no file, when the box must name what is missing, then with
// the file written, when its text must fill the edit box. The file names mix upper and lower case,
// and one has no extension, so the lookup may depend on neither.
TEST_F(TextFiles, EachScreenShowsItsFileOrSaysItIsMissing) {
  struct Case {
    int command;
    const char* file;
    const char* missing;
  } cases[] = {
      {menu::kWelcome, "WELCOME.ANS", "No welcome file found!"},
      {menu::kNews, "news.txt", "No news file found!"},
      {menu::kNewFiles, "NewFiles.Dat", "No newfiles file found!"},
      {menu::kGoodbye, "GOODBYE", "No goodbye file found!"},
  };
  WriteFile(Work("CONTROL.DAT"), "My BBS\r\n");  // an INBOX stands in WORK
  // The scan sets inboxPresent from what it finds in WORK, so it has to follow the writing of
  // CONTROL.DAT. Without an inbox the welcome command stays silent, and the first message expected
  // below would not come.
  W().Parts().packets.ScanDirectories();
  for (const Case& c : cases) {
    // The host's script has to be filled before the command runs, because the command opens its
    // box before it returns.
    host.ExpectMessage(c.missing);
    W().Command(c.command);
    WriteFile(Work(c.file), std::string("Screen of ") + c.file + "\r\n");
    W().Command(c.command);
    EXPECT_EQ(W().Shared().edit.Text(), std::string("Screen of ") + c.file + "\r\n") << c.file;
  }
  EXPECT_TRUE(host.sounds.empty()) << "none of them plays a sound";
}

TEST_F(TextFiles, WelcomeIsQuietWithoutAnInbox) {
  W().Parts().packets.ScanDirectories();
  // An ASSERT, since with an inbox present the checks below would say nothing about the case
  // tested here.
  ASSERT_FALSE(W().Parts().packets.State().inboxPresent);
  // A known text goes in first, so that a command which cleared or replaced the contents of the
  // box would be noticed.
  W().Shared().edit.SetText("as it was");
  W().Command(menu::kWelcome);
  EXPECT_EQ(W().Shared().edit.Text(), "as it was");
  EXPECT_TRUE(host.messages.empty());
}

// The same two lines are stored with LF, CR LF and CR ends and must show as one and the same text
// with CR LF. An empty file is no error and does not count as missing: it shows as one empty line.
TEST_F(TextFiles, ScreensOfEveryLineEndShowAlikeInColour) {
  struct Case {
    const char* name;
    std::string bytes, shown;
  } cases[] = {
      {"lf", "@X0AWelcome\nto us\n", "@X0AWelcome\r\nto us\r\n"},
      {"crlf", "@X0AWelcome\r\nto us\r\n", "@X0AWelcome\r\nto us\r\n"},
      {"cr", "@X0AWelcome\rto us\r", "@X0AWelcome\r\nto us\r\n"},
      {"empty", "", "\r\n"},
  };
  for (const Case& c : cases) {
    WriteFile(Work("WELCOME.BBS"), c.bytes);
    W().Command(menu::kWelcome);
    EXPECT_EQ(W().Shared().edit.Text(), c.shown) << c.name;
    // The flag has to follow the file just shown. The empty row runs last, after three files with
    // an @X code, so it passes only if showing a screen without codes clears what the earlier ones
    // set.
    EXPECT_EQ(W().Parts().display.State().hasAtCodes, !c.bytes.empty()) << c.name;
  }
}

TEST_F(TextFiles, ABinaryFileShowsWithoutHarm) {
  std::string bytes;
  // As 37 is odd, it shares no factor with 256, so each run of 256 steps gives each byte value
  // once: 0, 37, 74 and so on, with 259 wrapping to 3. The 4096 bytes are 16 such runs, and NUL,
  // CR, LF and the codes above 127 are among them.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  WriteFile(Work("NEWS.EXE"), bytes);
  W().Command(menu::kNews);
  // What such a file looks like is left open; the test asks only that something is shown and that
  // the program is still running.
  EXPECT_GT(W().Shared().edit.Length(), 0);
  EXPECT_FALSE(W().Closed());
}

// A real new-files list runs to 750 KB: the edit box's limit is for typing, not for showing.
TEST_F(TextFiles, ALongNewFilesListShowsWhole) {
  std::string bytes;
  int lines = 0;
  // Whole lines are added until at least 768,000 bytes are reached, so the text ends with a CR LF
  // and not in the middle of a line.
  while (bytes.size() < 750 * 1024) {
    bytes += "FILE" + std::to_string(lines) + ".ZIP  123456  A file of the board's own\r\n";
    ++lines;
  }
  WriteFile(Work("NEWFILES.TXT"), bytes);
  W().Command(menu::kNewFiles);
  EXPECT_EQ(W().Shared().edit.Text(), bytes);
  // One more than the lines written, because the edit box counts the empty line after the last CR
  // LF.
  EXPECT_EQ(W().Shared().edit.LineCount(), lines + 1);
  // Shows that the text really is longer than the typing limit; if that limit were raised above
  // this size, the test would no longer prove what it is for.
  EXPECT_GT(W().Shared().edit.Length(), ui::EditControl::kUserLimit);
}

// A screen the user may not read is told; the message area keeps what it showed.
TEST_F(TextFiles, AnUnreadableScreenIsToldAndTheProgramGoesOn) {
  namespace fsys = std::filesystem;
  // Both directories are opened to other users, so that the child process can get as far as the
  // file. The refusal then comes from the mode of NEWS.TXT itself and not from a directory on the
  // way to it.
  fsys::permissions(Home(),
                    fsys::perms::owner_all | fsys::perms::others_read | fsys::perms::others_exec);
  fsys::permissions(Work(),
                    fsys::perms::owner_all | fsys::perms::others_read | fsys::perms::others_exec);
  WriteFile(Work("NEWS.TXT"), "only for the sysop\r\n");
  // The mode is narrowed only after the write, because owner_read alone would also keep an
  // ordinary owner from writing the file.
  fsys::permissions(Work("NEWS.TXT"), fsys::perms::owner_read);
  W().Shared().edit.SetText("my reply\r\n");
  std::string why;
  // The lambda runs in a child process, and what it changes in memory, host.messages included,
  // does not reach this one. It therefore packs what it saw into one string, which is compared
  // here in the parent.
  auto outcome = InChild(
      Unprivileged,
      [&] {
        host.answerAll = true;  // the boxes are read back from host.messages
        W().Command(menu::kNews);
        std::string told;
        for (const auto& m : host.messages) told += m.text + "|";
        // The string holds each message followed by a bar, then "running" or "closed", then the
        // text of the edit box, so a single comparison covers all three.
        return told + (W().Closed() ? "closed" : "running") + "|" + W().Shared().edit.Text();
      },
      why);
  // No outcome means that the child could not do its part, for instance where privileges cannot be
  // given up. The test is then skipped with the reason and not counted as failed.
  if (!outcome) GTEST_SKIP() << why;
  EXPECT_EQ(*outcome, "The file " + Work("NEWS.TXT") +
                          " could not be read:\r\nPermission denied|running|my reply\r\n");
}

// ---- bulletins ----

// Plays the bulletin dialog: the entries it lists, then the entry chosen (none: Cancel).
headless::ScriptedHost::DialogAction ChooseBulletin(std::vector<std::string>& listed, int choose) {
  // The list is captured by reference and filled only when the command shows the dialog, so the
  // caller's vector must live until that command has returned. Entries are appended, so a vector
  // used twice would hold both listings.
  return [&listed, choose](ui::Dialog& d) {
    auto& list = d.List(bulletins_dialog::kList);
    for (int i = 0; i < list.Count(); ++i) listed.push_back(list.TextCopy(i));
    if (choose < 0) {
      d.Command(ui::kDialogCancel);
      return;
    }
    list.Select(choose);
    d.Command(ui::kDialogOk);
  };
}

TEST_F(TextFiles, BulletinsAreListedByConferenceAndEachOpensItsOwn) {
  // The name of conference 1 (Chat) sorts before that of conference 0 (Main); 7 is not in
  // the packet; BLT-NEWS has no dot.
  WriteFile(Work("BLT-0.1"), "Main's first\r\n");
  WriteFile(Work("blt-1.1"), "Chat's first\r\n");
  WriteFile(Work("BLT-10.2"), "Sports' second\r\n");
  WriteFile(Work("BLT-7.1"), "Of a conference not here\r\n");
  WriteFile(Work("BLT-NEWS"), "Without its dot\r\n");
  WriteFile(Work("BLT12.3"), "Not matching the pattern\r\n");
  WriteFile(Work("BULLETIN.TXT"), "Not a bulletin\r\n");
  // The order is that of the texts shown, not of the conference numbers: "BLT-7.1" comes before
  // "BLT-NEWS" because 7 sorts before N, and Chat, Main and Sports follow. BLT12.3 and
  // BULLETIN.TXT do not start with "BLT-" and are not listed.
  const std::vector<std::string> expected{"BLT-7.1", "BLT-NEWS", "Chat - 1 - Bulletin 1",
                                          "Main - 0 - Bulletin 1", "Sports - 10 - Bulletin 2"};
  // Goes index by index with the entries above. Since the entries are sorted, the index chosen
  // must still lead to the right file: entry 2 is Chat's, although BLT-0.1 was written first.
  const std::vector<std::string> shown{"Of a conference not here\r\n", "Without its dot\r\n",
                                       "Chat's first\r\n", "Main's first\r\n",
                                       "Sports' second\r\n"};
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    // A new list for each pass, since the dialog is opened afresh each time and its entries are
    // appended to what the list holds.
    std::vector<std::string> listed;
    host.ExpectDialog("BULLETINS", ChooseBulletin(listed, i));
    W().Command(menu::kBulletins);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(W().Shared().edit.Text(), shown[static_cast<std::size_t>(i)]) << expected[i];
  }
  // The four board screens play nothing, but showing a bulletin ends with this sound.
  EXPECT_EQ(host.sounds.back(), "hum.wav");
}

TEST_F(TextFiles, BulletinsOfConferenceOneAndTenAreNotMixedUp) {
  // The fixture has already put in its four conferences. Numbers and names are cleared together,
  // because an index found in one list is used in the other.
  W().Shared().lists.conferenceNumbers.Clear();
  W().Shared().lists.conferenceNames.Clear();
  Conferences({{"10", "Sports"}, {"1", "Chat"}});  // 10 first, where a prefix finds it for 1
  WriteFile(Work("BLT-1.1"), "Chat\r\n");
  std::vector<std::string> listed;
  host.ExpectDialog("BULLETINS", ChooseBulletin(listed, 0));
  W().Command(menu::kBulletins);
  EXPECT_EQ(listed, std::vector<std::string>{"Chat - 1 - Bulletin 1"});
}

TEST_F(TextFiles, NoBulletinsSaysSoOverTheOpenDialog) {
  W().Shared().edit.SetText("as it was");
  host.ExpectDialog("BULLETINS", [](ui::Dialog& d) {
    // The lambda runs while the command below shows the dialog, so this count is taken after the
    // dialog has been filled.
    EXPECT_EQ(d.List(bulletins_dialog::kList).Count(), 0);
    d.Command(ui::kDialogOk);
  });
  // The script's order proves the box comes while the dialog is open, after SetUp.
  host.ExpectMessage("No bulletin files found!");
  W().Command(menu::kBulletins);
  EXPECT_EQ(W().Shared().edit.Text(), "as it was") << "OK with nothing listed shows nothing";
}

TEST_F(TextFiles, BulletinsCancelShowsNothingAndHelpHasItsLines) {
  WriteFile(Work("BLT-0.1"), "Main's first\r\n");
  W().Shared().edit.SetText("as it was");
  host.ExpectDialog("BULLETINS", [](ui::Dialog& d) {
    // Help must leave the dialog open, so that the user can read it and then go on choosing; only
    // the Cancel after it ends the dialog.
    d.Command(bulletins_dialog::kHelp);
    EXPECT_FALSE(d.Ended());
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kBulletins);
  EXPECT_EQ(W().Shared().edit.Text(), "as it was");
  // An ASSERT, because helpShown[0] is read next and does not exist in an empty list.
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(
      host.helpShown[0],
      (std::vector<std::string>{"If you setup your mail door to capture bulletins in your packet,",
                                "Wrenmail will list them here.", "", "",
                                "To view a bulletin, select it and click on OK."}));
}

// A bulletin with a 5,000-character line: the screen takes its first 255 characters, as
// every board screen, and the lines after it.
TEST_F(TextFiles, ABulletinWithAVeryLongLineShowsTheLinesAfterIt) {
  WriteFile(Work("BLT-0.1"), std::string(5000, 'x') + "\r\nnext\r\n");
  std::vector<std::string> listed;
  host.ExpectDialog("BULLETINS", ChooseBulletin(listed, 0));
  W().Command(menu::kBulletins);
  // The other 4,745 characters are dropped and do not run on as further lines; the line keeps its
  // CR LF, and "next" is still the second line.
  EXPECT_EQ(W().Shared().edit.Text(), std::string(255, 'x') + "\r\nnext\r\n");
}

// ---- Import and Export Ascii ----

class AsciiFiles : public TextFiles {
 protected:
  // The default name ends in .DOC while the fixture's mask is *.txt, so an import of it visibly
  // changes the mask.
  std::string Notes(std::string_view name = "NOTES.DOC") const { return Home(name); }
};

TEST_F(AsciiFiles, ImportInsertsAtTheCaretWithoutWrapping) {
  std::string longLine(300, 'w');
  // One file for two rules: the lone LF after "first" must become CR LF, and the line of more than
  // 300 characters must come in without a break.
  WriteFile(Notes(), "first\n" + longLine + " and more words past the margin\r\nlast\r\n");
  W().Shared().edit.SetText("before [selected] after");
  // "before " is 7 characters and "[selected]" is 10, so 7 to 17 covers just the bracketed word.
  // The import takes its place, and " after" follows the last line imported.
  W().Shared().edit.SetSelection(7, 17);
  host.ExpectFileOpen(Notes());
  W().Command(menu::kImportAscii);
  EXPECT_EQ(W().Shared().edit.Text(),
            "before first\r\n" + longLine + " and more words past the margin\r\nlast\r\n after");
  EXPECT_EQ(W().Shared().settings.asciiMask.view(), "*.DOC");
  ASSERT_EQ(host.fileDialogs.size(), 1u);
  EXPECT_EQ(host.fileDialogs[0].first, Home()) << "opens in the home dir";
  EXPECT_TRUE(host.sounds.empty());
}

TEST_F(AsciiFiles, ImportAndExportRoundTripAFileByteForByte) {
  // The line ends are already CR LF, so the import has nothing to convert. The last line has none,
  // and none may be added, unlike in printed text. The bytes from 0xB0 on must pass through
  // without being changed to another character set.
  std::string bytes = "@X0AColour\r\n\r\n" + std::string(400, 'L') + "\r\n\xB0\xB1\xB2 box\r\nend";
  WriteFile(Notes("IN.TXT"), bytes);
  host.ExpectFileOpen(Notes("IN.TXT"));
  W().Command(menu::kImportAscii);
  EXPECT_EQ(W().Shared().edit.Text(), bytes);
  host.ExpectFileSave(Notes("OUT.TXT"));
  W().Command(menu::kExportAscii);
  EXPECT_EQ(ReadFile(Notes("OUT.TXT")), bytes);
  EXPECT_EQ(W().Shared().settings.asciiMask.view(), "*.TXT") << "an export leaves the mask";
  // And again: nothing is added at each trip.
  W().Shared().edit.Clear();
  // The box was cleared first because an import adds to the text already there. On this trip
  // OUT.TXT is read and then written over with the same bytes.
  host.ExpectFileOpen(Notes("OUT.TXT"));
  W().Command(menu::kImportAscii);
  host.ExpectFileSave(Notes("OUT.TXT"));
  W().Command(menu::kExportAscii);
  EXPECT_EQ(ReadFile(Notes("OUT.TXT")), bytes);
}

TEST_F(AsciiFiles, ImportOfAnEmptyFileInsertsNothingAndCancelDoesNothing) {
  WriteFile(Notes("EMPTY"), "");
  W().Shared().edit.SetText("kept");
  host.ExpectFileOpen(Notes("EMPTY"));
  W().Command(menu::kImportAscii);
  EXPECT_EQ(W().Shared().edit.Text(), "kept");
  // The name has no dot, so the mask becomes a bare *. It follows the file chosen even when that
  // file had nothing to insert.
  EXPECT_EQ(W().Shared().settings.asciiMask.view(), "*");
  // An empty optional plays the user who cancels the file dialog. Neither command may then touch
  // the box or report an error.
  host.ExpectFileOpen(std::nullopt);
  host.ExpectFileSave(std::nullopt);
  W().Command(menu::kImportAscii);
  W().Command(menu::kExportAscii);
  EXPECT_EQ(W().Shared().edit.Text(), "kept");
}

// The name chosen is used whole, however long; the settings record keeps what fits.
TEST_F(AsciiFiles, ALongFileNameIsKeptWhole) {
  // The directory's 60 characters, a slash and the file's 64 make 125, even before the path of the
  // home directory is counted. The same path with .out added is used for the export.
  std::string dir = Home(std::string(60, 'd'));
  MakeDirs(dir);
  std::string path = dir + "/" + std::string(60, 'n') + ".txt";
  WriteFile(path, "far away\r\n");
  host.ExpectFileOpen(path);
  W().Command(menu::kImportAscii);
  EXPECT_EQ(W().Shared().edit.Text(), "far away\r\n");
  host.ExpectFileSave(path + ".out");
  W().Command(menu::kExportAscii);
  EXPECT_EQ(ReadFile(path + ".out"), "far away\r\n");
}

// A file step that fails is told with the file's name and why; the program and the reply
// in the edit box stay.
TEST_F(AsciiFiles, AFailedFileStepIsToldAndTheReplyStays) {
  // Four failures follow one another on the same window: a missing file, a directory chosen as a
  // file, a full disk and a missing directory. The reply is compared only at the end, so it has to
  // survive them all.
  W().Shared().edit.SetText("my reply\r\n");
  host.ExpectFileOpen(Notes("GONE.TXT"));
  host.ExpectMessage("The file " + Notes("GONE.TXT") +
                     " could not be read:\r\nNo such file or directory");
  W().Command(menu::kImportAscii);

  MakeDirs(Home("dir.txt"));
  host.ExpectFileOpen(Home("dir.txt"));
  // Only the start of the message is compared here, which leaves open the reason the system gives
  // for a directory.
  host.ExpectMessageContaining("The file " + Home("dir.txt") + " could not be read");
  W().Command(menu::kImportAscii);

  WriteFile(Notes("OLD.TXT"), "the old file\r\n");
  W().Shared().fs.SetWriteFault(DiskFullAfter(3));
  host.ExpectFileSave(Notes("OLD.TXT"));
  host.ExpectMessage("The file " + Notes("OLD.TXT") +
                     " could not be written:\r\nNo space left on device");
  W().Command(menu::kExportAscii);
  // The export may not empty or overwrite the old file before the new text has been written in
  // full; otherwise a full disk would cost the user both.
  EXPECT_EQ(ReadFile(Notes("OLD.TXT")), "the old file\r\n") << "the old file stays";
  // The fault is taken off so that the next failure comes from the missing directory alone. With
  // it still on, the loose check for "could not be written" would pass for the wrong reason.
  W().Shared().fs.SetWriteFault({});

  host.ExpectFileSave(Home("NO/SUCH/DIR/OUT.TXT"));
  host.ExpectMessageContaining("could not be written");
  W().Command(menu::kExportAscii);

  EXPECT_EQ(W().Shared().edit.Text(), "my reply\r\n");
  EXPECT_FALSE(W().Closed());
}

// Files the user may not read or write: told with the reason, the reply kept.
TEST_F(AsciiFiles, NoPermissionIsToldAndTheReplyStays) {
  namespace fsys = std::filesystem;
  // Other users may enter and list these directories but not write in them. The child can thus
  // reach secret.txt and locked, and is refused only at the step under test.
  const auto open = fsys::perms::owner_all | fsys::perms::group_read | fsys::perms::group_exec |
                    fsys::perms::others_read | fsys::perms::others_exec;
  fsys::permissions(Home(), open);
  MakeDirs(Home("locked"));
  fsys::permissions(Home("locked"), open);  // nobody may look, not write
  WriteFile(Home("secret.txt"), "not yours\r\n");
  fsys::permissions(Home("secret.txt"), fsys::perms::owner_read | fsys::perms::owner_write);
  W().Shared().edit.SetText("my reply\r\n");
  std::string why;
  auto outcome = InChild(
      Unprivileged,
      [&] {
        host.answerAll = true;  // the boxes are read back from host.messages
        // The file dialogs still need their script in the order they come, first the open and then
        // the save; answerAll is there for the message boxes.
        host.ExpectFileOpen(Home("secret.txt"));
        host.ExpectFileSave(Home("locked/out.txt"));
        W().Command(menu::kImportAscii);
        W().Command(menu::kExportAscii);
        std::string told;
        for (const auto& m : host.messages) told += m.text + "|";
        return told + (W().Closed() ? "closed" : "running") + "|" + W().Shared().edit.Text();
      },
      why);
  if (!outcome) GTEST_SKIP() << why;
  EXPECT_EQ(*outcome, "The file " + Home("secret.txt") +
                          " could not be read:\r\nPermission denied|The file " +
                          Home("locked/out.txt") +
                          " could not be written:\r\nPermission denied|running|my reply\r\n");
  // Checked in the parent, since both processes see the same disk: a refused export leaves no
  // empty file behind.
  EXPECT_FALSE(FileExists(Home("locked/out.txt")));
}

// ---- Print Buffer ----

class Print : public TextFiles {
 protected:
  // Plays the PRINT dialog: header or not, copies, printer, then OK.
  static headless::ScriptedHost::DialogAction Choose(bool header, const char* copies,
                                                     int printer = 0, bool database = false) {
    // The arguments are captured by value because the lambda runs after Choose has returned. For
    // the copies that is only the pointer, so callers pass string literals. The body's check box
    // is not touched and keeps its preset state, which is checked.
    return [=](ui::Dialog& d) {
      d.Button(pd::kHeader).SetChecked(header);
      d.Button(pd::kDatabase).SetChecked(database);
      d.Text(pd::kCopies).SetText(copies);
      d.List(pd::kPrinter).Select(printer);
      d.Command(ui::kDialogOk);
    };
  }
  // This box follows a job the spooler has taken, so a test that prints expects it after the
  // dialog, and one whose job fails does not.
  static constexpr const char* kHint = "Point to Print Manager icon with mouse.";
};

TEST_F(Print, TheBoxGoesToTheSpoolerWithItsCopiesAndPrinter) {
  host.printers = {"Office", "Cellar"};
  std::string longLine(300, 'p');
  W().Shared().edit.SetText("Dear Mary,\r\n" + longLine);
  W().Shared().fs.ChangeDir(Work());  // whatever is current, print.txt goes to the home directory
  // Printer index 1 is Cellar in the list above, and the copies typed as "2" must reach the job as
  // the number 2.
  host.ExpectDialog("PRINT", Choose(false, "2", 1, true));
  host.ExpectMessage(kHint);
  W().Command(menu::kPrintBuffer);
  ASSERT_EQ(host.spooled.size(), 1u);
  EXPECT_EQ(host.spooled[0].path, Home("print.txt"));
  EXPECT_EQ(host.spooled[0].title, "Wrenmail");
  EXPECT_EQ(host.spooled[0].copies, 2);
  EXPECT_EQ(host.spooled[0].destination, "Cellar");
  // Entire DataBase checked still prints the edit box alone, wrapped at 80 columns as the
  // colour view wraps it; with Wrap Long Lines off, each line whole as the box holds it.
  const std::string p80(80, 'p');
  // 300 characters at 80 a line make three full lines and a rest of 60. The box has no final line
  // end, yet the printed text gets one.
  EXPECT_EQ(host.spooledText[0], "Dear Mary,\r\n" + p80 + "\r\n" + p80 + "\r\n" + p80 + "\r\n" +
                                     std::string(60, 'p') + "\r\n");
  EXPECT_TRUE(host.sounds.empty());
  // The command switches wrapping off for the second job, whose text is added to the host's list
  // at index 1 while the first stays at 0.
  W().Command(menu::kWrapLines);
  host.ExpectDialog("PRINT", Choose(false, "1"));
  host.ExpectMessage(kHint);
  W().Command(menu::kPrintBuffer);
  ASSERT_EQ(host.spooledText.size(), 2u);
  EXPECT_EQ(host.spooledText[1], "Dear Mary,\r\n" + longLine + "\r\n");
}

TEST_F(Print, TheHeaderIsPrintedWhenAsked) {
  TestMessage m;
  m.from = "MARY SMITH";
  m.to = "JOHN DOE";
  m.subject = "Bikes";
  m.conference = 1;
  m.lines = {"Do you ride?"};
  LoadInbox(MessageFile({m}));
  // The header is that of the message on show, so the inbox has to be loaded and a message shown
  // before printing.
  Show(1);
  host.ExpectDialog("PRINT", Choose(true, "1"));
  host.ExpectMessage(kHint);
  W().Command(menu::kPrintBuffer);
  ASSERT_EQ(host.spooledText.size(), 1u);
  const std::string& text = host.spooledText[0];
  // Searched for and not compared from the start, because other header lines, such as the date,
  // come before these three.
  EXPECT_NE(text.find("From: MARY SMITH\r\nTo:   JOHN DOE\r\nSubj: Bikes\r\n"), std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("\r\n\r\nDo you ride?\r\n")) << text;
}

TEST_F(Print, TheHeaderAloneWhenTheBodyIsNotWantedAndNothingIsNoChoice) {
  TestMessage m;
  m.from = "MARY SMITH";
  m.lines = {"Do you ride?"};
  LoadInbox(MessageFile({m}));
  Show(1);
  host.ExpectDialog("PRINT", [](ui::Dialog& d) {
    // The header starts unchecked, so without the body nothing is left to print. OK must then say
    // so and keep the dialog open, and a second OK with the header checked goes through. The two
    // boxes are expected in that order, the complaint first and the hint after the job.
    d.Button(pd::kBody).SetChecked(false);
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended()) << "neither header nor body";
    d.Button(pd::kHeader).SetChecked(true);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Check Print Message Header or Print Message Body to print.");
  host.ExpectMessage(kHint);
  W().Command(menu::kPrintBuffer);
  ASSERT_EQ(host.spooledText.size(), 1u);
  EXPECT_TRUE(host.spooledText[0].starts_with("Date: ")) << host.spooledText[0];
  EXPECT_EQ(host.spooledText[0].find("Do you ride?"), std::string::npos);
}

TEST_F(Print, AnEmptyBoxPrintsOneEmptyLineOnTheDefaultPrinter) {
  // Without a printer to list there is nothing to select. The job must still go out, with the
  // preset single copy and no destination named.
  host.printers = {};
  host.ExpectDialog("PRINT", [](ui::Dialog& d) {
    EXPECT_EQ(d.List(pd::kPrinter).Count(), 0);
    EXPECT_EQ(d.Text(pd::kCopies).Text(), "1");
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage(kHint);
  W().Command(menu::kPrintBuffer);
  ASSERT_EQ(host.spooled.size(), 1u);
  EXPECT_EQ(host.spooled[0].destination, "");
  EXPECT_EQ(host.spooledText[0], "\r\n");
}

TEST_F(Print, AJobTheSpoolerRefusesIsReportedNotTakenAsPrinted) {
  // Stands in for the spooler's answer. The reason it gives must appear word for word under the
  // program's own first line, and the usual hint is not expected, as nothing was printed.
  host.onSpool = [](const ui::PrintJob&) {
    return ui::PrintResult{false, 0, "Destination \"Office\" is not accepting jobs."};
  };
  W().Shared().edit.SetText("text");
  host.ExpectDialog("PRINT", Choose(false, "1"));
  host.ExpectMessage("The text was not printed:\r\nDestination \"Office\" is not accepting jobs.");
  W().Command(menu::kPrintBuffer);
  EXPECT_EQ(W().Shared().edit.Text(), "text");
}

TEST_F(Print, CancelPrintsNothingAndBadCopiesKeepTheDialogOpen) {
  host.ExpectDialog("PRINT", headless::PressCancel());
  W().Command(menu::kPrintBuffer);
  host.ExpectDialog("PRINT", [](ui::Dialog& d) {
    // 0 and 100 lie just outside the range of 1 to 99. "2x" starts with a good number, so the
    // whole field has to be a number and not just its beginning.
    for (const char* bad : {"0", "100", "two", "", "2x", "-1"}) {
      d.Text(pd::kCopies).SetText(bad);
      d.Command(ui::kDialogOk);
      EXPECT_FALSE(d.Ended()) << bad;
    }
    d.Command(pd::kHelp);
    d.Command(ui::kDialogCancel);
  });
  // One box for each of the six bad entries above; the count has to change with that list.
  for (int i = 0; i < 6; ++i) host.ExpectMessage("Copies must be a number from 1 to 99.");
  W().Command(menu::kPrintBuffer);
  EXPECT_TRUE(host.spooled.empty());
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0].size(), 5u);
}

TEST_F(Print, AFailedWriteOfPrintTxtIsToldAndNothingIsSpooled) {
  W().Shared().edit.SetText("my reply");
  // The write of print.txt fails, and as the job would hand over the path of that file, the
  // command has to stop before it reaches the spooler.
  W().Shared().fs.SetWriteFault(DiskFullAfter(0));
  host.ExpectDialog("PRINT", Choose(false, "1"));
  host.ExpectMessage("The file " + Home("print.txt") +
                     " could not be written:\r\nNo space left on device");
  W().Command(menu::kPrintBuffer);
  EXPECT_TRUE(host.spooled.empty());
  EXPECT_EQ(W().Shared().edit.Text(), "my reply");
  EXPECT_FALSE(W().Closed());
}

}  // namespace
}  // namespace wm::testing
