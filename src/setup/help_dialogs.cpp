// The help dialog, the About box and the support-board information dialog.
#include "setup/help_dialogs.h"

#include <utility>

#include "resources/dialogs.h"
#include "shell/main_window.h"

namespace wm {

HelpDialog::HelpDialog(MainWindow& window, std::vector<std::string> lines)
    : ui::Dialog(window.host, resources::HelpDialog()), window_(window), lines_(std::move(lines)) {}

void HelpDialog::SetUp() {
  // Always five lines: those a caller left out are blank.
  for (int i = 0; i < help_dialog::kLines; ++i) {
    auto at = static_cast<std::size_t>(i);
    Text(help_dialog::kFirstLine + i).SetText(at < lines_.size() ? lines_[at] : std::string());
  }
}

void HelpDialog::Command(int id) {
  if (id == help_dialog::kHelpFile) {
    window_.host.OpenHelpFile(window_.ManualPath());  // the dialog stays open
    return;
  }
  ui::Dialog::Command(id);
}

AboutDialog::AboutDialog(MainWindow& window)
    : ui::Dialog(window.host, resources::AboutDialog()), window_(window) {}

void AboutDialog::Command(int id) {
  if (id == about_dialog::kSupport) {
    window_.Guarded([&] {
      window_.PlayWave("phonerng.wav");
      SupportDialog support(window_);
      window_.host.RunDialog(support);
    });
    return;
  }
  ui::Dialog::Command(id);
}

SupportDialog::SupportDialog(MainWindow& window)
    : ui::Dialog(window.host, resources::SupportDialog()) {}

}  // namespace wm
