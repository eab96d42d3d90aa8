#pragma once
// Sounds: a .wav file of the home directory for each event, as the switches of Setup Sounds
// (wr.snd) give it.

#include <string_view>

#include "app/subsystem.h"
#include "setup/sound_switches.h"

namespace wm {

class Sounds : public Subsystem {
 public:
  Sounds(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  void PlayWave(std::string_view wavName);
  // The sound of an event of the Setup Sounds dialog, as its switch says.
  void PlayEventSound(std::string_view event);
  void SoundDone();     // the sound device's end-of-play notice
  void LoadSwitches();  // wr.snd, at set-up
  const SoundSwitches& Switches() const { return switches_; }
  void SetSwitches(const SoundSwitches& switches);  // kept in wr.snd

 private:
  SoundSwitches switches_ = DefaultSoundSwitches();
};

}  // namespace wm
