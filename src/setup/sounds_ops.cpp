// Sounds: a .wav file of the home directory.
#include "shell/main_window.h"

namespace wm {

void MainWindow::PlayWave(std::string_view wavName) {
  // Playing a sound leaves the home directory current, as every file step does.
  fs.ChangeDir(settings.homeDir.view());
  // A missing file or device means silence; the platform reports nothing.
  host.PlayWave(fs.Resolve(wavName));
}

void MainWindow::SoundDone() {
  host.CloseWave();
}

}  // namespace wm
