#pragma once
// Qt calls into the core from its event loop: the main window's and the dialogs' event
// handlers, timers, sound notices, list and combo choices, painting. No exception may cross
// that loop (Qt does not carry one through its event dispatch), so every such call runs
// through the host's one CoreGuard. The first exception that reaches it is reported to the
// user and ends the program; from then on the guard calls nothing, so the report comes once
// and nothing more of the core runs from Qt.

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace wm::qt {

class CoreGuard {
 public:
  // report shows the text to the user; end destroys the main window and quits.
  CoreGuard(std::function<void(const std::string& text)> report, std::function<void()> end)
      : report_(std::move(report)), end_(std::move(end)) {}
  CoreGuard(const CoreGuard&) = delete;
  CoreGuard& operator=(const CoreGuard&) = delete;

  template <typename F>
  void Run(F&& call) noexcept {
    if (failed_) return;
    ++depth_;
    try {
      std::forward<F>(call)();
      --depth_;
    } catch (const std::exception& e) {
      --depth_;
      Fail(e.what());
    } catch (...) {
      --depth_;
      Fail(nullptr);
    }
  }

  bool Failed() const { return failed_; }
  // A call into the core is running (the event loop of one of its dialogs is what runs now).
  bool Busy() const { return depth_ > 0; }

  // What the user is told: that the program must end, and the error's own text.
  static std::string ReportText(const char* what);

 private:
  void Fail(const char* what) noexcept;

  std::function<void(const std::string&)> report_;
  std::function<void()> end_;
  bool failed_ = false;
  int depth_ = 0;
};

// Ends every running event loop, a dialog's too, with this exit code, without asking the
// windows to close. Before the program's own loop runs there is none to end (and asking
// then would make every later loop end at once).
void EndEventLoops(int exitCode);

}  // namespace wm::qt
