// The View menu's switches for today's packets: read at set-up, written at each change, and
// shown as check marks on their menu items.
#include <string>

#include "resources/ids.h"
#include "shell/main_window.h"
#include "viewer/view_switches.h"

namespace wm {

namespace {

// More than the switches ever take: a stray big file at that name is not read whole.
constexpr std::size_t kSwitchesFileMost = 4096;

}  // namespace

void MainWindow::LoadViewSwitches() {
  const std::string path = dos::FileSystem::Join(settings.homeDir.view(), kViewSwitchesFile);
  std::string bytes;
  // A file that is missing or cannot be read leaves the switches off, with no message.
  try {
    if (fs.FileExists(path)) {
      dos::File f = fs.Open(path);
      bytes.resize(kSwitchesFileMost);
      bytes.resize(f.Read(bytes.data(), bytes.size()));
      f.Close();
    }
  } catch (const dos::IoError&) {
    bytes.clear();
  }
  const ViewSwitches s = ParseViewSwitches(bytes);
  view.showKludges = s.kludgeLines;
  database.threadView = s.threadView;
  packet.replyHeaders = s.replyHeaders;
}

void MainWindow::SaveViewSwitches() {
  const std::string path = dos::FileSystem::Join(settings.homeDir.view(), kViewSwitchesFile);
  ViewSwitches s;
  s.kludgeLines = view.showKludges;
  s.threadView = database.threadView;
  s.replyHeaders = packet.replyHeaders;
  // Through a temporary file and a rename: a failed write leaves the old file as it was, and
  // the switch holds for this run all the same.
  try {
    fs.WriteReplacing(path, FormatViewSwitches(s));
  } catch (const dos::IoError& e) {
    ReportFileProblem(path, "written", e);
  }
}

bool MainWindow::MenuItemChecked(int id) const {
  switch (id) {
    case menu::kKludgeLines:
      return view.showKludges;
    case menu::kThreadView:
      return database.threadView;
    case menu::kReplyHeaders:
      return packet.replyHeaders;
    default:
      return false;
  }
}

}  // namespace wm
