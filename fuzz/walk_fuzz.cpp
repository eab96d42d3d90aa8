// Arbitrary bytes as a packet's MESSAGES.DAT and as a folder: the walk, every message shown
// in every view, every conference chosen, and the folder listing. Questions are answered
// by the scripted host; a crash, a sanitizer report or an exception is a finding.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"

namespace {

const std::string& Home() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/walk-fuzz-XXXXXX";
    std::string made = ::mkdtemp(pattern);
    ::mkdir((made + "/WORK").c_str(), 0755);
    return made;
  }();
  return dir;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ShowAll(wm::MainWindow& w, wm::ViewMode mode) {
  w.viewMode = mode;
  for (long n = 1; n <= w.ViewCount(); ++n) {
    w.viewMode = mode;
    w.currentNumber = n;
    w.ShowCurrentMessage();
  }
}

void LoadAndShow(wm::MainWindow& w, wm::DatabaseKind kind, const char* file) {
  w.ResetLists();
  w.settings.SetKind(kind);
  w.settings.DatabaseFile.set(file);
  w.LoadDatabase();
  for (auto mode : {wm::ViewMode::AllMessages, wm::ViewMode::Personal, wm::ViewMode::ToAll})
    ShowAll(w, mode);
  for (int i = 0; i < w.lists.dbConferenceList.Count(); ++i) {
    w.lists.dbConferenceList.Select(i);
    w.ConferenceChosen();
  }
  // A number beyond the list, as a stale wr.cfg leaves it.
  w.currentNumber = w.ViewCount() + 1;
  w.ShowCurrentMessage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& home = Home();
  Write(home + "/WORK/MESSAGES.DAT", data, size);
  Write(home + "/FUZZ.DB", data, size);

  wm::headless::ScriptedHost host;
  host.answerAll = true;
  wm::MainWindow w(host, home);
  w.settings.HomeDir.set(home);
  w.settings.PathTable.WorkDir.set(home + "/WORK");
  w.settings.ControlInfo.UserName.set("JOHN DOE");
  for (auto [number, name] : {std::pair{"0", "Main - 0"},
                              {"1", "Chat - 1"},
                              {"10", "Chat - 10"},
                              {"513", "Far Away - 513"}}) {
    w.lists.conferenceNumbers.Append(number);
    w.lists.conferenceNames.Append(name);
  }

  LoadAndShow(w, wm::DatabaseKind::Inbox, "MESSAGES.DAT");
  LoadAndShow(w, wm::DatabaseKind::Folder, "FUZZ.DB");
  w.FillDatabaseList();
  return 0;
}
