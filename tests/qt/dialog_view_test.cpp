// Dialogs are built from their templates, their widgets follow the control models, and the
// user's clicks, typing and choices reach the dialog's handlers.
#include "platform/qt/dialog_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/qt/qt_host.h"
#include "support/test_home.h"

namespace wm::qt {
namespace {

using ui::ControlKind;
namespace style = ui::style;

// Runs dialogs through QtHost::RunDialog and checks both the Qt widgets on screen and the control
// models behind them. A test sets host.onDialogShown, and that callback plays the user while
// RunDialog is still on the stack; the result and the events the dialog noted are checked after it
// returns. SampleDialog notes what reaches its handlers, while ProgressDialog works inside Shown
// and counts its repaints. Both take this one template, so a control id such as 101 means the same
// control in all the tests.
const ui::DialogTemplate& SampleTemplate() {
  static const ui::DialogTemplate t{
      "SAMPLE",
      "Sample \x82",
      {0, 0, 200, 120},
      {
          {-1, ControlKind::GroupFrame, "Group", {4, 4, 192, 60}, 0},
          {101, ControlKind::StaticText, "Label", {10, 12, 80, 10}, 0},
          {102, ControlKind::CheckBox, "&Check", {10, 24, 60, 10}, 0},
          {103, ControlKind::RadioButton, "One", {10, 36, 40, 10}, 0},
          {104, ControlKind::RadioButton, "Two", {60, 36, 40, 10}, 0},
          {105, ControlKind::EditField, "start", {100, 12, 80, 12}, 0},
          {106, ControlKind::ComboBox, "", {100, 28, 80, 60}, style::kSorted},
          {107, ControlKind::PushButton, "Hidden", {100, 44, 40, 14}, style::kHidden},
          {1, ControlKind::DefaultButton, "OK", {10, 100, 40, 14}, 0},
          {2, ControlKind::PushButton, "Cancel", {60, 100, 40, 14}, 0},
          {108, ControlKind::PushButton, "Show", {110, 100, 40, 14}, 0},
      }};
  return t;
}

class SampleDialog : public ui::Dialog {
 public:
  // The list is not in the template but added while the dialog is constructed, before RunDialog
  // builds the widgets. kPixels keeps its rectangle from being doubled like the template's.
  SampleDialog()
      : ui::Dialog(SampleTemplate()),
        names(AddList(
            {300, ControlKind::ListBox, "", {10, 150, 200, 60}, style::kPixels | style::kSorted})) {
  }

  // The names go in as beta, alpha so that sorting has something to reorder. Checking 103 here is
  // the program's doing, and no command for it is expected later.
  void SetUp() override {
    Text(101).SetText("Set up");
    names.Add("beta");
    names.Add("alpha");
    List(106).Add("x");
    Button(103).SetChecked(true);
  }
  void Shown() override { ++shown; }
  // Notes the id, then hands it to the base, which ends the dialog on OK and Cancel; without that
  // call those buttons would leave RunDialog waiting.
  void Command(int id) override {
    commands.push_back(id);
    if (id == 108) Button(107).Show(true);
    ui::Dialog::Command(id);
  }
  void ListSelected(int id) override { selected.push_back(id); }
  void ListDoubleClicked(int id) override { doubleClicked.push_back(id); }
  void Paint(ui::Canvas& canvas) override {
    ++paints;
    canvas.FillRect({0, 0, 4, 4}, {255, 0, 0});
  }

