/*
 * Builds the host, the window and its view in that order on a fresh folder, and takes them down in
 * reverse.
 */
#include "support/qt_window.h"

#include <QApplication>
#include <filesystem>

#include "support/runs.h"

namespace wm::bench {

QtBenchWindow::QtBenchWindow(const std::string& prefix,
                             const std::function<void(const std::string&)>& prepare)
    : home(MakeTempDir(prefix)) {
  if (prepare) prepare(home);
  host = std::make_unique<qt::QtHost>(std::string_view(),
                                      QString::fromStdString(home + "/wrenmail.lock"));
  // Both handlers must stand before SetUp, which could otherwise open a box that nobody answers.
  host->answerMessageBox = [](std::string_view, std::string_view, ui::Buttons) {
    return ui::Answer::Ok;
  };
  host->onDialogShown = [](ui::Dialog& d, QDialog&) { d.Command(ui::kDialogOk); };
  window = std::make_unique<MainWindow>(*host, home);
  view = std::make_unique<qt::MainView>(*window, *host);
  window->SetUp();
  QApplication::processEvents();
}

// The members are reset by hand because the folder is removed in this body, before their own
// destructors would run.
QtBenchWindow::~QtBenchWindow() {
  view.reset();
  window.reset();
  host.reset();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

double SecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace wm::bench
