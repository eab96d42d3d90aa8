#pragma once
// A MainWindow on the real Qt host and view, in a fresh home directory. Message boxes are
// answered from a queue (the first button when it is empty) and every dialog is closed
// with OK, so a test never waits for a user.

#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "support/test_home.h"

namespace wm::testing {

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest()
      : host(commands.Path(), QString::fromStdString(runtime / "wrenmail.lock")),
        window(std::make_unique<MainWindow>(host, home.Path(),
                                            ProgramPaths{commands.Path(), std::string()})),
        view(std::make_unique<qt::MainView>(*window, host)) {
    host.answerMessageBox = [this](std::string_view text, std::string_view, ui::Buttons buttons) {
      asked.emplace_back(text);
      if (!answers.empty()) {
        ui::Answer a = answers.front();
        answers.pop_front();
        return a;
      }
      return buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    };
    host.onDialogShown = [this](ui::Dialog& dialog, QDialog&) {
      dialogs.push_back(dialog.Name());
      dialog.Command(ui::kDialogOk);
      if (!dialog.Ended()) dialog.End(ui::kDialogCancel);
    };
  }

  // The main window's set-up, then the events it left (show, resize, paint).
  void StartUp() {
    window->SetUp();
    QApplication::processEvents();
  }

  bool WasAsked(std::string_view text) const {
    for (const std::string& a : asked)
      if (a == text) return true;
    return false;
  }

  TempDir home, runtime, commands;
  qt::QtHost host;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<qt::MainView> view;
  std::vector<std::string> asked;
  std::deque<ui::Answer> answers;
  std::vector<std::string> dialogs;
};

}  // namespace wm::testing
