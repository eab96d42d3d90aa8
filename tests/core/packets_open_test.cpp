// Opening a packet: the packet manager, the Packet Info dialog and Open QWK from the pick
// to the first message shown, with the real unarchiver on packets made here and on packets
// made by other software.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "packets/packet_dialogs.h"
#include "packets/qwk.h"
#include "packets/unpack_check.h"
#include "support/archives.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace pm = packet_manager;
using headless::PressButton;
using headless::PressCancel;
using headless::PressOk;

// Scripts that let the unarchiver start also expect this box.
// UnarchiverThatCannotStartIsReportedAndNothingChanges does not, because the box comes up only
// after a start that worked.
const char* const kUnpackWait = "When PKUnzip finishes click on OK";

// timegm reads the fields as UTC, so the result does not depend on the machine's time zone. struct
// tm counts years from 1900 and months from 0: Utc(1994, 6, 5, 9, 7) fills in year 94 and month 5.
std::time_t Utc(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return ::timegm(&tm);
}

// Sets the access and modification times alike. A failed ASSERT leaves just this helper, not the
// test that called it, so the caller runs on with the failure recorded.
void Stamp(const std::string& path, std::time_t when) {
  struct utimbuf t {
    when, when
  };
  ASSERT_EQ(::utime(path.c_str(), &t), 0) << path;
}

// Copies the entries in list order, so one comparison checks count, order and text together.
std::vector<std::string> Texts(const ui::ListControl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.TextCopy(i));
  return out;
}

