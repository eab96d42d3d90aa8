// The help dialog, the About box and the support-board information dialog.
#include "setup/help_dialogs.h"

#include <utility>

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

HelpDialog::HelpDialog(Files& owner, std::vector<std::string> lines)
    : ui::Dialog(resources::HelpDialog()), owner_(owner), lines_(std::move(lines)) {}

void HelpDialog::SetUp() {
  // Always five lines: those a caller left out are blank.
  for (int i = 0; i < help_dialog::kLines; ++i) {
    auto at = static_cast<std::size_t>(i);
    Text(help_dialog::kFirstLine + i).SetText(at < lines_.size() ? lines_[at] : std::string());
  }
}

void HelpDialog::Command(int id) {
  if (id == help_dialog::kHelpFile) {
    owner_.host.OpenHelpFile(owner_.ManualPath(), {});  // the dialog stays open
    return;
  }
  ui::Dialog::Command(id);
}

AboutDialog::AboutDialog(Files& owner) : ui::Dialog(resources::AboutDialog()), owner_(owner) {}

void AboutDialog::Command(int id) {
  if (id == about_dialog::kSupport) {
    owner_.Guarded([&] {
      owner_.PlayWave("phonerng.wav");
      SupportDialog support;
      owner_.host.RunDialog(support);
    });
    return;
  }
  ui::Dialog::Command(id);
}

SupportDialog::SupportDialog() : ui::Dialog(resources::SupportDialog()) {}

}  // namespace wm