  ui::ListControl& names;
  int shown = 0, paints = 0;
  std::vector<int> commands, selected, doubleClicked;
};

// Takes the first descendant of type W whose text matches exactly, mnemonic ampersand included, so
// the check box is found as "&Check". Gives null when there is none.
template <typename W>
W* WithText(QDialog& d, const QString& text) {
  for (W* w : d.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

class DialogViewTest : public ::testing::Test {
 protected:
  // Must stay above host, whose initialiser takes the lock path from it; the directory is then
  // also destroyed after the host.
  testing::TempDir runtime;
  QtHost host{"", QString::fromStdString(runtime / "wrenmail.lock")};
};

TEST_F(DialogViewTest, BuiltFromItsTemplateAndPlayedByTheUser) {
  SampleDialog dialog;
  // Checked after RunDialog, because expectations inside a callback that was not called would pass
  // unnoticed.
  bool played = false;
  host.onDialogShown = [&](ui::Dialog& d, QDialog& w) {
    played = true;
    EXPECT_EQ(&d, &dialog);
    // Byte 0x82 of the template's caption is an e acute in the DOS code page, hence U+00E9 here.
    EXPECT_EQ(w.windowTitle(), QString::fromUtf16(u"Sample \u00E9"));
    EXPECT_EQ(w.size(), QSize(400, 240));
    EXPECT_EQ(dialog.shown, 1);

    // Two pixels a dialog unit; the set-up's texts are shown.
    QLabel* label = WithText<QLabel>(w, QStringLiteral("Set up"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(20, 24, 160, 20));
    QGroupBox* group = w.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Group"));
    QLineEdit* field = w.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("start"));
    QPushButton* hidden = WithText<QPushButton>(w, QStringLiteral("Hidden"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(WithText<QPushButton>(w, QStringLiteral("OK"))->isDefault());

    // The check box and the radio buttons.
    // Clicked on their boxes, at their left ends.
    QCheckBox* check = WithText<QCheckBox>(w, QStringLiteral("&Check"));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_TRUE(dialog.Button(102).Checked());
    QRadioButton* one = WithText<QRadioButton>(w, QStringLiteral("One"));
    QRadioButton* two = WithText<QRadioButton>(w, QStringLiteral("Two"));
    EXPECT_TRUE(one->isChecked());
    QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(6, two->height() / 2));
    EXPECT_TRUE(dialog.Button(104).Checked());
    // SetUp checked 103, and the click on 104 clears it: the models change as a group along with
    // the widgets.
    EXPECT_FALSE(dialog.Button(103).Checked());
    EXPECT_FALSE(one->isChecked());

    // Typing in the field.
    field->setFocus();
    // The keys land after the template's text, "start" plus "ed", so the caret has to be at the
    // end when the field gets the focus.
    QTest::keyClicks(field, QStringLiteral("ed"));
    EXPECT_EQ(dialog.Text(105).Text(), "started");

    // The list made by the dialog itself, at its pixel position, sorted.
    QListView* list = w.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(10, 150, 200, 60));
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("alpha"));
    // Row 1 is "beta" once sorted. visualRect answers in viewport coordinates, which is why the
    // clicks go to the viewport and not to the list.
    QRect row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dialog.names.Selection(), 1);
    EXPECT_EQ(dialog.selected, std::vector<int>{300});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dialog.doubleClicked, std::vector<int>{300});
    dialog.names.Select(0);
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Still the single entry from the first click: neither the double click on the row already
    // selected nor Select(0) adds another.
    EXPECT_EQ(dialog.selected, std::vector<int>{300}) << "the program's selection is no choice";

    // A button whose handler shows another control; painting on demand.
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("Show")), Qt::LeftButton);
    EXPECT_TRUE(hidden->isVisible());
    // Compared straight after UpdateNow with no event loop in between, so the repaint has to
    // happen inside that call.
    int paints = dialog.paints;
    dialog.UpdateNow();
    EXPECT_GT(dialog.paints, paints);

    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_TRUE(dialog.Ended());
  };
  EXPECT_EQ(host.RunDialog(dialog), ui::kDialogOk);
  EXPECT_TRUE(played);
  // In order: the check box, the second radio button, Show and OK. The radio button checked in
  // SetUp, the typing and the list clicks leave no command.
  EXPECT_EQ(dialog.commands, (std::vector<int>{102, 104, 108, 1}));
  // The dialog object outlives its window, so the control must have let go of its widget by now.
  EXPECT_EQ(dialog.names.View(), nullptr) << "the widgets are gone with the dialog";
}