// Gives a test its own home with the WORK, QWK and BACKUPS directories beneath it. A test first
// queues what the user will do on the scripted host, then starts a command. The queued actions run
// inside that call, so an expectation added after the call comes too late.
class PacketTest : public WindowTest {
 protected:
  // The home directory is set first, so that the default paths and the directories made from them
  // fall under the test's home. The Inbox kind and MESSAGES.DAT are the database the tests start
  // from.
  PacketTest() {
    ::tzset();
    W().Shared().settings.homeDir.set(Home());
    W().Parts().packets.SetDefaultPaths();
    W().Parts().packets.MakeWorkDirectories();
    W().Shared().settings.SetKind(DatabaseKind::Inbox);
    W().Shared().settings.databaseFile.set("MESSAGES.DAT");
    host.ConfirmLoads();
  }
  // Without a name this is the directory itself with no slash at the end, the form the tests
  // compare with paths handed back by the program.
  std::string Work(std::string_view name = {}) const {
    return name.empty() ? Home("WORK") : Home("WORK") + "/" + std::string(name);
  }
  std::string Qwk(std::string_view name = {}) const {
    return name.empty() ? Home("QWK") : Home("QWK") + "/" + std::string(name);
  }
  // The content is a run of 'P' bytes and no archive, so such a file suits tests that list, move
  // or delete packets but not those that unpack one. With the default time an entry reads
  // "6-05-1994 : 9:07".
  void Packet(const std::string& name, std::size_t size = 100,
              std::time_t when = Utc(1994, 6, 5, 9, 7)) {
    WriteFile(Qwk(name), std::string(size, 'P'));
    // The stamp has to follow the write, because writing sets the modification time to now.
    Stamp(Qwk(name), when);
  }
  // The packet manager comes next, the user's part played by the action.
  void ExpectManager(headless::ScriptedHost::DialogAction action) {
    host.ExpectDialog("PACKET", std::move(action));
  }
  // Runs the real unarchiver for every program started; it is waited for only once the
  // program asks, so an OK given while it still writes is played as the user gives it.
  // A delay holds it back before it starts, as a slow disk would.
  bool UseRealUnarchiver(int delayMs = 0) {
#ifdef WRENMAIL_PKUNZIP
    // The lambda outlives this call, so it takes delayMs by copy. It puts the path of the built
    // command where the program's own command text would be and keeps the launch's arguments in
    // order. It returns while the child is still running; the pipe will carry the child's error
    // output.
    host.onStartProgram = [this, delayMs](const ui::ProgramLaunch& launch) {
      std::vector<std::string> args = {WRENMAIL_PKUNZIP};
      args.insert(args.end(), launch.extraArguments.begin(), launch.extraArguments.end());
      int err[2];
      // Returning false tells the program that the unarchiver did not start.
      if (::pipe(err) != 0) return false;
      running_ = ::fork();
      if (running_ == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        // usleep counts microseconds: a delay of 300 becomes 300000.
        if (delayMs > 0) ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        // execv wants writable pointers with a null at the end. They point into args, which stays
        // alive in the child until the new program takes its place.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The directory must change before the start, because a listed packet is passed as a bare
        // name such as MYBBS.QWK. A relative command path would be looked up from there as well.
        // If either call fails, the child leaves through _exit, which skips the exit handlers and
        // buffered output it inherited from the test, and 127 arrives as the exit status.
        if (::chdir(launch.workingDirectory.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      ::close(err[1]);
      // With the parent's copy of the write end closed, the read in onProgramEnd reaches end of
      // file once the child has ended. An open copy here would make that read wait forever.
      stderr_ = err[0];
      // fork gives -1 when it fails, which also counts as a program that did not start.
      return running_ > 0;
    };
    // Collects the result of the child started above: first its error output up to end of file,
    // then its exit status.
    host.onProgramEnd = [this](const ui::ProgramLaunch&) {
      std::string said;
      char buffer[4096];
      // The pipe is emptied before waitpid. In the other order a child that writes more than the
      // pipe holds would block on its write while the test waits for it to end.
      for (ssize_t n; (n = ::read(stderr_, buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
      ::close(stderr_);
      int status = 0;
      ::waitpid(running_, &status, 0);
      while (!said.empty() && said.back() == '\n') said.pop_back();
      // The reason is the last line of the error output. For "a\nb" rfind gives 1 and the text
      // from 2 on is "b"; with no line break rfind gives npos, npos + 1 wraps to 0 and the whole
      // text is taken. A child ended by a signal has no exit status and is given as -1, which
      // JudgeUnpack words as "it was stopped".
      return ui::ProgramEnd{true, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                            said.substr(said.rfind('\n') + 1)};
    };
    return true;
#else
    // Without the built command the host's hooks stay unset, and the callers skip their test.
    return false;
#endif
  }
  // One pid and one descriptor mean one child at a time: a second start before onProgramEnd has
  // run would overwrite both, and the first child could no longer be read or waited for.
  pid_t running_ = -1;
  int stderr_ = -1;
};

// ---- the packet manager ----

class PacketManager : public PacketTest {};

// The dialog is built but not run, so this checks what the constructor alone sets up. The list has
// to be found among the extra controls, with its place given in pixels.
TEST_F(PacketManager, ListBoxIsMadeByTheDialogAtItsPixelPlace) {
  PacketDialog d(W().Parts().packets);
  auto& list = d.PacketList();
  EXPECT_EQ(list.Id(), pm::kPackets);
  EXPECT_EQ(list.Geometry(), (ui::Rect{14, 32, 546, 112}));
  // Other tests select packets by index, which works only because the list sorts its entries by
  // name.
  EXPECT_TRUE(list.Sorted());
  ASSERT_EQ(d.ExtraControls().size(), 1u);
  EXPECT_TRUE(d.ExtraControls()[0].style & ui::style::kVScroll);
  EXPECT_EQ(d.Resource().caption, "BBS Packet Manager");
  EXPECT_FALSE(d.List(107).Visible());
}

// Pins the entry format: month and hour without a leading zero, day and minute with two digits,
// then the size in bytes. Midnight on 1 January 2000 therefore reads "1-01-2000 : 0:00".
TEST_F(PacketManager, EntryShowsNameStampAndSize) {
  struct Case {
    const char* name;
    std::time_t when;
    const char* entry;
  } cases[] = {
      {"month-and-hour-without-zero", Utc(1994, 6, 5, 9, 7),
       "MYBBS.QWK : 6-05-1994 : 9:07 > 123456"},
      {"two-digit-month-and-hour", Utc(2003, 12, 25, 23, 59),
       "MYBBS.QWK : 12-25-2003 : 23:59 > 123456"},
      {"midnight", Utc(2000, 1, 1, 0, 0), "MYBBS.QWK : 1-01-2000 : 0:00 > 123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is written again for each case, so the list keeps one entry and the found
    // count stays 1.
    Packet("MYBBS.QWK", 123456, c.when);
    ExpectManager([&](ui::Dialog& d) {
      EXPECT_EQ(Texts(d.List(pm::kPackets)), std::vector<std::string>{c.entry});
      // The first entry is selected on opening, which is why later tests can press OK without
      // choosing one.
      EXPECT_EQ(d.List(pm::kPackets).Selection(), 0);
      EXPECT_EQ(d.Text(pm::kFound).Text(), "QWK Packets Found: 1");
      d.Command(ui::kDialogCancel);
    });
    W().Parts().packets.RunPacketManager();
  }
}

// An extension counts when it has three characters with a W in the middle, in either case: .QWK,
// .qw1 and .Qwk are listed, .ZIP and .REP are not.
TEST_F(PacketManager, FindsEveryQwkStyleExtensionInAnyCase) {
  for (const char* name : {"B.QWK", "a.qw1", "C.ZIP", "D.REP", "e.Qwk"}) Packet(name);
  MakeDirs(Qwk("F.QWK"));  // a directory is no packet
  ExpectManager([&](ui::Dialog& d) {
    auto texts = Texts(d.List(pm::kPackets));
    ASSERT_EQ(texts.size(), 3u);
    // The order shows that sorting ignores case. By byte value "B.QWK" would come before "a.qw1",
    // since capitals have the lower codes.
    EXPECT_EQ(texts[0].substr(0, 5), "a.qw1");
    EXPECT_EQ(texts[1].substr(0, 5), "B.QWK");
    EXPECT_EQ(texts[2].substr(0, 5), "e.Qwk");
    EXPECT_EQ(d.Text(pm::kFound).Text(), "QWK Packets Found: 3");
    d.Command(ui::kDialogCancel);
  });
  EXPECT_FALSE(W().Parts().packets.RunPacketManager());
}

// With nothing to select the selection is -1, and OK then gives the same empty result as Cancel.
TEST_F(PacketManager, EmptyDirectoryListsNothingAndOkPicksNothing) {
  ExpectManager([&](ui::Dialog& d) {
    EXPECT_EQ(d.List(pm::kPackets).Count(), 0);
    EXPECT_EQ(d.List(pm::kPackets).Selection(), -1);
    EXPECT_EQ(d.Text(pm::kFound).Text(), "QWK Packets Found: 0");
    d.Command(ui::kDialogOk);
  });
  EXPECT_FALSE(W().Parts().packets.RunPacketManager());
}

// Index 1 is "MY BBS.QWK" in sorted order. For a listed packet the name comes back without its
// directory, which is handed over separately and has also become the current directory.
TEST_F(PacketManager, OkPicksTheSelectedPacketsName) {
  Packet("A.QWK");
  Packet("MY BBS.QWK");  // a Linux name may hold a blank
  ExpectManager([&](ui::Dialog& d) {
    d.List(pm::kPackets).Select(1);
    d.Command(ui::kDialogOk);
  });
  std::optional<ChosenPacket> chosen = W().Parts().packets.RunPacketManager();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "MY BBS.QWK");
  EXPECT_EQ(chosen->directory, Qwk());
  EXPECT_EQ(W().Shared().fs.CurrentDir(), Qwk());
}

// After a delete the selection moves to the entry above, or stays at 0 when the first one went:
// deleting 2 selects 1, deleting 1 selects 0, deleting 0 selects the new 0.
TEST_F(PacketManager, DeleteRemovesTheFileAndSelectsTheEntryAbove) {
  struct Case {
    const char* name;
    int deleted;
    std::vector<std::string> left;
    int selected;
  } cases[] = {
      {"first-selects-new-first", 0, {"B.QWK", "C.QWK"}, 0},
      {"middle-selects-above", 1, {"A.QWK", "C.QWK"}, 0},
      {"last-selects-above", 2, {"A.QWK", "B.QWK"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"A.QWK", "B.QWK", "C.QWK"}) Packet(name);
    ExpectManager([&](ui::Dialog& d) {
      auto& list = d.List(pm::kPackets);
      list.Select(c.deleted);
      d.Command(pm::kDelete);
      ASSERT_EQ(list.Count(), 2);
      EXPECT_EQ(list.Text(0).substr(0, 5), c.left[0]);
      EXPECT_EQ(list.Text(1).substr(0, 5), c.left[1]);
      EXPECT_EQ(list.Selection(), c.selected);
      EXPECT_EQ(d.Text(pm::kFound).Text(), "QWK Packets Found: 3");  // not recounted
      d.Command(ui::kDialogCancel);
    });
    // The question is asked while the dialog's action runs, inside RunPacketManager, so the answer
    // is queued before that call although it stands below the action.
    host.ExpectMessage("Delete selected packet?", ui::Answer::Yes);
    W().Parts().packets.RunPacketManager();
    EXPECT_EQ(ListDir(Qwk()), c.left);
    for (const auto& name : c.left) std::filesystem::remove(Qwk(name));
  }
}

// The two answers are used in the order they are queued: the first Delete meets No and changes
// nothing, the second meets Yes and removes the file and its entry.
TEST_F(PacketManager, DeletingTheOnlyEntryLeavesAnEmptyListAndNoKeepsIt) {
  Packet("A.QWK");
  ExpectManager([&](ui::Dialog& d) {
    d.Command(pm::kDelete);
    EXPECT_EQ(d.List(pm::kPackets).Count(), 1);
    EXPECT_TRUE(FileExists(Qwk("A.QWK")));
    d.Command(pm::kDelete);
    EXPECT_EQ(d.List(pm::kPackets).Count(), 0);
    EXPECT_EQ(d.List(pm::kPackets).Selection(), -1);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Delete selected packet?", ui::Answer::No);
  host.ExpectMessage("Delete selected packet?", ui::Answer::Yes);
  std::optional<ChosenPacket> chosen = W().Parts().packets.RunPacketManager();
  EXPECT_FALSE(FileExists(Qwk("A.QWK")));
  // Accepts either no choice at all or a choice with an empty name. Both mean that no packet was
  // picked.
  EXPECT_EQ(chosen ? chosen->name : "", "");
}

// The two sizes differ so that the file found in BACKUPS can be told by its 20 bytes to be B.QWK.
// The selection follows the same rule as after a delete.
TEST_F(PacketManager, BackupMovesThePacketToTheBackups) {
  Packet("A.QWK", 10);
  Packet("B.QWK", 20);
  ExpectManager([&](ui::Dialog& d) {
    d.List(pm::kPackets).Select(1);
    d.Command(pm::kBackup);
    EXPECT_EQ(Texts(d.List(pm::kPackets)),
              std::vector<std::string>{"A.QWK : 6-05-1994 : 9:07 > 10"});
    EXPECT_EQ(d.List(pm::kPackets).Selection(), 0);
    d.Command(ui::kDialogCancel);
  });
  host.ExpectMessage("Move selected packet to backup directory?", ui::Answer::Yes);
  W().Parts().packets.RunPacketManager();
  EXPECT_EQ(ListDir(Qwk()), std::vector<std::string>{"A.QWK"});
  EXPECT_EQ(ReadFile(Home("BACKUPS/B.QWK")), std::string(20, 'P'));
}

// A browsed packet lies outside the QWK directory and is listed by its full path. Delete and
// Backup still ask their questions, but even a Yes leaves both the file and its entry in place.
TEST_F(PacketManager, BrowseAddsAFullPathThatDeleteAndBackupLeaveAlone) {
  Packet("A.QWK");
  std::string other = Home("DL") + "/OTHER.QWK";
  MakeDirs(Home("DL"));
  WriteFile(other, "packet");
  ExpectManager([&](ui::Dialog& d) {
    auto& list = d.List(pm::kPackets);
    d.Command(pm::kBrowse);
    d.Command(pm::kBrowse);
    // Browse leaves its file pattern in the shared asciiFile setting.
    EXPECT_EQ(W().Shared().settings.asciiFile.str(), "*.?W?");
    ASSERT_EQ(list.Count(), 2);
    // Whether the path sorts before or after "A.QWK" depends on where the test's home lies, so the
    // entry is looked up instead of taken by a fixed index.
    int browsed = list.FindPrefix(other);
    ASSERT_GE(browsed, 0);
    EXPECT_NE(list.Selection(), browsed);  // added, not selected
    EXPECT_EQ(d.Text(pm::kFound).Text(), "QWK Packets Found: 1");
    list.Select(browsed);
    d.Command(pm::kDelete);
    d.Command(pm::kBackup);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Selection(), list.FindPrefix(other));
    d.Command(ui::kDialogOk);
  });
  host.ExpectFileOpen(other);
  host.ExpectFileOpen(std::nullopt);  // Cancel adds nothing
  // Both questions get Yes, so that the full path, and not the user's answer, is what keeps the
  // file.
  host.ExpectMessage("Delete selected packet?", ui::Answer::Yes);
  host.ExpectMessage("Move selected packet to backup directory?", ui::Answer::Yes);
  std::optional<ChosenPacket> chosen = W().Parts().packets.RunPacketManager();
  ASSERT_TRUE(chosen);
  // For a browsed packet the name is the full path, where a listed packet gives a bare file name.
  EXPECT_EQ(chosen->name, other);
  EXPECT_TRUE(FileExists(other));
  EXPECT_TRUE(ListDir(Home("BACKUPS")).empty());
}

TEST_F(PacketManager, HelpShowsItsFiveLines) {
  ExpectManager([&](ui::Dialog& d) {
    d.Command(pm::kHelp);
    d.Command(ui::kDialogCancel);
  });
  W().Parts().packets.RunPacketManager();
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0],
            (std::vector<std::string>{
                "This dialog lets you manage and open new packets in one step.",
                "To open a new packet, select from the list and then click OK.",
                "To locate a packet in another directory or drive, use Browse.",
                "You can also move a packet to the backups directory, or delete it.",
                "To avoid loading a new packet, click on Cancel."}));
}

// ---- Packet Info ----

TEST_F(PacketTest, PacketInfoShowsTheNineControlTexts) {
  auto& c = W().Shared().settings.controlInfo;
  const char* texts[] = {"My BBS", "Town",     "555-1234", "SYSOP", "1,MYBBS",
                         "today",  "JOHN DOE", "12",       "3"};
  // Both arrays follow the numbers of the dialog's controls: entry k belongs to control 701 + k.
  // The packet ID, k = 4, is thus read at 705, and the message count, k = 7, at 708. A field added
  // or moved must change in both arrays.
  InfoText* fields[] = {&c.bbsName,  &c.location, &c.dataNumber, &c.sysOpName,  &c.packetId,
                        &c.creation, &c.userName, &c.messages,   &c.conferences};
  for (int k = 0; k < 9; ++k) fields[k]->set(texts[k]);
  host.ExpectDialog("INFO", [&](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Mail Packet Info");
    for (int k = 0; k < 9; ++k) EXPECT_EQ(d.Text(701 + k).Text(), texts[k]) << 701 + k;
    d.Command(ui::kDialogOk);
  });
  // Going through the command, not ShowPacketInfo directly, also covers the sound that comes with
  // it.
  W().Command(250);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"fatman.wav"});
  EXPECT_EQ(host.dialogs, std::vector<std::string>{"INFO"});
}

TEST_F(PacketTest, PacketInfoBeforeAnyPacketIsEmpty) {
  host.ExpectDialog("INFO", [&](ui::Dialog& d) {
    for (int id = 701; id <= 709; ++id) EXPECT_EQ(d.Text(id).Text(), "") << id;
    d.Command(ui::kDialogOk);
  });
  W().Parts().packets.ShowPacketInfo();
}

// ---- Open QWK ----

class OpenQwk : public PacketTest {
 protected:
  // A packet made here: CONTROL.DAT and MESSAGES.DAT in a ZIP archive.
  void MakePacket(const std::string& path, const TestControl& control,
                  const std::vector<TestMessage>& messages) {
    WriteZip(path, {{"CONTROL.DAT", ControlDat(control)}, {"MESSAGES.DAT", MessageFile(messages)}});
  }
  // The first message is to the user, which is what makes the Personal view open on it. The second
  // is to ALL in conference 5, a number TwoConferences lists, and the third is between two other
  // people.
  static std::vector<TestMessage> ThreeMessages() {
    TestMessage toMe, toAll, other;
    toMe.to = "JOHN DOE";
    toMe.from = "SYSOP";
    toMe.subject = "Your account";
    toAll.to = "ALL";
    toAll.from = "MARY";
    toAll.subject = "Meeting";
    toAll.conference = 5;
    other.to = "BOB";
    other.from = "ALICE";
    other.subject = "Lunch";
    return {toMe, toAll, other};
  }
  // The numbers 0 and 5 leave a gap, so a conference's number cannot be mistaken for its place in
  // the list.
  static TestControl TwoConferences() {
    TestControl c;
    c.conferences = {{"0", "Main"}, {"5", "Local"}};
    return c;
  }
  // The script of a packet picked by OK, unpacked, and its information shown.
  void ExpectOpen(int entry, headless::ScriptedHost::DialogAction info = PressOk()) {
    // The entry is captured by value because the action runs after ExpectOpen has returned.
    host.ExpectDialog("PACKET", [entry](ui::Dialog& d) {
      d.List(pm::kPackets).Select(entry);
      d.Command(ui::kDialogOk);
    });
    host.ExpectMessage(kUnpackWait);
    host.ExpectDialog("INFO", std::move(info));
  }
  // Header fields are padded at the end, so the padding is cut before comparing.
  std::string Shown(const HeaderText& field) { return TrimRight(field.view()); }
};

TEST_F(OpenQwk, CancelChangesNothing) {
  Packet("A.QWK");
  host.ExpectDialog("PACKET", PressCancel());
  W().Command(101);
  EXPECT_TRUE(host.programs.empty());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.dialogs, std::vector<std::string>{"PACKET"});
}

// An empty choice has to end the command as Cancel does: no unarchiver is started and no message
// appears.
TEST_F(OpenQwk, OkOnAnEmptyListChangesNothing) {
  host.ExpectDialog("PACKET", PressOk());
  W().Command(101);
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(host.dialogs, std::vector<std::string>{"PACKET"});
}

// Follows one packet through the whole path: picked in the manager, unpacked into WORK by the
// child process, its control data shown in the info dialog, then its messages loaded and the first
// one displayed.
TEST_F(OpenQwk, UnpacksLoadsAndShowsThePacket) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  MakePacket(Qwk("MYBBS.QWK"), TwoConferences(), ThreeMessages());
  ExpectOpen(0, [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(701).Text(), "My Test BBS");
    EXPECT_EQ(d.Text(705).Text(), "1,MYBBS");
    EXPECT_EQ(d.Text(708).Text(), "3");  // the count of the load
    EXPECT_EQ(d.Text(709).Text(), "2");  // conferences 0 and 1
    d.Command(ui::kDialogOk);
  });
  W().Command(101);

