// The Qt host's message boxes answer a plain letter, as desktop message boxes do: Y and N,
// O and C, without Alt, whichever button has the focus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_host.h"
#include "qt_window_fixture.h"

namespace wm::qt {
namespace {

// Presses a key in the message box that is about to open, once it is shown; with a button
// given, that button has the focus first. A box the key left open is closed without a
// button a little later, and `leftOpen` says so.
void PressInNextBox(int key, Qt::KeyboardModifiers modifiers, bool* leftOpen,
                    QMessageBox::StandardButton focused = QMessageBox::NoButton) {
  *leftOpen = false;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    // Some desktops' themes give the buttons texts without mnemonics: the letters work
    // without them (Alt goes by the mnemonic, so it keeps it).
    if (!(modifiers & Qt::AltModifier))
      for (QAbstractButton* b : box->buttons()) b->setText(b->text().remove(u'&'));
    QWidget* target = box;
    if (focused != QMessageBox::NoButton) {
      box->button(focused)->setFocus(Qt::OtherFocusReason);
      target = box->button(focused);
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QTimer::singleShot(300, box, [box, leftOpen] {
      if (!box->isVisible()) return;
      *leftOpen = true;
      box->done(-1);
    });
  });
  poll->start(5);
}

class MessageBoxKeys : public ::testing::Test {
 protected:
  QString LockPath() const { return QString::fromStdString(runtime / "wrenmail.lock"); }
  testing::TempDir runtime;
};

TEST_F(MessageBoxKeys, APlainLetterAnswers) {
  QtHost host("", LockPath());
  struct Case {
    const char* name = nullptr;
    ui::Buttons buttons = ui::Buttons::Ok;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QMessageBox::StandardButton focused = QMessageBox::NoButton;
    ui::Answer answer = ui::Answer::Ok;
  } cases[] = {
      {"n-on-yes-no", ui::Buttons::YesNo, Qt::Key_N, Qt::NoModifier, QMessageBox::NoButton,
       ui::Answer::No},
      {"n-with-yes-focused", ui::Buttons::YesNo, Qt::Key_N, Qt::NoModifier, QMessageBox::Yes,
       ui::Answer::No},
      {"y-with-no-focused", ui::Buttons::YesNo, Qt::Key_Y, Qt::NoModifier, QMessageBox::No,
       ui::Answer::Yes},
      {"capital-n", ui::Buttons::YesNo, Qt::Key_N, Qt::ShiftModifier, QMessageBox::NoButton,
       ui::Answer::No},
      {"alt-n-still", ui::Buttons::YesNo, Qt::Key_N, Qt::AltModifier, QMessageBox::NoButton,
       ui::Answer::No},
      {"c-on-ok-cancel", ui::Buttons::OkCancel, Qt::Key_C, Qt::NoModifier, QMessageBox::Ok,
       ui::Answer::Cancel},
      {"o-on-ok-cancel", ui::Buttons::OkCancel, Qt::Key_O, Qt::NoModifier, QMessageBox::Cancel,
       ui::Answer::Ok},
      {"o-on-ok", ui::Buttons::Ok, Qt::Key_O, Qt::NoModifier, QMessageBox::NoButton,
       ui::Answer::Ok},
      // Return takes the default: Yes, but No where Yes would move unsent mail.
      {"return-on-yes-no", ui::Buttons::YesNo, Qt::Key_Return, Qt::NoModifier,
       QMessageBox::NoButton, ui::Answer::Yes},
      {"return-on-default-no", ui::Buttons::YesNoDefaultNo, Qt::Key_Return, Qt::NoModifier,
       QMessageBox::NoButton, ui::Answer::No},
      {"y-on-default-no", ui::Buttons::YesNoDefaultNo, Qt::Key_Y, Qt::NoModifier,
       QMessageBox::NoButton, ui::Answer::Yes},
  };
  for (const Case& c : cases) {
    bool leftOpen = false;
    PressInNextBox(c.key, c.modifiers, &leftOpen, c.focused);
    EXPECT_EQ(host.MessageBox("Delete this message from database?", kCaption, c.buttons), c.answer)
        << c.name;
    EXPECT_FALSE(leftOpen) << c.name << ": the key answered, not the close";
  }
}

// A letter of no button does nothing: the box stays open until it is answered.
TEST_F(MessageBoxKeys, OtherLettersDoNothing) {
  QtHost host("", LockPath());
  struct Case {
    const char* name = nullptr;
    ui::Buttons buttons = ui::Buttons::Ok;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"c-on-yes-no", ui::Buttons::YesNo, Qt::Key_C, Qt::NoModifier},
      {"ctrl-y", ui::Buttons::YesNo, Qt::Key_Y, Qt::ControlModifier},
      {"y-on-ok-cancel", ui::Buttons::OkCancel, Qt::Key_Y, Qt::NoModifier},
      {"x-on-ok", ui::Buttons::Ok, Qt::Key_X, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    bool leftOpen = false;
    PressInNextBox(c.key, c.modifiers, &leftOpen);
    host.MessageBox("Exit Wrenmail?", kCaption, c.buttons);
    EXPECT_TRUE(leftOpen) << c.name;
  }
}

// The first key typed once a box shows goes to it, not to the window below: its default
// button has the focus ("When PKUnzip finishes click on OK" right after the packet manager).
TEST_F(MessageBoxKeys, TheFirstKeyGoesToTheBoxThatShows) {
  QtHost host("", LockPath());
  struct Case {
    const char* name;
    ui::Buttons buttons;
    ui::Answer answer;
  } cases[] = {
      {"ok", ui::Buttons::Ok, ui::Answer::Ok},
      {"yes-no", ui::Buttons::YesNo, ui::Answer::Yes},
      {"yes-no-default-no", ui::Buttons::YesNoDefaultNo, ui::Answer::No},
  };
  QWidget below;
  below.show();
  for (const Case& c : cases) {
    below.activateWindow();
    below.setFocus();
    bool focusedOnShow = false;
    int polls = 0;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // Once the window system made it the active window (or after a second without).
      if (QApplication::activeWindow() != box && ++polls < 200) return;
      poll->stop();
      poll->deleteLater();
      QWidget* focus = QApplication::focusWidget();
      focusedOnShow = focus != nullptr && focus == box->defaultButton();
      // Typed where the focus is, as a user's Return reaches it.
      QTest::keyClick(focus ? focus : box, Qt::Key_Return);
      QTimer::singleShot(300, box, [box] {
        if (box->isVisible()) box->done(-1);
      });
    });
    poll->start(5);
    EXPECT_EQ(host.MessageBox("When PKUnzip finishes click on OK", kCaption, c.buttons), c.answer)
        << c.name;
    EXPECT_TRUE(focusedOnShow) << c.name;
  }
}

}  // namespace
}  // namespace wm::qt