TEST_F(DialogViewTest, TheCloseBoxIsCancel) {
  SampleDialog dialog;
  // Closing the window arrives as command 2, the id of the Cancel button, and so takes the same
  // way out through Command.
  host.onDialogShown = [](ui::Dialog&, QDialog& w) { w.close(); };
  EXPECT_EQ(host.RunDialog(dialog), ui::kDialogCancel);
  EXPECT_EQ(dialog.commands, std::vector<int>{2});
}

TEST_F(DialogViewTest, ADialogEndedInItsSetUpNeverShows) {
  struct Quick : SampleDialog {
    using SampleDialog::SampleDialog;
    // Replaces SampleDialog's set-up entirely. The 7 has to come back from RunDialog although no
    // window appeared and Shown was not called.
    void SetUp() override { End(7); }
  } dialog;
  bool shown = false;
  host.onDialogShown = [&](ui::Dialog&, QDialog&) { shown = true; };
  EXPECT_EQ(host.RunDialog(dialog), 7);
  EXPECT_FALSE(shown);
  EXPECT_EQ(dialog.shown, 0);
}

// Long work in Shown that reports progress at every step: a counter in a static text and a
// value the dialog paints.
class ProgressDialog : public ui::Dialog {
 public:
  ProgressDialog(int steps, int pauseMs)
      : ui::Dialog(SampleTemplate()), steps_(steps), pauseMs_(pauseMs) {}
  void Shown() override {
    QElapsedTimer clock;
    clock.start();
    for (value = 1; value <= steps_; ++value) {
      // qSleep must be given more than zero. It runs no event loop, so paints during the work come
      // from UpdateNow.
      if (pauseMs_ > 0) QTest::qSleep(pauseMs_);
      Text(101).SetText(std::to_string(value));
      UpdateNow();
    }
    // The loop leaves value one past the end, 20001 after 20000 steps; a later paint must record
    // the last real step.
    --value;
    workMs = clock.elapsed();
    // Taken before Shown returns, so that repaints made later by the event loop do not count as
    // part of the work.
    paintsDuringWork = paints;
  }
  void Paint(ui::Canvas&) override {
    ++paints;
    // Lags behind value while a repaint is held back, which lets a test see which state reached
    // the screen.
    painted = value;
  }
  int value = 0, painted = 0, paints = 0, paintsDuringWork = 0;
  qint64 workMs = 0;

 private:
  int steps_, pauseMs_;
};

TEST_F(DialogViewTest, ProgressIsRepaintedAtMostEvery30MsAndItsLastStateAlways) {
  ProgressDialog dialog(20000, 0);
  host.onDialogShown = [&](ui::Dialog&, QDialog& w) {
    // The first step is painted at once; the rest at the pace, however fast they come.
    EXPECT_GE(dialog.paintsDuringWork, 1);
    // The bound grows with the time the work took: 95 ms allows 2 + 3 = 5 paints, for 20000 calls
    // of UpdateNow.
    EXPECT_LE(dialog.paintsDuringWork, 2 + dialog.workMs / 30) << dialog.workMs << " ms of work";
    // Once the loop runs, the last state shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.painted == 20000; }));
    EXPECT_NE(WithText<QLabel>(w, QStringLiteral("20000")), nullptr);
    dialog.End(ui::kDialogOk);
  };
  EXPECT_EQ(host.RunDialog(dialog), ui::kDialogOk);
}

TEST_F(DialogViewTest, ProgressStepsFarApartAreEachPaintedAtOnce) {
  // A pause of 40 ms is longer than the 30 ms pace, so none of the three repaints is held back and
  // the count is exact.
  ProgressDialog dialog(3, 40);
  host.onDialogShown = [&](ui::Dialog&, QDialog&) {
    EXPECT_EQ(dialog.paintsDuringWork, 3);
    EXPECT_EQ(dialog.painted, 3);
    dialog.End(ui::kDialogOk);
  };
  EXPECT_EQ(host.RunDialog(dialog), ui::kDialogOk);
}

}  // namespace
}  // namespace wm::qt
