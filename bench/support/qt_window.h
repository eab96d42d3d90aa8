#pragma once
// The real main window for the benchmarks of the Qt layer: a MainWindow on the Qt host and
// its view, set up in a fresh home folder that goes with it. Boxes are answered OK and
// dialogs ended with OK, so no benchmark waits for a user. Made once the application exists.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"

namespace wm::bench {

class QtBenchWindow {
 public:
  // prefix names the home folder; prepare runs in it before the set-up (files to load).
  explicit QtBenchWindow(const std::string& prefix,
                         const std::function<void(const std::string& dir)>& prepare = {});
  ~QtBenchWindow();
  QtBenchWindow(const QtBenchWindow&) = delete;
  QtBenchWindow& operator=(const QtBenchWindow&) = delete;

  std::string home;
  std::unique_ptr<qt::QtHost> host;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<qt::MainView> view;
};

// The seconds since `from`, for a benchmark that times its iterations itself.
double SecondsSince(std::chrono::steady_clock::time_point from);

// The main of a benchmark of the main window: the application offscreen, then one `W` made
// and kept in `current` while the benchmarks run; with a `Reporter` (a RatioReporter with a
// PrintSummary), its summary printed after them.
template <class W, class Reporter = void>
int RunWithWindow(int argc, char** argv, W*& current) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  {
    W window;
    current = &window;
    if constexpr (std::is_void_v<Reporter>) {
      benchmark::RunSpecifiedBenchmarks();
    } else {
      Reporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      reporter.PrintSummary(std::cout);
    }
    current = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace wm::bench
