// Printing through a real CUPS server of the test's own, programs started through the Run
// menu's launchers, and the help window with the manual.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/qt/cups_spooler.h"
#include "platform/qt/help_window.h"
#include "qt_window_fixture.h"
#include "setup/text_file_dialogs.h"

// Exercises printing, program starts, the help window and the bulletin list with real processes
// and real Qt dialogs. Dialog tests register their handlers with ExpectDialog or ExpectBox first,
// then issue the call that opens the dialog, and check afterwards what the handlers collected.
// Print jobs and started programs write their output from other processes, so those results are
// polled with WaitFor. CupsServer and RunThroughLaunchers both change the environment of the whole
// test process (CUPS_SERVER and PATH) and undo that in their destructors.
extern char** environ;

namespace wm::testing {
namespace {

namespace fsys = std::filesystem;

// Checks the condition first and the clock second, so a condition that already holds succeeds even
// with zero seconds. The clock is read only between checks, so a slow condition can run past the
// limit.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A CUPS server of the test's own on a local socket, with the queue "wrentest" (the default)
// that prints to a file, and the queue "wrenrefuse" that refuses every job. Its backend
// writes each copy of the job's file.
class CupsServer {
 public:
  // Each early return leaves ready_ false and puts the cause in why_, which the tests pass on to
  // GTEST_SKIP. The order matters: the files must exist before cupsd starts, and the queues can be
  // made only once it answers.
  CupsServer() {
    if (::access("/usr/sbin/cupsd", X_OK) != 0 || ::access("/usr/sbin/lpadmin", X_OK) != 0) {
      why_ = "cupsd or lpadmin is not installed (the Debian package cups)";
      return;
    }
    fsys::path root = dir_.Path();
    ::chmod(root.c_str(), 0755);  // the server's helpers run as the user lp
    for (const char* d :
         {"conf", "spool", "cache", "state", "log", "run", "out", "bin/backend", "bin/daemon"})
      fsys::create_directories(root / d);
    ::chmod((root / "out").c_str(), 0777);
    // ServerBin below points at this bin directory, so cupsd looks there for its helpers and
    // filters. The links lend it the installed ones, while the backend directory holds only
    // testfile.
    fsys::create_symlink("/usr/lib/cups/daemon/cups-exec", root / "bin/daemon/cups-exec");
    fsys::create_symlink("/usr/lib/cups/filter", root / "bin/filter");
    // CUPS runs a backend without arguments to list its devices, otherwise with the copies in $4
    // and the file in $6. Two copies append the file twice to the path that follows "testfile:" in
    // the device URI.
    WriteFile(root / "bin/backend/testfile",
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct testfile \"Unknown\" \"Test file\"'; exit 0; fi\n"
              "out=${DEVICE_URI#testfile:}\n"
              "i=0\n"
              "while [ \"$i\" -lt \"$4\" ]; do cat \"$6\" >> \"$out\"; i=$((i+1)); done\n");
    ::chmod((root / "bin/backend/testfile").c_str(), 0700);  // run as root, like file output
    socket_ = (root / "run/cups.sock").string();
    // The open policy lets the lpadmin and cupsreject calls below go through without a password
    // prompt.
    WriteFile(root / "conf/cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                  "  </Limit>\n</Policy>\n");
    std::string r = root.string();
    // Spool, cache, state and logs all lie below the temporary root, which keeps this server apart
    // from one the system may be running.
    WriteFile(root / "conf/cups-files.conf",
              "FileDevice Yes\nServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nCacheDir " +
                  r + "/cache\nStateDir " + r + "/state\nTempDir " + r + "/spool\nServerBin " + r +
                  "/bin\nDataDir /usr/share/cups\nErrorLog " + r + "/log/error_log\nAccessLog " +
                  r + "/log/access_log\nPageLog " + r + "/log/page_log\nSystemGroup root\n");
    std::string conf = r + "/conf/cupsd.conf", files = r + "/conf/cups-files.conf";
    // With -f cupsd stays in the foreground, so pid_ is the server itself. Without it the server
    // would detach, and the destructor would signal and wait for the wrong process.
    const char* argv[] = {"/usr/sbin/cupsd", "-f",   "-c", conf.c_str(), "-s",
                          files.c_str(),     nullptr};
    // posix_spawn returns the error instead of setting errno, and leaves the pid unspecified on
    // failure; hence the reset to 0, which tells the destructor there is nothing to stop.
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = 0;
      why_ = "cupsd could not be started";
      return;
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again
    // The socket file is looked for first, so lpstat is not run until there is something to
    // connect to.
    if (!WaitFor([&] { return fsys::exists(socket_) && Run("/usr/bin/lpstat -r"); }, 15)) {
      why_ = "cupsd did not come up: " + ReadFile((root / "log/error_log").string());
      return;
    }
    out_ = (root / "out/printed").string();
    // The chain stops at the first command that fails. A queue must exist before it can be the
    // default or be told to reject; -E makes it accept jobs, so wrenrefuse needs the cupsreject
    // afterwards. The raw model passes the bytes on unfiltered, which lets the test compare them
    // exactly.
    if (!Run("/usr/sbin/lpadmin -p wrentest -E -v testfile:" + out_ + " -m raw") ||
        !Run("/usr/sbin/lpadmin -d wrentest") ||
        !Run("/usr/sbin/lpadmin -p wrenrefuse -E -v testfile:" + out_ + ".refused -m raw") ||
        !Run("/usr/sbin/cupsreject wrenrefuse")) {
      why_ = "the test queues could not be set up";
      return;
    }
    ready_ = true;
  }
  // Waiting for the process after SIGTERM means the server is gone before dir_, a member, is
  // destroyed.
  ~CupsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }
  // A copy would signal and wait for the same process a second time.
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool Ready() const { return ready_; }
  const std::string& WhyNot() const { return why_; }
  const std::string& Output() const { return out_; }

