// The Qt host's services: the running-instance lock, message boxes, the clipboard, finding
// and starting programs, sounds and file masks.
#include "platform/qt/qt_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "qt_window_fixture.h"

namespace wm::qt {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Writes a /bin/sh script that its owner may run. The permission step matters because a plain file
// of the right name does not count as a program: the FindProgram test below expects "plain" to be
// passed over.
void MakeProgram(const std::string& path, const std::string& script) {
  WriteFile(path, "#!/bin/sh\n" + script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// PATH for one test, put back even when an assertion ends the test early.
class ScopedPath {
 public:
  // The old value is read in the initializer, before the body overwrites PATH, so the destructor
  // has the true one to put back.
  explicit ScopedPath(const std::string& path) : old_(qgetenv("PATH")) {
    qputenv("PATH", QByteArray::fromStdString(path));
  }
  ~ScopedPath() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

class HostTest : public ::testing::Test {
 protected:
  // The lock file lives in the test's own temporary directory, so a mail program really running on
  // the machine cannot hold it.
  QString LockPath() const { return QString::fromStdString(runtime / "wrenmail.lock"); }
  TempDir runtime;
};

TEST_F(HostTest, SecondInstanceSeesTheLockHeld) {
  {
    QtHost first("", LockPath());
    EXPECT_FALSE(first.AnotherInstanceRunning());
    // Both hosts live in this one process, so the lock has to tell apart two holders, not just two
    // processes. The inner scope keeps the first alive while the second asks.
    QtHost second("", LockPath());
    EXPECT_TRUE(second.AnotherInstanceRunning());
    EXPECT_FALSE(first.AnotherInstanceRunning()) << "the first keeps its answer";
  }
  // Both earlier hosts are destroyed by now, which frees the lock for a third on the same path.
  QtHost later("", LockPath());
  EXPECT_FALSE(later.AnotherInstanceRunning()) << "the lock ends with its holder";
}

// Answers the message box that is about to open with the button of that role.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text, QString* title,
                   QMessageBox::StandardButtons* buttons) {
  // MessageBox blocks until it is answered, so the answer is arranged beforehand: a timer looks
  // for the box every 5 ms from inside the box's own event loop.
  auto* poll = new QTimer;
  // The pointers are captured by value because this function returns before the timer first fires.
  // What they point to must live until the box has closed.
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box is not up yet; the next tick looks again.
    if (!box) return;
    *text = box->text();
    *title = box->windowTitle();
    *buttons = box->standardButtons();
    // The texts are read before this click, which closes the box. The button must be one that the
    // box has, since button() gives null for others. The timer goes by deleteLater because it is
    // still running its own handler.
    box->button(button)->click();
    poll->deleteLater();
  });
  poll->start(5);
}

TEST_F(HostTest, MessageBoxShowsTextCaptionAndButtons) {
  QtHost host("", LockPath());
  struct Case {
    const char* name;
    ui::Buttons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton clicked;
    ui::Answer answer;
  } const cases[] = {
      {"ok", ui::Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, ui::Answer::Ok},
      {"ok-cancel", ui::Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Cancel, ui::Answer::Cancel},
      {"yes-no-yes", ui::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
       ui::Answer::Yes},
      {"yes-no-no", ui::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       ui::Answer::No},
  };
  for (const Case& c : cases) {
    QString text, title;
    QMessageBox::StandardButtons buttons;
    // This must come before MessageBox, which does not return until the click has happened.
    AnswerNextBox(c.clicked, &text, &title, &buttons);
    // The text puts three things to the test: CR LF must show as one \n, the CP437 byte CD as
    // U+2550, and <backup> must keep its angle brackets.
    EXPECT_EQ(host.MessageBox("Move INBOX\r\nto <backup>? \xCD", "Wrenmail", c.buttons), c.answer)
        << c.name;
    EXPECT_EQ(text, QString::fromUtf16(u"Move INBOX\nto <backup>? \u2550")) << c.name;
    EXPECT_EQ(title, QStringLiteral("Wrenmail")) << c.name;
    EXPECT_EQ(buttons, c.shown) << c.name;
  }
}

TEST_F(HostTest, ClipboardCarriesBytesAsText) {
  QtHost host("", LockPath());
  // With no encoding named the bytes are CP437: 82 becomes e-acute, C9 CD BB the top of a
  // double-line box, and CR LF a single \n.
  host.SetClipboardText("caf\x82 \xC9\xCD\xBB\r\nline two");
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QString::fromUtf16(u"caf\u00E9 \u2554\u2550\u2557\nline two"));
  QGuiApplication::clipboard()->setText(QStringLiteral("from\r\nelsewhere"));
  // A CR LF already on the clipboard stays one CR LF and is not doubled; the lone \n further down
  // gains its CR.
  EXPECT_EQ(host.ClipboardText(), "from\r\nelsewhere");
  // The bytes of a message marked UTF-8 go as UTF-8, and come back so.
  host.SetClipboardText("cr\xC3\xA8me \xFF\r\nok", ui::TextEncoding::Utf8);
  // FF can never occur in UTF-8, so it shows as U+FFFD while the good characters around it
  // survive.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"cr\u00E8me \uFFFD\nok"));
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"br\u00FBl\u00E9e\n\u2588"));
  EXPECT_EQ(host.ClipboardText(ui::TextEncoding::Utf8),
            "br\xC3\xBBl\xC3\xA9"
            "e\r\n\xE2\x96\x88");
  // The same clipboard text read as CP437: the accented letters are 96 and 82, the full block DB,
  // one byte each. The literal is split because the "e" after \x82 would be taken as another hex
  // digit.
  EXPECT_EQ(host.ClipboardText(),
            "br\x96l\x82"
            "e\r\n\xDB");
}