  ASSERT_EQ(host.programs.size(), 1u);
  const auto& launch = host.programs[0];
  EXPECT_EQ(launch.commandText, "PKUNZIP");
  // The packet goes by its bare name, which resolves because the working directory is QWK. The
  // second argument is the directory to unpack into.
  EXPECT_EQ(launch.extraArguments, (std::vector<std::string>{"MYBBS.QWK", Home("WORK")}));
  EXPECT_EQ(launch.workingDirectory, Qwk());
  EXPECT_TRUE(launch.minimised);
  // PARUSE appears between the two scripted dialogs although ExpectOpen queues nothing for it.
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"PACKET", "PARUSE", "INFO"}));
  EXPECT_EQ(host.sounds.front(), "fatman.wav");

  EXPECT_TRUE(FileExists(Qwk("MYBBS.QWK")));  // the packet stays where it was
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Inbox);
  EXPECT_EQ(W().Shared().settings.databaseFile.str(), "MESSAGES.DAT");
  // Both names come from the packet ID after its comma, "1,MYBBS", and not from the packet's file
  // name: A.QWK with the same ID also gives MYBBS.MSG.
  EXPECT_EQ(W().Parts().packets.State().outboxName, "MYBBS.MSG");
  EXPECT_EQ(W().Parts().packets.State().repName, "MYBBS.REP");
  EXPECT_EQ(Texts(W().Shared().lists.conferenceNames),
            (std::vector<std::string>{"Main - 0", "Local - 5"}));
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 3);
  // The message to the user is shown first.
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
  EXPECT_EQ(Shown(W().Shared().settings.currentHeader.from), "SYSOP");
  EXPECT_EQ(Shown(W().Shared().settings.currentHeader.subject), "Your account");
}

