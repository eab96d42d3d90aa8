#pragma once
// What each subsystem is made from: the shared context, and the other subsystems, which it
// changes only through their named operations. docs/STRUCTURE.md says which calls which.

#include <string_view>

#include "app/context.h"

namespace wm {

class Packets;
class Store;
class Display;
class Compose;
class Taglines;
class Setup;
class Search;
class Files;
class Sounds;
struct Subsystems;

class Subsystem {
 public:
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;

 protected:
  Subsystem(AppContext& context, Subsystems& parts);
  ~Subsystem() = default;

  // The shared context, and its parts by their own names.
  AppContext& ctx;
  ui::Host& host;
  dos::FileSystem& fs;
  ProgramPaths& programPaths;
  Settings& settings;
  CurrentMessage& currentMessage;
  MessageLists& lists;
  ui::EditControl& edit;

  // The other subsystems.
  Packets& packets;
  Store& store;
  Display& display;
  Compose& compose;
  Taglines& taglines;
  Setup& setup;
  Search& search;
  Files& files;
  Sounds& sounds;

  bool AskYesNo(std::string_view question, ui::Buttons buttons = ui::Buttons::YesNo) {
    return ctx.AskYesNo(question, buttons);
  }
  void ReportFileProblem(std::string_view file, std::string_view step, const dos::IoError& error) {
    ctx.ReportFileProblem(file, step, error);
  }
  template <typename F>
  void Guarded(F&& f) {
    ctx.Guarded(std::forward<F>(f));
  }
  // The sound of a .wav file of the home directory, as the sound switches give it.
  void PlayWave(std::string_view wavName);
};

}  // namespace wm
