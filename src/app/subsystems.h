#pragma once
// Every subsystem of the program, made together from one shared context; the main window
// owns them and routes its commands to them.

#include "app/context.h"
#include "compose/compose_subsystem.h"
#include "compose/taglines_subsystem.h"
#include "packets/packets_subsystem.h"
#include "setup/files_subsystem.h"
#include "setup/search_subsystem.h"
#include "setup/setup_subsystem.h"
#include "setup/sounds_subsystem.h"
#include "store/store_subsystem.h"
#include "viewer/display_subsystem.h"

namespace wm {

struct Subsystems {
  explicit Subsystems(AppContext& context);
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;

  Packets packets;
  Store store;
  Display display;
  Compose compose;
  Taglines taglines;
  Setup setup;
  Search search;
  Files files;
  Sounds sounds;
};

}  // namespace wm
