// The Qt host's step in the background (its own thread, the progress dialog that shows its
// reports, Cancel, an exception carried back), the masked password input, and the packet
// file the command line names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/qt/command_line.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/qt_host.h"
#include "support/test_home.h"

namespace wm::qt {
namespace {

using namespace std::chrono_literals;

// Waits on the step's thread until `done` is set from the window's, at most ten seconds.
bool WaitFor(const std::atomic<bool>& done) {
  // A thousand naps of 10 ms make the ten seconds. The bound matters: a flag that never comes ends
  // the wait with false and fails the test, where an open wait would hang the run.
  for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(10ms);
  // The flag is read once more, so one set during the last nap still counts.
  return done;
}

class Background : public ::testing::Test {
 protected:
  Background() : host("", QString::fromStdString(runtime / "wrenmail.lock")) {}
  // Declared before host, because members are built in this order and destroyed in reverse: the
  // directory is there when host gets a path inside it, and it outlives host.
  testing::TempDir runtime;
  QtHost host;
};

TEST_F(Background, TheStepRunsOnItsOwnThreadWhileTheDialogShowsItsReports) {
  // Atomic because the window's thread sets it in the timer's slot while the step's thread reads
  // it in WaitFor.
  std::atomic<bool> seen{false};
  host.onProgressShown = [&](QDialog& window) {
    auto& progress = dynamic_cast<ProgressWindow&>(window);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Fetch"));
    // The timer is a child of the dialog and dies with it, so its slot can't run on a progress
    // reference that has gone.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, [&progress, &seen] {
      // Text and bar must match in the same tick: 1,000 of 2,000 bytes goes with a bar at 50.
      if (progress.ReportLabel()->text() == QStringLiteral("1,000 of 2,000 bytes") &&
          progress.Bar()->value() == 50)
        seen = true;
    });
    poll->start(5);
  };
  std::thread::id stepThread;
  bool ran = host.RunInBackground("Fetch", "Fetching VERT.QWK from Vertrauen...",
                                  [&](ui::BackgroundWork& work) {
                                    stepThread = std::this_thread::get_id();
                                    work.Report("1,000 of 2,000 bytes", 50);
                                    // The step holds here until the dialog has shown the report.
                                    // Without the wait it could end, and the dialog with it,
                                    // before the timer ticked once.
                                    EXPECT_TRUE(WaitFor(seen)) << "the report never showed";
                                    EXPECT_FALSE(work.CancelFlag());
                                  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(seen);
  // A step that never ran would leave a default id, which differs from this thread's too; the
  // checks on ran and seen rule that case out.
  EXPECT_NE(stepThread, std::this_thread::get_id());
}

TEST_F(Background, CancelAsksTheStepToEndAndTheDialogWaitsForIt) {
  host.onProgressShown = [](QDialog& window) {
    auto& progress = dynamic_cast<ProgressWindow&>(window);
    // The click acts at once, so the label can be checked on the next line while the step is still
    // waiting for its flag.
    progress.CancelButton()->click();
    EXPECT_EQ(progress.ReportLabel()->text(), QStringLiteral("Cancelling..."));
    EXPECT_TRUE(progress.isVisible()) << "the dialog stays until the step has ended";
    progress.reject();  // the close box and Escape ask the same, and close nothing either
    EXPECT_TRUE(progress.isVisible());
  };
  bool sawCancel = false;
  host.RunInBackground("Send", "Sending VERT.REP to Vertrauen...", [&](ui::BackgroundWork& work) {
    sawCancel = WaitFor(work.CancelFlag());
    // A report made after Cancel must do no harm, since a step may be in the middle of its work
    // when the flag is set.
    work.Report("too late to show", 90);
  });
  EXPECT_TRUE(sawCancel);
}

TEST_F(Background, WhatTheStepThrowsIsThrownAgainOnTheWindowsThread) {
  // An exception that left a thread's own function would end the whole process, so it has to be
  // caught there and carried over to the caller, with its type kept.
  EXPECT_THROW(host.RunInBackground("Fetch", "",
                                    [](ui::BackgroundWork&) { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_FALSE(QApplication::overrideCursor()) << "the busy cursor goes with the dialog";
}

TEST_F(Background, ThePasswordIsTypedMaskedAndComesBackAsUtf8) {
  bool masked = false;
  QTimer poll;
  // PasswordInput blocks in a modal dialog, so the answer has to come from a timer that fires
  // inside that dialog's event loop. Ticks before the dialog is up find no QInputDialog and
  // return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    auto* field = dialog->findChild<QLineEdit*>();
    masked = field && field->echoMode() == QLineEdit::Password;
    EXPECT_EQ(dialog->labelText(), QStringLiteral("The password of sysop at Vertrauen:"));
    dialog->setTextValue(QString::fromUtf8("pässwörd 7"));
    dialog->accept();
  });
  poll.start(5);
  std::optional<std::string> typed =
      host.PasswordInput("Wrenmail", "The password of sysop at Vertrauen:");
  EXPECT_TRUE(masked);
  // The result is compared byte by byte: ä is C3 A4 and ö is C3 B6, two bytes each in UTF-8.
  EXPECT_EQ(typed, std::optional<std::string>("p\xC3\xA4ssw\xC3\xB6rd 7"));
}

TEST(CommandLineArguments, TheFirstFileNamedMadeAFullPath) {
  struct Case {
    const char* name;
    QStringList arguments;
    std::string packet;
  } cases[] = {
      {"none", {QStringLiteral("wrenmail")}, ""},
      {"full-path",
       {QStringLiteral("wrenmail"), QStringLiteral("/elsewhere/VISION3.QWK")},
       "/elsewhere/VISION3.QWK"},
      {"relative",
       {QStringLiteral("wrenmail"), QStringLiteral("../Downloads/VERT.QWK")},
       "/home/me/Downloads/VERT.QWK"},
      {"options-passed-over",
       {QStringLiteral("wrenmail"), QStringLiteral("--verbose"), QStringLiteral("VERT.QW1")},
       "/home/me/Wrenmail/VERT.QW1"},
      {"after-double-dash",
       {QStringLiteral("wrenmail"), QStringLiteral("--"), QStringLiteral("-odd.qwk")},
       "/home/me/Wrenmail/-odd.qwk"},
      {"first-of-two",
       {QStringLiteral("wrenmail"), QStringLiteral("/a/ONE.QWK"), QStringLiteral("/b/TWO.QWK")},
       "/a/ONE.QWK"},
  };
  // The first argument is the program's own name, so a list of one gives an empty path. A relative
  // name is joined to the directory and tidied: ../Downloads/VERT.QWK from /home/me/Wrenmail
  // becomes /home/me/Downloads/VERT.QWK.
  for (const Case& c : cases)
    EXPECT_EQ(PacketFileArgument(c.arguments, QStringLiteral("/home/me/Wrenmail")), c.packet)
        << c.name;
}

}  // namespace
}  // namespace wm::qt
