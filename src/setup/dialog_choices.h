#pragma once
// What the user chose in the dialogs whose choices outlive them: the twit filter, the
// router's rules, the Internet fields and the sound switches. Each is read from its file of
// the home directory at set-up and written whole when its dialog changes it.

#include <vector>

#include "compose/internet_fields.h"
#include "setup/sound_switches.h"
#include "store/router.h"
#include "store/twits.h"

namespace wm {

struct DialogChoices {
  TwitFilter twits;
  std::vector<RouteRule> routes;
  InternetFields internet;
  SoundSwitches sounds = DefaultSoundSwitches();
  // A packet was unpacked and its messages are still to be routed.
  bool routePending = false;
};

}  // namespace wm
