// The tagline of the next reply.
#include "compose/taglines.h"
#include "shell/main_window.h"

namespace wm {

// A failed file step on wr.tag throws dos::IoError, which the caller's guard reports.
void MainWindow::PickTagline() {
  TaglineMode mode = TaglineModeOf(settings);
  if (!TaglineModeReadsFile(mode)) return;
  std::optional<std::vector<std::string>> lines = LoadTaglines(fs, settings.homeDir.view());
  if (!lines) {
    host.MessageBox(kTaglineFileMissing, kCaption, ui::Buttons::Ok);
    lines = CreateDefaultTaglines(fs, settings.homeDir.view());
  }
  if (std::optional<std::string> picked =
          wm::PickTagline(mode, *lines, settings.currentTagline.view(), compose.random))
    settings.currentTagline.set(*picked);
}

// Taking the tagline of the message shown comes with the taglines dialog.
void MainWindow::AutoGrabTagline() {}

}  // namespace wm
