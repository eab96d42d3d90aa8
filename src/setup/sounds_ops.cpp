// Sounds: a .wav file of the home directory.
#include "shell/main_window.h"

namespace wm {

void MainWindow::PlayWave(std::string_view wavName) {
  // Playing a sound leaves the home directory current, as every file step does.
  fs.ChangeDir(settings.homeDir.view());
  // The switches of Setup Sounds may give the event another file, or silence.
  std::string file = SoundForFile(choices.sounds, wavName);
  if (file.empty()) return;
  // A missing file or device means silence; the platform reports nothing.
  host.PlayWave(fs.Resolve(file));
}

void MainWindow::PlayEventSound(std::string_view event) {
  fs.ChangeDir(settings.homeDir.view());
  std::string file = SoundForEvent(choices.sounds, event);
  if (!file.empty()) host.PlayWave(fs.Resolve(file));
}

void MainWindow::SoundDone() {
  host.CloseWave();
}

}  // namespace wm
