#include "platform/qt/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <thread>

#include "platform/qt/cp437.h"

namespace wm::qt {

namespace {

// Hands the step's reports to the dialog's thread: each goes as a queued call, so the
// dialog is only ever touched there.
class Reporter : public ui::BackgroundWork {
 public:
  Reporter(QObject* receiver, std::function<void(const QString&, int)> show,
           const std::atomic<bool>& cancel)
      : receiver_(receiver), show_(std::move(show)), cancel_(cancel) {}
  void Report(std::string line, int percent) override {
    QString text = FromCp437(line);
    QMetaObject::invokeMethod(
        receiver_, [show = show_, text, percent] { show(text, percent); }, Qt::QueuedConnection);
  }
  const std::atomic<bool>& CancelFlag() const override { return cancel_; }

 private:
  QObject* receiver_;
  std::function<void(const QString&, int)> show_;
  const std::atomic<bool>& cancel_;
};

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption, const QString& text)
    : QDialog(parent) {
  setWindowTitle(caption);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* said = new QLabel(text, this);
  said->setTextFormat(Qt::PlainText);
  layout->addWidget(said);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 0);  // busy until the size is known
  layout->addWidget(bar_);
  report_ = new QLabel(this);
  report_->setTextFormat(Qt::PlainText);
  report_->setMinimumWidth(360);
  layout->addWidget(report_);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::reject() {
  if (ended_) {
    QDialog::reject();
    return;
  }
  cancelFlag_ = true;
  cancel_->setEnabled(false);
  report_->setText(QStringLiteral("Cancelling..."));
}

void ProgressWindow::ShowReport(const QString& line, int percent) {
  if (cancelFlag_) return;
  report_->setText(line);
  if (percent < 0) {
    bar_->setRange(0, 0);
  } else {
    bar_->setRange(0, 100);
    bar_->setValue(std::min(percent, 100));
  }
}

void ProgressWindow::StepEnded() {
  ended_ = true;
  accept();
}

void ProgressWindow::Run(const std::function<void(ui::BackgroundWork&)>& step) {
  Reporter reporter(
      this, [this](const QString& line, int percent) { ShowReport(line, percent); }, cancelFlag_);
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      step(reporter);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this, [this] { StepEnded(); }, Qt::QueuedConnection);
  });
  exec();
  // The dialog ends only from the step's end, so this waits for nothing more than the
  // thread's own return; an event loop ended from elsewhere (the program ending) waits here
  // for the step, which the flag asks to stop.
  cancelFlag_ = true;
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace wm::qt
