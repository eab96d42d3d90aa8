// An exception that reaches the Qt layer from the core is reported once, in a message box
// under the program's caption, and ends the program cleanly: the main window goes, every
// event loop ends with the failure's exit code, and nothing more of the core runs.
#include "platform/qt/core_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "platform/qt/qt_host.h"
#include "qt_window_fixture.h"

namespace wm::testing {
namespace {

using qt::QtHost;

const ui::DialogTemplate& ThrowingTemplate() {
  static const ui::DialogTemplate t{"THROWER",
                                    "Thrower",
                                    {0, 0, 120, 60},
                                    {
                                        {1, ui::ControlKind::DefaultButton, "OK", {10, 40, 40, 14}},
                                        {108, ui::ControlKind::PushButton, "Go", {60, 40, 40, 14}},
                                    }};
  return t;
}

class ThrowingDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  void Command(int id) override {
    ++commands;
    if (id == 108 && onGo) onGo();
    ui::Dialog::Command(id);
  }
  void Paint(ui::Canvas&) override {
    if (throwOnPaint) throw std::logic_error("painted past the end");
  }
  std::function<void()> onGo;
  bool throwOnPaint = false;
  int commands = 0;
};

// Runs work from inside an event loop, as the program's handlers run; the loop's exit code
// (99 when nothing ended it within 10 s).
int RunInLoop(const std::function<void()>& work) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, work);
  QTimer::singleShot(10000, &loop, [&] { loop.exit(99); });
  return loop.exec();
}

struct Box {
  std::string text, caption;
  ui::Buttons buttons;
};

class CoreGuardTest : public ::testing::Test {
 protected:
  CoreGuardTest() {
    host.answerMessageBox = [this](std::string_view text, std::string_view caption,
                                   ui::Buttons buttons) {
      boxes.push_back({std::string(text), std::string(caption), buttons});
      return ui::Answer::Ok;
    };
  }
  TempDir runtime;
  QtHost host{"", QString::fromStdString(runtime / "wrenmail.lock")};
  std::vector<Box> boxes;
};

TEST_F(CoreGuardTest, ADialogHandlerThatThrowsIsReportedOnceAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(ThrowingDialog&, QDialog&)> user;  // what the user does
    const char* text;
  } const cases[] = {
      {"button",
       [](ThrowingDialog& d, QDialog& w) {
         d.onGo = [] { throw std::runtime_error("disk on fire"); };
         for (QPushButton* b : w.findChildren<QPushButton*>())
           if (b->text() == QStringLiteral("Go")) b->click();
       },
       "Wrenmail met an unexpected error and must end.\r\n\r\ndisk on fire"},
      {"not-a-std-exception",
       [](ThrowingDialog& d, QDialog& w) {
         d.onGo = [] { throw 42; };
         for (QPushButton* b : w.findChildren<QPushButton*>())
           if (b->text() == QStringLiteral("Go")) b->click();
       },
       "Wrenmail met an unexpected error and must end.\r\n\r\nThe error gave no description."},
      {"paint",
       [](ThrowingDialog& d, QDialog& w) {
         d.throwOnPaint = true;
         w.update();
       },
       "Wrenmail met an unexpected error and must end.\r\n\r\npainted past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopsRunAgainAtEnd loopsRunAgain;
    QtHost caseHost("", QString::fromStdString(runtime / c.name));
    std::vector<Box> reported;
    caseHost.answerMessageBox = [&](std::string_view text, std::string_view caption,
                                    ui::Buttons buttons) {
      reported.push_back({std::string(text), std::string(caption), buttons});
      return ui::Answer::Ok;
    };
    ThrowingDialog dialog(ThrowingTemplate());
    bool stillShownAfterwards = false;
    caseHost.onDialogShown = [&](ui::Dialog&, QDialog& w) {
      // The user acts once the dialog's own loop runs.
      QTimer::singleShot(0, &w, [&] { c.user(dialog, w); });
    };
    int result = -1;
    int code = RunInLoop([&] {
      result = caseHost.RunDialog(dialog);
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible()) stillShownAfterwards = true;
    });
    EXPECT_EQ(code, QtHost::kFailureExitCode) << "every loop ends";
    EXPECT_EQ(result, ui::kDialogCancel);
    EXPECT_FALSE(stillShownAfterwards);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].text, c.text);
    EXPECT_EQ(reported[0].caption, "Wrenmail");
    EXPECT_EQ(reported[0].buttons, ui::Buttons::Ok);
    EXPECT_TRUE(caseHost.Guard().Failed());

    // The program is ending: nothing more is shown or asked, nothing reaches the core.
    ThrowingDialog later(ThrowingTemplate());
    bool laterShown = false;
    caseHost.onDialogShown = [&](ui::Dialog&, QDialog&) { laterShown = true; };
    EXPECT_EQ(caseHost.RunDialog(later), ui::kDialogCancel);
    EXPECT_FALSE(laterShown);
    EXPECT_EQ(
        caseHost.MessageBox("Delete this message from database?", "Wrenmail", ui::Buttons::YesNo),
        ui::Answer::No);
    EXPECT_EQ(reported.size(), 1u) << "no second report";
  }
}

TEST_F(CoreGuardTest, OnlyTheFirstOfTwoFailuresIsReported) {
  // A handler fails; on its way out, while the program ends, the call that opened the
  // dialog fails too.
  LoopsRunAgainAtEnd loopsRunAgain;
  ThrowingDialog dialog(ThrowingTemplate());
  dialog.onGo = [] { throw std::runtime_error("first"); };
  host.onDialogShown = [&](ui::Dialog&, QDialog& w) {
    QTimer::singleShot(0, &w, [&w] {
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Go")) b->click();
    });
  };
  int code = RunInLoop([&] {
    host.Guard().Run([&] {
      host.RunDialog(dialog);
      throw std::runtime_error("second");
    });
  });
  EXPECT_EQ(code, QtHost::kFailureExitCode);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Wrenmail met an unexpected error and must end.\r\n\r\nfirst");
}

using MainWindowGuardTest = QtWindowTest;

TEST_F(MainWindowGuardTest, AFailureInTheEditBoxsChangeNoticeEndsTheProgram) {
  LoopsRunAgainAtEnd loopsRunAgain;
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_TRUE(view->isVisible());
  window->Shared().edit.onChange = [] { throw std::runtime_error("word wrap broke"); };
  ExpectBox("Wrenmail met an unexpected error and must end.\r\n\r\nword wrap broke");
  // Two keys: the second comes while the program ends.
  int code = RunInLoop([&] { QTest::keyClicks(view->EditBox(), QStringLiteral("ab")); });
  EXPECT_EQ(code, QtHost::kFailureExitCode);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(view->isVisible()) << "the main window is gone";
  EXPECT_FALSE(window->Closed()) << "no closing sequence runs on a failed program";
  EXPECT_FALSE(FileExists(home / "wr.cfg"));

  // Later events reach nothing: the exit button would ask, a timer would tick.
  view->Button(ids::kExitButton)->click();
  host.StartTimer(ids::kTimerClock, 1);
  QTest::qWait(20);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(window->Closed());
  EXPECT_TRUE(view->close()) << "the window may close now without asking";
}

}  // namespace
}  // namespace wm::testing