 private:
  // Inside the class this name hides the namespace's function, so the call must be qualified:
  // unqualified, the string would convert back to a path and the function would call itself
  // forever.
  static void WriteFile(const fsys::path& p, const std::string& text) {
    testing::WriteFile(p.string(), text);
  }
  // The output is thrown away; only an exit status of 0 counts as success.
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }

  TempDir dir_;
  // 0 means no server was started. The destructor tests for it because kill with pid 0 would
  // signal the test's own process group.
  pid_t pid_ = 0;
  std::string socket_, out_, why_;
  bool ready_ = false;
};

using PrintThroughCups = QtWindowTest;

TEST_F(PrintThroughCups, TheEditBoxReachesTheQueueWithItsCopies) {
  CupsServer cups;
  if (!cups.Ready()) GTEST_SKIP() << cups.WhyNot();
  // The last check reads print.txt from this directory.
  window->Shared().settings.homeDir.set(home.Path());
  std::string text = "Dear Mary,\r\n" + std::string(300, 'x') + "\r\n\xB0\xB1\xB2 the end";
  window->Shared().edit.SetText(text);
  ExpectDialog("PRINT", [](ui::Dialog& d, QDialog& w) {
    ui::ListControl& printers = d.List(print_dialog::kPrinter);
    // Both queues are listed, also the one that refuses jobs.
    EXPECT_EQ(printers.Count(), 2);
    EXPECT_EQ(printers.Text(0), "wrentest") << "the default first";
    d.Text(print_dialog::kCopies).SetText("2");
    Press("OK")(d, w);
  });
  ExpectBox("Point to Print Manager icon with mouse.");
  window->Command(menu::kPrintBuffer);
  // Wrapped at 80 columns, as the colour view wraps it.
  const std::string x80(80, 'x');
  // The 300 x's break into 80 + 80 + 80 + 60, and the last line gains a line end it did not have
  // in the edit box.
  std::string page = "Dear Mary,\r\n" + x80 + "\r\n" + x80 + "\r\n" + x80 + "\r\n" +
                     std::string(60, 'x') + "\r\n\xB0\xB1\xB2 the end\r\n";
  // The page is 333 bytes, so this waits for 666. Comparing as soon as the file exists could catch
  // the backend between the two copies.
  ASSERT_TRUE(WaitFor([&] { return ReadFile(cups.Output()).size() >= 2 * page.size(); }, 20))
      << "printed so far: " << ReadFile(cups.Output()).size() << " bytes";
  EXPECT_EQ(ReadFile(cups.Output()), page + page);
  EXPECT_EQ(ReadFile(home / "print.txt"), page);
}

TEST_F(PrintThroughCups, AJobCupsRefusesIsReportedWithItsReason) {
  CupsServer cups;
  if (!cups.Ready()) GTEST_SKIP() << cups.WhyNot();
  WriteFile(home / "print.txt", "text\r\n");
  // The three jobs differ only in the queue: one that exists but rejects, one that is unknown, and
  // an empty name, for which the server's default is wrentest.
  ui::PrintResult refused = qt::PrintWithCups({home / "print.txt", "Wrenmail", "wrenrefuse", 1});
  EXPECT_FALSE(refused.accepted);
  EXPECT_NE(refused.reason.find("not accepting"), std::string::npos) << refused.reason;
  ui::PrintResult missing = qt::PrintWithCups({home / "print.txt", "Wrenmail", "nosuchq", 1});
  EXPECT_FALSE(missing.accepted);
  EXPECT_EQ(missing.reason, "there is no printer named nosuchq");
  ui::PrintResult taken = qt::PrintWithCups({home / "print.txt", "Wrenmail", "", 1});
  EXPECT_TRUE(taken.accepted) << taken.reason;
  EXPECT_GT(taken.jobId, 0);
}

// ---- programs ----

// The launchers as the build installed them, with a PATH of the test's own.
class RunThroughLaunchers : public ::testing::Test {
 protected:
  // PATH is replaced, not extended, so a calculator or editor installed on the machine cannot
  // change the results. The old value is copied into a string because the pointer from getenv may
  // not survive setenv.
  RunThroughLaunchers() : host(WRENMAIL_LAUNCHER_DIR, QString::fromStdString(lock / "l.lock")) {
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", path.Path().c_str(), 1);
  }
  ~RunThroughLaunchers() override { ::setenv("PATH", oldPath.c_str(), 1); }

