// The Setup menu's Paths, System and Sounds commands, and Conferences Select.
#include "setup/networks_dialog.h"
#include "setup/setup_dialogs.h"
#include "shell/main_window.h"

namespace wm {

void MainWindow::SetupPaths() {
  PlayWave("crekydor.wav");
  SetupPathsDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  const PathTexts& texts = dialog.Choice();
  for (int k = 0; k < 10; ++k)
    settings.pathTable.Entry(k + 1).set(texts[static_cast<std::size_t>(k)]);
}

void MainWindow::SetupSystem() {
  PlayWave("trekdoor.wav");
  SystemDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  settings.leftMargin = static_cast<std::uint8_t>(dialog.Choice().left);
  settings.rightMargin = static_cast<std::uint8_t>(dialog.Choice().right);
}

// The dialog only shows the events; what it held at OK changes no sound.
void MainWindow::SetupSounds() {
  PlayWave("command.wav");
  SoundsDialog dialog(*this);
  host.RunDialog(dialog);
}

// The dialog works on its own lists; neither OK nor Cancel stores or sends anything.
void MainWindow::SelectConferences() {
  PlayWave("outorder.wav");
  NetworksDialog dialog(*this);
  host.RunDialog(dialog);
}

}  // namespace wm