TEST_F(HostTest, FindProgramLooksInTheCommandDirThenPathWithoutCase) {
  TempDir commands, path, work;
  MakeProgram(commands / "pkunzip", "");
  MakeProgram(path / "Telix", "");
  // A second pkunzip, this one on PATH, so that the first case shows the command directory winning
  // and not merely being searched.
  MakeProgram(path / "pkunzip", "");
  WriteFile(path / "plain", "not a program");
  MakeProgram(work / "tool", "");
  // The work directory is left off PATH, so "./tool" can be found only by resolving it against the
  // working directory.
  ScopedPath scopedPath(path.Path() + ":/nonexistent");
  QString c = QString::fromStdString(commands.Path()), w = QString::fromStdString(work.Path());
  struct Case {
    const char* name;
    const char* program;
    std::string found;
  } const cases[] = {
      {"own-command-first", "PKUNZIP", commands / "pkunzip"},
      {"dos-extension-dropped", "PKUNZIP.EXE", commands / "pkunzip"},
      {"then-path", "telix", path / "Telix"},
      {"not-executable", "plain", ""},
      {"nowhere", "NOTEPAD", ""},
      {"relative-path", "./tool", work / "tool"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FindProgram(QString::fromLatin1(k.program), c, w).toStdString(), k.found) << k.name;
}

// Each letter becomes a bracket pair, so "t" turns into [tT], while wildcards, dots and dashes
// stay. A semicolon becomes a space between patterns. "*.*" alone becomes "*", which also takes
// names without a dot, but in "blt-*.*" the dot is kept.
TEST_F(HostTest, FileMasksMatchWithoutCase) {
  struct Case {
    const char* mask;
    const char* patterns;
  } const cases[] = {
      {"*.?W?", "*.?[wW]?"},
      {"*.*", "*"},
      {"*.txt;blt-*.*", "*.[tT][xX][tT] [bB][lL][tT]-*.*"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaseFreePatterns(QString::fromLatin1(c.mask)), QString::fromLatin1(c.patterns))
        << c.mask;
}

TEST_F(HostTest, AMissingSoundIsSilence) {
  QtHost host("", LockPath());
  // No such file was made: playing it returns false, and closing afterwards must do no harm.
  EXPECT_FALSE(host.PlayWave(runtime / "burbs.wav"));
  host.CloseWave();
}

TEST_F(HostTest, ACommandIsFoundInTheCommandDirectoryGivenAtConstruction) {
  // No main window: the host knows the directory by itself.
  TempDir commands, work;
  MakeProgram(commands / "pkunzip", "echo started \"$@\" > started.out\n");  // builtins only
  // PATH holds only the empty work directory, so the program cannot be found there by accident.
  ScopedPath scopedPath(work.Path());
  ui::ProgramLaunch launch;
  launch.commandText = "PKUNZIP.EXE -o";
  launch.workingDirectory = work.Path();
  QtHost without("", LockPath());
  EXPECT_FALSE(without.StartProgram(launch)) << "nowhere but in the command directory";
  QtHost host(commands.Path(), LockPath());
  // An ASSERT, because after a failed start the wait below could only run out its ten seconds.
  ASSERT_TRUE(host.StartProgram(launch));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The shell creates started.out before echo writes to it, so its existence alone is not
        // enough and the content is compared too.
        return FileExists(work / "started.out") && ReadFile(work / "started.out") == "started -o\n";
      },
      10000));
}