  // The script appends its own name without the directory, a space and its arguments. Started
  // without arguments, kcalc therefore records "kcalc " with a trailing space, which the tests
  // expect.
  void Fake(const std::string& name) {
    WriteFile(path / name,
              "#!/bin/sh\nprintf '%s\\n' \"${0##*/} $*\" >> " + (path / "record") + "\n");
    ::chmod((path / name).c_str(), 0755);
  }
  bool Start(const std::string& commandLine) {
    return host.StartProgram({commandLine, {}, home.Path(), false});
  }

  // The directories must be declared before host, whose initializer already uses lock.
  TempDir path, home, lock;
  std::string oldPath;
  qt::QtHost host;
};

TEST_F(RunThroughLaunchers, AProgramFoundStartsAndNoneFoundFails) {
  EXPECT_FALSE(Start("calc.exe")) << "no calculator on PATH: the launcher fails at once";
  Fake("kcalc");
  EXPECT_TRUE(Start("calc.exe"));
  // The record is written by the started program, possibly after Start has returned. It is never
  // emptied, so the later check expects both lines in the order of the starts.
  EXPECT_TRUE(WaitFor([&] { return ReadFile(path / "record") == "kcalc \n"; }, 5));
  EXPECT_FALSE(Start("NOTEPAD useredit.txt"));
  Fake("gedit");
  EXPECT_TRUE(Start("NOTEPAD useredit.txt"));
  EXPECT_TRUE(
      WaitFor([&] { return ReadFile(path / "record") == "kcalc \ngedit useredit.txt\n"; }, 5));
  EXPECT_FALSE(Start("nosuchprogram")) << "not found anywhere";
}

TEST_F(RunThroughLaunchers, AProgramStillRunningCountsAsStarted) {
  WriteFile(path / "slow", "#!/bin/sh\nexec /bin/sleep 3\n");
  ::chmod((path / "slow").c_str(), 0755);
  // The program sleeps for 3 seconds and Start must return within 2, so the host cannot have
  // waited for it to end. The other script exits with 3 at once, inside the 300 ms, and counts as
  // failed.
  host.startCheckMilliseconds = 300;
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(Start("slow"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  WriteFile(path / "quits", "#!/bin/sh\nexit 3\n");
  ::chmod((path / "quits").c_str(), 0755);
  EXPECT_FALSE(Start("quits")) << "ended at once with a failure";
}

// What the host learns when a program cannot start: the launcher's report of the programs
// it looked for, or the name of a command's program that is nowhere.
TEST_F(RunThroughLaunchers, ALauncherThatFindsNothingSaysWhatItLookedFor) {
  EXPECT_FALSE(Start("calc.exe"));
  EXPECT_EQ(host.LastStartReport(),
            "no calculator is installed\n"
            "tried: gnome-calculator kcalc galculator mate-calc qalculate-gtk xcalc\n");
  EXPECT_FALSE(Start("TELIX bbs.example.org"));
  EXPECT_EQ(host.LastStartReport(),
            "no terminal program for boards is installed\ntried: syncterm qodem telnet\n");
  // Only the program's name is reported, without its argument.
  EXPECT_FALSE(Start("myterm --fast"));
  EXPECT_EQ(host.LastStartReport(), "tried: myterm\n");
  // Coming after three failures, this also shows that an earlier report does not linger.
  EXPECT_FALSE(Start(""));
  EXPECT_EQ(host.LastStartReport(), "") << "no command: nothing was looked for";
}

TEST_F(RunThroughLaunchers, AStartThatWorksOrFailsOtherwiseReportsNothing) {
  // This failure leaves a report behind, so the empty one after the next start proves that it was
  // cleared.
  EXPECT_FALSE(Start("calc.exe"));
  // The calculator the launcher finds is handed no report file of its own.
  WriteFile(path / "kcalc",
            "#!/bin/sh\necho \"${WRENMAIL_LAUNCH_REPORT-unset}\" > " + (path / "seen") + "\n");
  ::chmod((path / "kcalc").c_str(), 0755);
  EXPECT_TRUE(Start("calc.exe"));
  EXPECT_EQ(host.LastStartReport(), "");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(path / "seen") == "unset\n"; }, 5));
  // A program of the user's that fails at once says nothing the box could use.
  WriteFile(path / "quits", "#!/bin/sh\necho 'tried: fake' >&2\nexit 3\n");
  ::chmod((path / "quits").c_str(), 0755);
  // The script prints a line shaped like a launcher's report to stderr, to show that it is not
  // taken for one.
  EXPECT_FALSE(Start("quits"));
  EXPECT_EQ(host.LastStartReport(), "");
}

