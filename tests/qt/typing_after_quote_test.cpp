// Keys typed right after Quote and Clear reach the reply, however quickly they follow the
// click or the answer to the question Quote or Clear asked: the real message box, its
// letter answer or its button, and the keys a quick typist sends at once after it.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "qt_window_fixture.h"
#include "resources/ids.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

// Keys as they come from the keyboard: to a window, which hands them to its focus widget.
void TypeInto(QWindow* window, const QString& text) {
  for (QChar c : text) {
    const int key = c == u' ' ? static_cast<int>(Qt::Key_Space) : c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
  }
}

class TypingAfterQuote : public QtWindowTest {
 protected:
  // A packet whose one message has `lines` lines, shown in the colour view; the window
  // active, as the user's is.
  void LoadPacket(int lines) {
    TestMessage m;
    m.from = "MARY SMITH";
    m.to = "JOHN DOE";
    m.lines.clear();
    for (int i = 0; i < lines; ++i) m.lines.push_back("Line " + std::to_string(i + 1) + ".");
    MakeDirs(home / "WORK");
    WriteFile(home / "WORK/CONTROL.DAT", ControlDat(TestControl{}));
    WriteFile(home / "WORK/MESSAGES.DAT", MessageFile({m}));
    ExpectBox("No welcome file found!");
    ExpectDialog("PARUSE", PressOk());
    ExpectDialog("INFO", PressOk());
    StartUp();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The question is asked by the real box, not the script.
    host.answerMessageBox = nullptr;
  }

  enum class Answer { Letter, Click };
  // When the next box shows: the user answers it and types `text` at once, before Qt has
  // gone back to the program, into the window that has the keyboard then. Every box the
  // test did not plan for (the keys answered one, or asked again) is listed and closed, so
  // a test fails, never hangs.
  void AnswerAndType(QMessageBox::StandardButton button, Answer how, QString text) {
    next = [=, this](QMessageBox& box) {
      QWindow* keyboard = box.windowHandle();
      if (how == Answer::Letter) {
        TypeInto(keyboard, button == QMessageBox::Yes ? QStringLiteral("y") : QStringLiteral("o"));
      } else {
        box.button(button)->click();
        keyboard = view->windowHandle();  // the box is gone: the keys go to the main window
      }
      TypeInto(keyboard, text);
    };
    if (!polls.empty()) return;
    // Two of them: a box the keys open while one is answering is closed by the other.
    for (int i = 0; i < 2; ++i) {
      auto* poll = new QTimer(view.get());
      QObject::connect(poll, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool()) return;
        box->setProperty("seen", true);
        boxes.push_back(box->text().toStdString());
        if (!next) {
          box->done(-1);
          return;
        }
        auto answer = std::move(next);
        next = nullptr;
        answer(*box);
      });
      poll->start(5);
      polls.emplace_back(poll);
    }
  }

  // A click on a button of the button bar: the button takes the focus, then acts.
  void Click(int id) {
    QPushButton* button = view->Button(id);
    button->setFocus(Qt::MouseFocusReason);
    button->click();
  }

  // What the user sees once the event loop has turned.
  std::string Typed() {
    QTest::qWait(200);
    return window->Shared().edit.Text();
  }

  std::vector<std::string> boxes;
  std::function<void(QMessageBox&)> next;
  std::vector<QPointer<QTimer>> polls;
};

TEST_F(TypingAfterQuote, KeysRightAfterClearAnsweredByLetterOrButtonAreKept) {
  ASSERT_NO_FATAL_FAILURE(LoadPacket(3));
  for (Answer how : {Answer::Letter, Answer::Click}) {
    AnswerAndType(QMessageBox::Yes, how, QStringLiteral("A brand new"));
    Click(ids::kClearButton);
    EXPECT_EQ(Typed(), "        A brand new") << static_cast<int>(how);
    EXPECT_EQ(view->focusWidget(), view->EditBox()) << static_cast<int>(how);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"Clear edit box?", "Clear edit box?"}));
}

TEST_F(TypingAfterQuote, KeysRightAfterQuotingALongMessageAreKept) {
  ASSERT_NO_FATAL_FAILURE(LoadPacket(20));
  for (Answer how : {Answer::Letter, Answer::Click}) {
    window->Parts().store.ShowCurrentMessage();
    AnswerAndType(QMessageBox::Ok, how, QStringLiteral("A brand new"));
    Click(ids::kQuoteButton);
    const std::string text = Typed();
    EXPECT_TRUE(text.starts_with("MS> Line 1.\r\n")) << text;
    EXPECT_TRUE(text.ends_with("MS> \r\n\r\n        A brand new")) << text;
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"Quote entire message?", "Quote entire message?"}));
}

// A short message asks nothing: the keys typed at once after the click land in the reply.
TEST_F(TypingAfterQuote, KeysRightAfterTheQuoteClickAreKept) {
  ASSERT_NO_FATAL_FAILURE(LoadPacket(2));
  Click(ids::kQuoteButton);
  TypeInto(view->windowHandle(), QStringLiteral("A brand new"));
  EXPECT_EQ(Typed(), "MS> Line 1.\r\nMS> Line 2.\r\nMS> \r\n\r\n        A brand new");
}

}  // namespace
}  // namespace wm::testing
