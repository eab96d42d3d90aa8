// One keystroke typed into the edit box of the Qt host (offscreen) when the box already holds
// 19,000 characters of lines: QTest::keyClick on the QPlainTextEdit, then the events it left
// are processed (the mirror's replay into the core's edit control, word wrap, the widget shown
// the model's text again, the repaint).
//
// - wrap: the key makes the caret's line reach the right margin + 1, so the line breaks;
// - ordinary: a key in the middle of a short line;
// - plain: the same key into a plain QPlainTextEdit of the same font and text, no model.
//
// The caret's line stands in the middle of the box. Only the keystroke is timed; putting the
// text back for the next one is not.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/cp437.h"
#include "platform/qt/main_view.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "support/qt_window.h"

namespace {

constexpr int kChars = 19'000;
constexpr int kCaretLine = 150;  // of about 300

// Lines of 61 characters and their CR LF up to 19,000 bytes; the caret's line is either 70
// characters with blanks (the next key wraps it) or 30 (the next key is ordinary).
std::string Text(bool wrapLine) {
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < kChars; ++i) {
    std::string line;
    if (i == kCaretLine) {
      line = wrapLine ? "        Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiu"
                      : "        Lorem ipsum dolor sit";
      if (wrapLine) line.resize(70);
    } else {
      while (line.size() < 61) line += "word" + std::to_string(i) + " ";
      line.resize(61);
    }
    text += line + "\r\n";
  }
  text.resize(kChars);
  return text;
}

// The offset just after the caret's line's text.
int CaretOffset(const std::string& text) {
  std::size_t at = 0;
  for (int i = 0; i < kCaretLine; ++i) at = text.find("\r\n", at) + 2;
  return static_cast<int>(text.find("\r\n", at));
}

struct Window : wm::bench::QtBenchWindow {
  Window() : QtBenchWindow("wrenmail-typing") {
    if (!view->EditBox()->isVisible()) window->Command(wm::menu::kEditBoxView);
    QApplication::processEvents();

    plain.setFont(view->EditBox()->font());
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(view->EditBox()->size());
    plain.show();
    QApplication::processEvents();
  }
  // The box holds the text, modified by the user, the caret at the end of the caret's line.
  void PutBack(const std::string& text) {
    window->Shared().edit.SetText(text);
    window->Shared().edit.SetModified(true);
    int caret = CaretOffset(text);
    window->Shared().edit.SetSelection(caret, caret);
    QApplication::processEvents();
  }

  QPlainTextEdit plain;
};

Window* theWindow = nullptr;

void BM_KeyThatWraps(benchmark::State& state) {
  Window& w = *theWindow;
  QPlainTextEdit* edit = w.view->EditBox();
  const std::string text = Text(true);
  for (auto _ : state) {
    w.PutBack(text);
    auto start = std::chrono::steady_clock::now();
    QTest::keyClick(edit, Qt::Key_M);
    QApplication::processEvents();
    state.SetIterationTime(wm::bench::SecondsSince(start));
  }
  // The line broke and the widget shows the model's text.
  const std::string& now = w.window->Shared().edit.Text();
  if (now.size() <= text.size() + 1 || wm::qt::ToCp437(edit->toPlainText()) != now)
    state.SkipWithError("the line did not wrap");
  state.SetLabel("19,000 characters");
}

void BM_OrdinaryKey(benchmark::State& state) {
  Window& w = *theWindow;
  QPlainTextEdit* edit = w.view->EditBox();
  const std::string text = Text(false);
  w.PutBack(text);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    QTest::keyClick(edit, Qt::Key_M);
    QApplication::processEvents();
    state.SetIterationTime(wm::bench::SecondsSince(start));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::processEvents();
  }
  QTest::keyClick(edit, Qt::Key_M);
  QApplication::processEvents();
  const std::string& now = w.window->Shared().edit.Text();
  if (now.size() != text.size() + 1 || wm::qt::ToCp437(edit->toPlainText()) != now)
    state.SkipWithError("the key did not reach the model");
  state.SetLabel("19,000 characters");
}

void BM_PlainWidget(benchmark::State& state) {
  Window& w = *theWindow;
  QPlainTextEdit& edit = w.plain;
  const std::string text = Text(false);
  edit.setPlainText(wm::qt::FromCp437(text));
  QTextCursor cursor(edit.document()->findBlockByNumber(kCaretLine));
  cursor.movePosition(QTextCursor::EndOfBlock);
  edit.setTextCursor(cursor);
  QApplication::processEvents();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    QTest::keyClick(&edit, Qt::Key_M);
    QApplication::processEvents();
    state.SetIterationTime(wm::bench::SecondsSince(start));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QApplication::processEvents();
  }
  state.SetLabel("19,000 characters");
}

BENCHMARK(BM_KeyThatWraps)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaryKey)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return wm::bench::RunWithWindow(argc, argv, theWindow);
}
