#include "platform/qt/core_guard.h"

#include <QCoreApplication>
#include <QThread>

namespace wm::qt {

std::string CoreGuard::ReportText(const char* what) {
  std::string text = "Wrenmail met an unexpected error and must end.\r\n\r\n";
  text += what && *what ? what : "The error gave no description.";
  return text;
}

void CoreGuard::Fail(const char* what) noexcept {
  // A call already running when the first failure came may fail once more on its way out.
  if (failed_) return;
  failed_ = true;
  try {
    if (report_) report_(ReportText(what));
  } catch (...) {
    // The program ends all the same.
  }
  try {
    if (end_) end_();
  } catch (...) {
  }
}

void EndEventLoops(int exitCode) {
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

}  // namespace wm::qt