// The OK of the waiting box comes at once; the INBOX is read only once the unarchiver has
// ended, so it is read whole.
TEST_F(OpenQwk, OkGivenWhileTheUnarchiverStillRunsWaitsForTheWholeInbox) {
  // The unarchiver sleeps 300 ms before it starts, while the scripted OK comes at once, so
  // MESSAGES.DAT cannot be in WORK yet when the OK is given.
  if (!UseRealUnarchiver(300)) GTEST_SKIP() << "the pkunzip command is not built";
  MakePacket(Qwk("MYBBS.QWK"), TwoConferences(), std::vector<TestMessage>(500, TestMessage{}));
  ExpectOpen(0);
  W().Command(101);
  // Reading before the child has ended would find no messages or fewer than 500.
  EXPECT_EQ(W().Parts().store.State().messageCount, 500);
}

// WORK holds one packet: after a first board's packet with its screens, DOOR.ID, HEADERS.DAT
// and indexes, a second board's packet leaves none of them; the OUTBOX and the replies'
// records stay, and files an earlier version left in WORK go to BACKUPS.
TEST_F(OpenQwk, ASecondBoardsPacketLeavesNothingOfTheFirstInWork) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  TestControl first = TwoConferences();
  first.packetId = "1,FIRST";
  WriteZip(Qwk("FIRST.QWK"), {{"CONTROL.DAT", ControlDat(first)},
                              {"MESSAGES.DAT", MessageFile(ThreeMessages())},
                              {"WELCOME", "Welcome to the first board\r\n"},
                              {"DOOR.ID", "DOOR = FIRSTDOOR\r\nCONTROLNAME = FIRSTDOOR\r\n"},
                              {"HEADERS.DAT", "[80]\r\nSubject: the first board's\r\n"},
                              {"000.NDX", std::string(5, '\0')}});
  host.ExpectDialog("PACKET", PressOk());
  host.ExpectMessage(kUnpackWait);
  host.ExpectDialog("INFO", PressOk());
  W().Command(101);
  // Makes sure the first packet's extra files did reach WORK. Without this, their absence at the
  // end would prove nothing.
  ASSERT_TRUE(FileExists(Work("DOOR.ID")));
  // With FIRST.QWK gone, SECOND.QWK is the one entry in the list, and a plain OK picks it.
  std::filesystem::remove(Qwk("FIRST.QWK"));
  // The user's replies to the first board, and a file an earlier version's unpack left.
  const std::string outbox = MessageFile({});
  WriteFile(Work("FIRST.MSG"), outbox);
  MakeDirs(Work("REPLY"));
  WriteFile(Work("REPLY/HEADERS.DAT"), "[80]\r\nSubject: a reply's\r\n");
  WriteFile(Work("TOREADER.EXT"), "left by an earlier version");

  TestControl second = TwoConferences();
  second.packetId = "1,SECOND";
  MakePacket(Qwk("SECOND.QWK"), second, ThreeMessages());
  host.ExpectDialog("PACKET", PressOk());
  host.ExpectMessage(kUnpackWait);
  host.ExpectDialog("INFO", PressOk());
  W().Command(101);
  // CONTROL.DAT and MESSAGES.DAT are the second packet's, FIRST.MSG and REPLY were put there by
  // the test, and .pkunzip-packet is left by the unpacking itself.
  EXPECT_EQ(ListDir(Work()), (std::vector<std::string>{".pkunzip-packet", "CONTROL.DAT",
                                                       "FIRST.MSG", "MESSAGES.DAT", "REPLY"}));
  EXPECT_EQ(ReadFile(Work("FIRST.MSG")), outbox);
  EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.DAT")), "[80]\r\nSubject: a reply's\r\n");
  EXPECT_EQ(ReadFile(Home("BACKUPS/TOREADER.EXT")), "left by an earlier version");
  EXPECT_EQ(W().Parts().packets.State().outboxName, "SECOND.MSG");
  // Confirms that each scripted dialog and message was really used.
  EXPECT_TRUE(host.Unused().empty());
}