// ---- the help dialog and the help window ----

using HelpWindowTest = QtWindowTest;

TEST_F(HelpWindowTest, HelpShowsTheFiveLinesAndHelpOpensTheManualWithItsIndex) {
  // The manual is looked up in the data directory, so that is pointed at the folder of the built
  // manual.
  window->Shared().programPaths.dataDir =
      std::filesystem::path(WRENMAIL_MANUAL_FILE).parent_path().string();
  QStringList titles;
  QString page;
  // Titles and text are copied out here, while the window exists, and checked after ShowHelp has
  // returned.
  host.onHelpWindowShown = [&](QDialog& w) {
    auto* index = w.findChild<QListWidget*>();
    ASSERT_NE(index, nullptr);
    for (int i = 0; i < index->count(); ++i) titles += index->item(i)->text();
    page = w.findChild<QTextBrowser*>()->toPlainText();
  };
  ExpectDialog("WRHELP", [&](ui::Dialog& d, QDialog& w) {
    QStringList shown;
    for (QLabel* l : w.findChildren<QLabel*>()) shown += l->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("The first line.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("For Windows Program Help")));
    Press("Help!")(d, w);
    EXPECT_FALSE(d.Ended()) << "the help dialog stays open";
    Press("OK")(d, w);
  });
  window->Parts().files.ShowHelp({"The first line.", "", "", "", "The last."});
  EXPECT_TRUE(titles.contains(QStringLiteral("Reading mail")));
  EXPECT_TRUE(titles.contains(QStringLiteral("The QWK directory layout")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Keys")));
  EXPECT_TRUE(page.contains(QStringLiteral("useredit.txt")));
}

TEST_F(HelpWindowTest, AMissingManualIsToldNotShown) {
  // The box gives the path and then the system's own wording for a file that does not exist.
  ExpectBox("The manual /nowhere/manual.html could not be opened: No such file or directory");
  host.OpenHelpFile("/nowhere/manual.html", {});
}

TEST(HelpSections, ComeFromTheHeadingsWithAnId) {
  // Four headings give three sections, as the one without an id is skipped. Inner tags are
  // dropped, the line break with its space becomes a single space, and an id is found behind
  // another attribute too.
  auto sections = qt::HelpSections(QStringLiteral(
      "<h1 id=\"top\">Top</h1><p>x</p><h2 id=\"a\">Reading <b>mail</b></h2><h2>No id</h2>"
      "<h3 class=\"c\" id=\"b\">Keys\n and more</h3>"));
  ASSERT_EQ(sections.size(), 3);
  EXPECT_EQ(sections[1].anchor, QStringLiteral("a"));
  EXPECT_EQ(sections[1].title, QStringLiteral("Reading mail"));
  EXPECT_EQ(sections[2].title, QStringLiteral("Keys and more"));
}

}  // namespace
}  // namespace wm::testing

namespace wm::testing {
namespace {

// ---- the bulletins ----

using BulletinsView = QtWindowTest;

TEST_F(BulletinsView, TheListShowsTheBulletinsAndADoubleClickOpensOne) {
  MakeDirs(home / "WORK");
  window->Shared().settings.pathTable.workDir.set(home / "WORK");
  // The number 0 ties the conference to the files BLT-0.1 and BLT-0.2, and its name begins each
  // row.
  window->Shared().lists.conferenceNumbers.Append("0");
  window->Shared().lists.conferenceNames.Append("Main - 0");
  WriteFile(home / "WORK/BLT-0.1", "@X1EFirst bulletin\r\n");
  WriteFile(home / "WORK/BLT-0.2", "Second bulletin\r\n");
  QStringList rows;
  ExpectDialog("BULLETINS", [&](ui::Dialog& d, QDialog& w) {
    auto* list = w.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->model()->rowCount(); ++i)
      rows += list->model()->index(i, 0).data().toString();
    QModelIndex second = list->model()->index(1, 0);
    QRect at = list->visualRect(second);
    // visualRect is in viewport coordinates, so the clicks go to the viewport. A user's double
    // click also begins with a single one, which selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    // Cancelling ends a dialog that the double click left open, so the test fails instead of
    // hanging in it.
    if (!d.Ended()) {
      ADD_FAILURE() << "the double click did not choose";
      d.Command(ui::kDialogCancel);
    }
  });
  window->Command(menu::kBulletins);
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Main - 0 - Bulletin 1"),
                               QStringLiteral("Main - 0 - Bulletin 2")}));
  EXPECT_EQ(window->Shared().edit.Text(), "Second bulletin\r\n");
}

}  // namespace
}  // namespace wm::testing
