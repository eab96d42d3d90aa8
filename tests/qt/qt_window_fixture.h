#pragma once
// A MainWindow on the real Qt host and view, in a fresh home directory, with the user played
// from a script: a test names the message boxes (text and answer), the dialogs (name and
// what the user does there) and the file dialogs it expects, in order. Anything else fails
// the test with its text and gets the safest answer (No, Cancel, the Cancel button), so a
// test never waits for a user; steps left unused fail the test at its end. The About box
// that every start shows is closed with OK unless the script names it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "support/test_home.h"

namespace wm::testing {

// What the user does in a dialog once it shows: it must end the dialog.
using DialogAction = std::function<void(ui::Dialog& dialog, QDialog& window)>;

// Clicks the shown, enabled push button with this text, as the user would (Cancel when
// there is none).
inline DialogAction Press(const char* text) {
  return [text](ui::Dialog& dialog, QDialog& window) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->text() == QString::fromLatin1(text) && b->isVisible() && b->isEnabled()) {
        b->click();
        return;
      }
    ADD_FAILURE() << "dialog " << dialog.Name() << " has no button \"" << text << "\" to press";
    dialog.Command(ui::kDialogCancel);
  };
}
inline DialogAction PressOk() {
  return Press("OK");
}

// The first widget of type W in the dialog with this text, or nullptr.
template <typename W>
W* WithText(QDialog& d, const QString& text) {
  for (W* w : d.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

// QCoreApplication::exit makes every later event loop end at once until the application's
// own loop has run; the tests run none, so one is run for a moment.
inline void LetLoopsRunAgain() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
// For a test that ends the program's loops, even when an assertion ends it early.
struct LoopsRunAgainAtEnd {
  ~LoopsRunAgainAtEnd() { LetLoopsRunAgain(); }
};

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest()
      : host(commands.Path(), QString::fromStdString(runtime / "wrenmail.lock")),
        window(std::make_unique<MainWindow>(host, home.Path(),
                                            ProgramPaths{commands.Path(), std::string()})),
        view(std::make_unique<qt::MainView>(*window, host)) {
    host.answerMessageBox = [this](std::string_view text, std::string_view, ui::Buttons buttons) {
      return AnswerBox(text, buttons);
    };
    host.onDialogShown = [this](ui::Dialog& dialog, QDialog& w) { PlayDialog(dialog, w); };
    host.answerFileOpen = [this](std::string_view title, std::string_view, std::string_view) {
      return AnswerFileOpen(title);
    };
    host.answerInput = [](std::string_view caption, std::string_view) {
      ADD_FAILURE() << "unexpected input dialog \"" << caption << "\"";
      return std::optional<std::string>();
    };
  }

  void TearDown() override { CheckScriptDone(); }

  // Every step left unused fails the test; the script is then empty.
  void CheckScriptDone() {
    for (const Step& s : steps) ADD_FAILURE() << "expected " << Describe(s) << " never came";
    steps.clear();
  }

  // ---- the script ----
  void ExpectBox(std::string text, ui::Answer answer = ui::Answer::Ok) {
    steps.push_back({Step::Box, std::move(text), answer, {}, {}});
  }
  void ExpectDialog(std::string name, DialogAction action) {
    steps.push_back({Step::Dialog, std::move(name), ui::Answer::Ok, std::move(action), {}});
  }
  // The file-open dialog with this title; the path chosen, or nullopt for Cancel.
  void ExpectFileOpen(std::string title, std::optional<std::string> path) {
    steps.push_back({Step::FileOpen, std::move(title), ui::Answer::Ok, {}, std::move(path)});
  }

  // The main window's set-up, then the events it left (show, resize, paint).
  void StartUp() {
    // A home the program has run in before has its tagline file.
    if (!FileExists(home / "wr.tag"))
      WriteFile(home / "wr.tag", std::string(kTestTagline) + "\r\n");
    if (!FileExists(home / "wr.spl")) WriteFile(home / "wr.spl", kTestWords);
    window->SetUp();
    QApplication::processEvents();
  }

  // ---- what happened ----
  std::vector<std::string> asked;    // message box texts, in order
  std::vector<std::string> dialogs;  // dialog names, in order

  TempDir home, runtime, commands;
  qt::QtHost host;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<qt::MainView> view;

 private:
  struct Step {
    enum Kind { Box, Dialog, FileOpen } kind;
    std::string text;
    ui::Answer answer;
    DialogAction action;
    std::optional<std::string> path;
  };

  static std::string KindName(Step::Kind kind) {
    return kind == Step::Box ? "message box" : kind == Step::Dialog ? "dialog" : "file dialog";
  }
  std::string Describe(const Step& s) const { return KindName(s.kind) + " \"" + s.text + "\""; }

  // The next step when it is this one; else the test fails and nothing is taken.
  std::optional<Step> Take(Step::Kind kind, std::string_view text) {
    std::string got = KindName(kind) + " \"" + std::string(text) + "\"";
    if (steps.empty()) {
      ADD_FAILURE() << "unexpected " << got;
      return std::nullopt;
    }
    if (steps.front().kind != kind || steps.front().text != text) {
      ADD_FAILURE() << "expected " << Describe(steps.front()) << ", got " << got;
      return std::nullopt;
    }
    Step s = std::move(steps.front());
    steps.pop_front();
    return s;
  }

  ui::Answer AnswerBox(std::string_view text, ui::Buttons buttons) {
    asked.emplace_back(text);
    std::optional<Step> s = Take(Step::Box, text);
    if (!s) return ui::SafeAnswer(buttons);
    if (!ui::IsButtonOf(s->answer, buttons)) {
      ADD_FAILURE() << "the answer is no button of the box \"" << text << "\"";
      return ui::SafeAnswer(buttons);
    }
    return s->answer;
  }

  void PlayDialog(ui::Dialog& dialog, QDialog& w) {
    dialogs.push_back(dialog.Name());
    bool aboutScripted =
        !steps.empty() && steps.front().kind == Step::Dialog && steps.front().text == dialog.Name();
    if (dialog.Name() == "ABOUT" && !aboutScripted) {
      dialog.Command(ui::kDialogOk);
      return;
    }
    if (std::optional<Step> s = Take(Step::Dialog, dialog.Name()); s && s->action) {
      s->action(dialog, w);
      if (dialog.Ended()) return;
      ADD_FAILURE() << "dialog " << dialog.Name() << " was left open";
    }
    dialog.Command(ui::kDialogCancel);
    if (!dialog.Ended()) dialog.End(ui::kDialogCancel);
  }

  std::optional<std::string> AnswerFileOpen(std::string_view title) {
    std::optional<Step> s = Take(Step::FileOpen, title);
    return s ? s->path : std::nullopt;
  }

  std::deque<Step> steps;
};

}  // namespace wm::testing