// A packet the real unarchiver cannot unpack is reported with its reason, and WORK keeps
// the INBOX it held; nothing else is shown.
TEST_F(OpenQwk, PacketsThatDoNotUnpackSayWhyAndLeaveWorkAsItWas) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  // A good packet is made just to get its bytes for the truncated case, then removed so that
  // BAD.QWK is the sole entry.
  MakePacket(Qwk("GOOD.QWK"), TwoConferences(), ThreeMessages());
  const std::string good = ReadFile(Qwk("GOOD.QWK"));
  std::filesystem::remove(Qwk("GOOD.QWK"));
  // Stand for an earlier packet in WORK. Their contents need not be readable, since a failed
  // unpack must not touch or load them.
  WriteFile(Work("CONTROL.DAT"), "old board\r\n");
  WriteFile(Work("MESSAGES.DAT"), "old messages");
  // Half of a real ZIP still begins like an archive but lacks the directory at its end, so it is
  // reported as damaged. The other two do not even begin like one.
  struct Case {
    const char* name;
    std::string packet;
    const char* reason;
  } cases[] = {
      {"not-a-zip", "this is no archive at all", "not an archive"},
      {"empty", "", "not an archive"},
      {"truncated", good.substr(0, good.size() / 2), "damaged archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Qwk("BAD.QWK"), c.packet);
    host.ExpectDialog("PACKET", PressOk());
    host.ExpectMessage(kUnpackWait);
    // The message names the packet at fault.
    host.ExpectMessageContaining(std::string("The packet BAD.QWK could not be unpacked:\r\n") +
                                 c.reason);
    W().Command(101);
    // The list also shows that a failed unpack leaves no .pkunzip-packet behind.
    EXPECT_EQ(ListDir(Work()), (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), "old messages");
    EXPECT_TRUE(FileExists(Qwk("BAD.QWK")));
    // Checked within the loop, so that a step left over from one case cannot be used up by the
    // next.
    EXPECT_TRUE(host.Unused().empty());
  }
  EXPECT_EQ(W().Parts().packets.State().outboxName, "");  // nothing was loaded
}