using StartProgramTest = testing::QtWindowTest;

TEST_F(StartProgramTest, ProgramStartsWithoutAShellInItsDirectory) {
  TempDir work;
  // Writes its directory and its arguments, one a line, then renames the file into place.
  MakeProgram(commands / "pkunzip",
              "pwd > args.tmp\nfor a in \"$@\"; do echo \"$a\" >> args.tmp; done\n"
              "mv args.tmp args.out\n");
  ui::ProgramLaunch launch;
  // Quotes hold "two words" together as one argument. A shell would expand $HOME and end the
  // command at the semicolon; here both must arrive as typed.
  launch.commandText = "PKUNZIP -o \"two words\" $HOME;x";
  // These follow the command's own arguments, and the space in the path must not split it.
  launch.extraArguments = {"/tmp/my bbs.qwk", "WORK"};
  launch.workingDirectory = work.Path();
  ASSERT_TRUE(host.StartProgram(launch));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FileExists(work / "args.out"); }, 10000));
  EXPECT_EQ(ReadFile(work / "args.out"),
            work.Path() + "\n-o\ntwo words\n$HOME;x\n/tmp/my bbs.qwk\nWORK\n");

  launch.commandText = "NOSUCHARCHIVER -x";
  EXPECT_FALSE(host.StartProgram(launch));
  // Blanks alone name no program, so the start fails.
  launch.commandText = "   ";
  EXPECT_FALSE(host.StartProgram(launch));
}

// The archive commands are waited for: the wait ends only once the program has, and says
// how it ended, with its last line on standard error.
TEST_F(StartProgramTest, WaitedProgramIsWaitedForAndSaysHowItEnded) {
  TempDir work;
  // The sleep keeps the program running after the start returns, so made.out can exist after the
  // wait only if the wait was real. Two lines go to standard error to show that the last one
  // becomes the reason.
  MakeProgram(commands / "pkunzip",
              "sleep 0.3\necho made > made.out\necho 'first line' >&2\n"
              "echo 'damaged archive: CRC error in MESSAGES.DAT' >&2\nexit 2\n");
  ui::ProgramLaunch launch;
  launch.commandText = "PKUNZIP";
  launch.workingDirectory = work.Path();
  int program = host.StartWaitedProgram(launch);
  ASSERT_NE(program, 0);
  ui::ProgramEnd end = host.WaitForProgram(program);
  EXPECT_TRUE(FileExists(work / "made.out"));  // it had ended
  EXPECT_TRUE(end.started);
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(end.reason, "damaged archive: CRC error in MESSAGES.DAT");

  // One that has ended before it is waited for.
  MakeProgram(commands / "pkzip", "exit 0\n");
  launch.commandText = "PKZIP";
  program = host.StartWaitedProgram(launch);
  ASSERT_NE(program, 0);
  // Gives pkzip time to exit first; its result must still be there to collect.
  QTest::qWait(300);
  end = host.WaitForProgram(program);
  EXPECT_TRUE(end.Ok());

  launch.commandText = "NOSUCHARCHIVER -x";
  EXPECT_EQ(host.StartWaitedProgram(launch), 0);
  // Waiting on 0, the failed start's number, returns at once with the reason of that failure,
  // naming the program without its arguments.
  end = host.WaitForProgram(0);
  EXPECT_FALSE(end.started);
  EXPECT_EQ(end.reason, "the program NOSUCHARCHIVER was not found");
}

}  // namespace
}  // namespace wm::qt
