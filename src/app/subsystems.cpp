#include "app/subsystems.h"

namespace wm {

// Each subsystem keeps references to the others, made here before they are all built; none
// calls another while it is being made.
Subsystem::Subsystem(AppContext& context, Subsystems& parts)
    : ctx(context),
      host(context.host),
      fs(context.fs),
      programPaths(context.programPaths),
      settings(context.settings),
      currentMessage(context.currentMessage),
      lists(context.lists),
      edit(context.edit),
      packets(parts.packets),
      store(parts.store),
      display(parts.display),
      compose(parts.compose),
      taglines(parts.taglines),
      setup(parts.setup),
      search(parts.search),
      files(parts.files),
      sounds(parts.sounds) {}

void Subsystem::PlayWave(std::string_view wavName) {
  sounds.PlayWave(wavName);
}

Subsystems::Subsystems(AppContext& context)
    : packets(context, *this),
      store(context, *this),
      display(context, *this),
      compose(context, *this),
      taglines(context, *this),
      setup(context, *this),
      search(context, *this),
      files(context, *this),
      sounds(context, *this) {}

}  // namespace wm