// Here the unarchiver itself succeeds. The lack is found afterwards by looking at what WORK holds,
// and the opening stops before the info dialog.
TEST_F(OpenQwk, PacketWithoutItsFilesSaysWhichIsMissing) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  WriteZip(Qwk("HALF.QWK"), {{"CONTROL.DAT", ControlDat(TwoConferences())}});
  host.ExpectDialog("PACKET", PressOk());
  host.ExpectMessage(kUnpackWait);
  host.ExpectMessageContaining("The packet holds no MESSAGES.DAT, so it cannot be read.");
  W().Command(101);
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(host.dialogs, std::vector<std::string>{"PACKET"});
}

// WORK holds the unsent replies too: an entry of a packet named like one of them never
// replaces it, and the user is told.
TEST_F(OpenQwk, HostilePacketLeavesTheOutboxByteForByte) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  TestMessage reply;
  reply.to = "SYSOP";
  reply.subject = "My reply";
  // The outbox on disk holds two replies and the packet's file of that name holds none, so a
  // replacement would show in the bytes.
  const std::string outbox = MessageFile({reply, reply});
  WriteFile(Work("ATTACK.MSG"), outbox);
  TestControl control = TwoConferences();
  control.packetId = "1,ATTACK";
  // The entry is named in lower case and the outbox in capitals, so the two names must be matched
  // without regard to case.
  WriteZip(Qwk("ATTACK.QWK"), {{"CONTROL.DAT", ControlDat(control)},
                               {"MESSAGES.DAT", MessageFile(ThreeMessages())},
                               {"attack.msg", MessageFile({})}});
  host.ExpectDialog("PACKET", PressOk());
  host.ExpectMessage(kUnpackWait);
  host.ExpectMessageContaining("Some files of the packet ATTACK.QWK were not unpacked");
  host.ExpectDialog("INFO", PressOk());
  W().Command(101);
  EXPECT_EQ(ReadFile(Work("ATTACK.MSG")), outbox);
  // Message 0 is the waiting box and message 1 the report, which has to name the file that was
  // kept.
  EXPECT_NE(host.messages[1].text.find("ATTACK.MSG"), std::string::npos);
  // The rest of the packet is loaded as usual despite the report.
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
}

