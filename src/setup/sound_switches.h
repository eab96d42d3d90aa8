#pragma once
// The sound switches the Setup Sounds dialog sets: for each event a .wav file and whether
// it plays, and one switch for all sounds. Kept in wr.snd in the home directory; without
// the file every event plays the file it always has.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

inline constexpr std::string_view kSoundFile = "wr.snd";
constexpr std::size_t kSoundFileNameLimit = 80;

struct SoundsDialogEvent {
  std::string_view name;         // as the dialog lists it ("Twits", "+ Exit Button")
  std::string_view defaultFile;  // empty: the event has no sound of its own
};

// The 31 events of the dialog, in the order they are added to its list.
std::span<const SoundsDialogEvent> SoundsDialogEvents();

struct SoundSwitch {
  std::string file;
  bool on = true;
  bool operator==(const SoundSwitch&) const = default;
};

struct SoundSwitches {
  bool allOn = true;
  std::vector<SoundSwitch> events;  // parallel to SoundsDialogEvents()
  bool operator==(const SoundSwitches&) const = default;
};

// Every event on with its own file, and all sounds on: what Defaults restores.
SoundSwitches DefaultSoundSwitches();

// wr.snd: a line "All", tab, "On" or "Off", then one line an event: its name, a tab, "On" or
// "Off", a tab, the file. Events the file does not name keep their defaults; a file name
// with a path separator is no sound of the home directory and is left out.
SoundSwitches ParseSoundSwitches(std::string_view bytes);
std::string SoundSwitchesText(const SoundSwitches& switches);

// The index of the event of that name (letter case aside), or -1.
int SoundEventIndex(std::string_view name);

// The file to play for an event; empty for silence (all sounds off, the event off, or no file).
std::string SoundForEvent(const SoundSwitches& switches, std::string_view event);

// The file to play where the program names a sound by its own file: the switch of the first
// event whose default it is (silence when that is off, its file when the user gave another);
// a sound no event of the dialog stands for plays as named unless all sounds are off.
std::string SoundForFile(const SoundSwitches& switches, std::string_view defaultFile);

}  // namespace wm
