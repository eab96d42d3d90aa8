// The sound switches and their file.
#include "setup/sound_switches.h"

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/text_records.h"

namespace wm {

// An event's place in this table is its index in SoundSwitches::events, so the two must keep the
// same order and length. Entries can be moved without harm to a stored wr.snd, whose lines are
// matched by name, but a renamed event no longer finds its old line and falls back to its default.
// The array is static, so the returned span stays valid.
std::span<const SoundsDialogEvent> SoundsDialogEvents() {
  static constexpr SoundsDialogEvent kEvents[] = {
      {"* Message To You", "redalert.wav"},
      {"* Message From You", ""},
      {"* New Conference", "hugearpg.wav"},
      {"* User Error", ""},
      {"* App Error", "ohgodamn.wav"},
      {"Paths", "crekydor.wav"},
      {"System", "trekdoor.wav"},
      {"Sounds", "command.wav"},
      {"Taglines", "whizz.wav"},
      {"Twits", "homes.wav"},
      {"Spelling", "lotlearn.wav"},
      {"Colors", "nbcolor.wav"},
      {"Run Apps", ""},
      {"DB Manager", "fatman2.wav"},
      {"Pack", ""},
      {"Route", ""},
      {"Select Conferences", "outorder.wav"},
      {"Foward", ""},
      {"Internet", ""},
      {"Bulletins", "hum.wav"},
      {"Packet Info", "fatman.wav"},
      {"Character Picker", "homes.wav"},
      {"Phone List", ""},
      {"DB Query", "trekdoor.wav"},
      {"DB Results", "you_rang.wav"},
      {"+ Send Button", ""},
      {"+ Trash Button", ""},
      {"+ Steal Button", ""},
      {"+ Spell Button", ""},
      {"+ Dial Button", ""},
      {"+ Exit Button", "burbs.wav"},
  };
  return kEvents;
}

SoundSwitches DefaultSoundSwitches() {
  SoundSwitches s;
  for (const SoundsDialogEvent& e : SoundsDialogEvents())
    s.events.push_back({std::string(e.defaultFile), true});
  return s;
}

int SoundEventIndex(std::string_view name) {
  auto events = SoundsDialogEvents();
  for (std::size_t i = 0; i < events.size(); ++i)
    if (dos::EqualNoCase(events[i].name, name)) return static_cast<int>(i);
  return -1;
}

// Starts from the defaults and overwrites one event for each line it accepts, so an unknown or
// rejected line leaves the rest as it was. When an event is named twice, the later line wins.
SoundSwitches ParseSoundSwitches(std::string_view bytes) {
  SoundSwitches s = DefaultSoundSwitches();
  for (const TextRecord& r : ParseRecords(bytes, 2, 3)) {
    if (dos::EqualNoCase(r[0], "All")) {
      s.allOn = SwitchOn(r[1]);
      continue;
    }
    int i = SoundEventIndex(r[0]);
    if (i < 0) continue;
    // A line without a third field gives an empty file, which means silence for that event even
    // when it is on.
    std::string file = r.size() > 2 ? TrimRight(r[2]) : std::string();
    if (file == " ") file.clear();
    // The whole line is dropped, its On or Off included. A name of 80 characters passes, one of 81
    // does not.
    if (file.find_first_of("/\\") != std::string::npos || file.size() > kSoundFileNameLimit)
      continue;
    s.events[static_cast<std::size_t>(i)] = {std::move(file), SwitchOn(r[1])};
  }
  return s;
}

// Stops at the shorter of the two lists, so a switch list with too few events is written without
// reading past its end.
std::string SoundSwitchesText(const SoundSwitches& switches) {
  std::vector<TextRecord> records{{"All", SwitchText(switches.allOn)}};
  auto events = SoundsDialogEvents();
  for (std::size_t i = 0; i < events.size() && i < switches.events.size(); ++i)
    records.push_back(
        {std::string(events[i].name), SwitchText(switches.events[i].on), switches.events[i].file});
  return FormatRecords(records);
}

std::string SoundForEvent(const SoundSwitches& switches, std::string_view event) {
  int i = SoundEventIndex(event);
  if (!switches.allOn || i < 0 || static_cast<std::size_t>(i) >= switches.events.size()) return {};
  const SoundSwitch& s = switches.events[static_cast<std::size_t>(i)];
  return s.on ? s.file : std::string();
}

// The first match decides. "trekdoor.wav" is the default of both System and DB Query, so here it
// follows the System switch; only SoundForEvent, which goes by event name, reaches the one of DB
// Query.
std::string SoundForFile(const SoundSwitches& switches, std::string_view defaultFile) {
  if (!switches.allOn) return {};
  auto events = SoundsDialogEvents();
  for (std::size_t i = 0; i < events.size() && i < switches.events.size(); ++i)
    if (dos::EqualNoCase(events[i].defaultFile, defaultFile))
      return switches.events[i].on ? switches.events[i].file : std::string();
  return std::string(defaultFile);
}

}  // namespace wm