// Judges made-up endings without starting a program, which reaches results that are hard to bring
// about with a real one. JudgeUnpack takes how the program ended and what WORK holds, and gives
// whether to go on and what to say.
TEST(UnpackOutcome, WhatTheUserIsTold) {
  // The flags tell, in order, that CONTROL.DAT is there, that MESSAGES.DAT is there and that
  // CONTROL.DAT is empty.
  const WorkFiles whole{true, true, false};
  // How the program ended counts before the files: status 2, 9 or -1 makes the packet unreadable
  // even when WORK holds both. The exception is kUnpackedWithoutReplyNames, which stays readable
  // and still gives a message. The files decide once the status is 0.
  struct Case {
    const char* name;
    ui::ProgramEnd end;
    WorkFiles work;
    bool readable;
    const char* message;  // the start of it; "" for none
  } cases[] = {
      {"unpacked", {true, 0, ""}, whole, true, ""},
      {"not-started",
       {false, 0, "the program PKUNZIP was not found"},
       {},
       false,
       "The unarchiver could not be started:\r\nthe program PKUNZIP was not found"},
      {"failed-with-reason",
       {true, 2, "not an archive"},
       whole,
       false,
       "The packet could not be unpacked:\r\nnot an archive\r\nThe packet stays"},
      {"failed-silently",
       {true, 9, ""},
       whole,
       false,
       "The packet could not be unpacked:\r\nit ended with status 9"},
      {"killed",
       {true, -1, ""},
       whole,
       false,
       "The packet could not be unpacked:\r\nit was stopped"},
      {"replies-kept",
       {true, kUnpackedWithoutReplyNames, "kept ATTACK.MSG"},
       whole,
       true,
       "Some files of the packet were not unpacked"},
      {"no-control",
       {true, 0, ""},
       {false, true, false},
       false,
       "The packet holds no CONTROL.DAT, so"},
      {"no-messages",
       {true, 0, ""},
       {true, false, false},
       false,
       "The packet holds no MESSAGES.DAT, so"},
      {"neither",
       {true, 0, ""},
       {false, false, false},
       false,
       "The packet holds no CONTROL.DAT and MESSAGES.DAT"},
      {"empty-control",
       {true, 0, ""},
       {true, true, true},
       false,
       "The packet's CONTROL.DAT is empty"},
  };
  for (const auto& c : cases) {
    UnpackOutcome o = JudgeUnpack(c.end, c.work);
    EXPECT_EQ(o.readable, c.readable) << c.name;
    // Compares as many characters as the case gives, so the tail of a message can change freely.
    EXPECT_EQ(o.message.substr(0, std::string_view(c.message).size()), c.message) << c.name;
    // An empty expected text matches the start of any message, so the "unpacked" case needs this
    // check to prove that nothing is said.
    EXPECT_EQ(o.message.empty(), std::string_view(c.message).empty()) << c.name;
  }
}

// The second packet has one message and one conference. Lists that were added to instead of
// replaced would show 4 messages and 3 conferences.
TEST_F(OpenQwk, SecondPacketReplacesTheFirstWithoutAQuestion) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  MakePacket(Qwk("A.QWK"), TwoConferences(), ThreeMessages());
  TestControl other;
  other.bbsName = "Other Board";
  other.packetId = "7,OTHER";
  other.conferences = {{"9", "Nine"}};
  TestMessage one;
  one.from = "ZED";
  one.subject = "Only one";
  one.conference = 9;
  MakePacket(Qwk("B.QWK"), other, {one});
  ExpectOpen(0);
  W().Command(101);
  // Both packets are still in QWK, so B.QWK is entry 1. The script for the second opening is
  // queued after the first has finished.
  ExpectOpen(1);
  W().Command(101);
  EXPECT_EQ(W().Parts().packets.State().outboxName, "OTHER.MSG");
  EXPECT_EQ(Texts(W().Shared().lists.conferenceNames), std::vector<std::string>{"Nine - 9"});
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 1);
  EXPECT_EQ(Shown(W().Shared().settings.currentHeader.from), "ZED");
}

