// Sounds: a .wav file of the home directory.
#include "app/subsystems.h"
#include "store/text_records.h"

namespace wm {

void Sounds::PlayWave(std::string_view wavName) {
  // Playing a sound leaves the home directory current, as every file step does.
  fs.ChangeDir(settings.homeDir.view());
  // The switches of Setup Sounds may give the event another file, or silence.
  std::string file = SoundForFile(switches_, wavName);
  if (file.empty()) return;
  // A missing file or device means silence; the platform reports nothing.
  host.PlayWave(fs.Resolve(file));
}

void Sounds::PlayEventSound(std::string_view event) {
  fs.ChangeDir(settings.homeDir.view());
  std::string file = SoundForEvent(switches_, event);
  if (!file.empty()) host.PlayWave(fs.Resolve(file));
}

void Sounds::SoundDone() {
  host.CloseWave();
}

void Sounds::LoadSwitches() {
  if (auto bytes = ReadHomeFile(fs, settings.homeDir.str(), kSoundFile))
    switches_ = ParseSoundSwitches(*bytes);
}

void Sounds::SetSwitches(const SoundSwitches& switches) {
  switches_ = switches;
  WriteHomeFile(fs, settings.homeDir.str(), kSoundFile, SoundSwitchesText(switches_));
}

}  // namespace wm
