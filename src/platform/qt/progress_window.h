#pragma once
// The modal progress dialog of a step run in the background: the step's text, its latest
// report with a bar, and Cancel. The dialog closes only when the step has ended; Cancel (the
// button, Escape, the close box) asks the step to end and says so.

#include <QDialog>
#include <atomic>
#include <functional>

#include "platform/ui/host.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace wm::qt {

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  ProgressWindow(QWidget* parent, const QString& caption, const QString& text);

  // Runs the step on a thread of its own while the dialog shows; returns when it has ended,
  // throwing what it threw.
  void Run(const std::function<void(ui::BackgroundWork&)>& step);

  QLabel* ReportLabel() const { return report_; }
  QProgressBar* Bar() const { return bar_; }
  QPushButton* CancelButton() const { return cancel_; }
  bool CancelPressed() const { return cancelFlag_.load(); }

  void reject() override;

 private:
  void ShowReport(const QString& line, int percent);
  void StepEnded();

  QLabel* report_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::atomic<bool> cancelFlag_{false};
  bool ended_ = false;
};

}  // namespace wm::qt