TEST_F(OpenQwk, BrowsedPacketIsUnpackedFromItsPath) {
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  MakeDirs(Home("DL"));
  std::string path = Home("DL") + "/OTHER.QWK";
  MakePacket(path, TwoConferences(), ThreeMessages());
  host.ExpectDialog("PACKET", [&](ui::Dialog& d) {
    d.Command(pm::kBrowse);
    // Browse adds the entry without selecting it, so the test selects it before OK.
    d.List(pm::kPackets).Select(0);
    d.Command(ui::kDialogOk);
  });
  host.ExpectFileOpen(path);
  host.ExpectMessage(kUnpackWait);
  host.ExpectDialog("INFO", PressOk());
  W().Command(101);
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].extraArguments[0], path);
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(W().Parts().packets.State().outboxName, "MYBBS.MSG");
}

// The hook refuses the start, so the content of BROKEN.QWK does not matter. No waiting box is
// queued, because the report takes its place, and the program has to stay open.
TEST_F(OpenQwk, UnarchiverThatCannotStartIsReportedAndNothingChanges) {
  Packet("BROKEN.QWK");
  host.onStartProgram = [](const ui::ProgramLaunch&) { return false; };
  host.ExpectDialog("PACKET", [](ui::Dialog& d) { d.Command(ui::kDialogOk); });
  host.ExpectMessageContaining("The unarchiver could not be started:");
  W().Command(101);
  EXPECT_EQ(W().Parts().packets.State().outboxName, "");
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"PACKET"}));
  EXPECT_TRUE(FileExists(Qwk("BROKEN.QWK")));
  EXPECT_FALSE(W().Closed());
}

// Packets written by other software, byte for byte as they were published.
struct Published {
  const char* test;
  const char* file;
  const char* bbsName;  // line 1, cut to 20
  // ANSI_DEMO.QWK gives ANSIDEMO.MSG, which again shows that the file name is not what counts.
  const char* outbox;
  long messages;
  const char* from;  // of the message shown first
  // Cut to 25 characters where the header holds no more, as in "This is a very long subje".
  const char* subject;
  // The default lets a row leave it out, and the test then expects no further box.
  const char* warning = nullptr;  // a message box the display shows for it
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// Published. Without it a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const Published& p, std::ostream* os) {
  *os << p.test;
}

// Adds a parameter to the OpenQwk fixture, so its helpers serve the published packets too.
class PublishedPackets : public OpenQwk, public ::testing::WithParamInterface<Published> {};

TEST_P(PublishedPackets, OpenWithTheirMessages) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  if (!UseRealUnarchiver()) GTEST_SKIP() << "the pkunzip command is not built";
  const Published& p = GetParam();
  std::filesystem::path source = std::filesystem::path(fixtures) / p.file;
  // Works on a copy, which leaves the shared fixtures untouched and keeps the packet's own file
  // name.
  std::filesystem::copy_file(source, Qwk(source.filename().string()));
  ExpectOpen(0, [&](ui::Dialog& d) {
    EXPECT_EQ(d.Text(701).Text(), p.bbsName);
    EXPECT_EQ(d.Text(708).Text(), std::to_string(p.messages));
    d.Command(ui::kDialogOk);
  });
  // Queued after ExpectOpen because the box belongs to showing the message, which follows the info
  // dialog.
  if (p.warning) host.ExpectMessageContaining(p.warning);
  W().Command(101);
  EXPECT_FALSE(W().Closed());
  EXPECT_EQ(W().Parts().packets.State().outboxName, p.outbox);
  EXPECT_EQ(W().Parts().store.State().messageCount, p.messages);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), p.messages);
  // Names and numbers are kept in two lists, so their counts must agree for an index to mean the
  // same conference in both.
  EXPECT_EQ(W().Shared().lists.conferenceNames.Count(),
            W().Shared().lists.conferenceNumbers.Count());
  EXPECT_EQ(Shown(W().Shared().settings.currentHeader.from), p.from);
  EXPECT_EQ(Shown(W().Shared().settings.currentHeader.subject), p.subject);
}

// The last argument names each test after its row's first field. GoogleTest accepts just letters,
// digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PublishedPackets,
    ::testing::Values(Published{"testbbs", "vision3/TESTBBS.QWK", "Another Fine ViSiON/",
                                "TESTBBS.MSG", 1, "Felonius", "This is a very long subje"},
                      // its last line has no line end: shown, and no zero-byte warning
                      Published{"vision3", "vision3/VISION3.QWK", "ViSiON/3 BBS", "VISION3.MSG", 2,
                                "SysOp", "Welcome"},
                      Published{"demo1", "qwknet/DEMO1.QWK", "Demo BBS", "DEMO1.MSG", 1, "SYSOP",
                                "TEST MESSAGE"},
                      Published{"ansi_demo", "qwknet/ANSI_DEMO.QWK", "ANSI Demo BBS",
                                "ANSIDEMO.MSG", 1, "SYSOP", "ANSI in body"},
                      Published{"multicnf", "qwknet/MULTICNF.QWK", "MultiConf Demo BBS",
                                "MULTICNF.MSG", 3, "ALICE", "Hello"}),
    [](const ::testing::TestParamInfo<Published>& param) { return std::string(param.param.test); });

}  // namespace
}  // namespace wm::testing
