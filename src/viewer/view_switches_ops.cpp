// The View menu's switches (kludge lines, thread view, HEADERS.DAT in replies, long lines
// wrapped, heart and pipe codes): read at set-up, written at each change, and shown as check
// marks on their menu items.
#include <string>

#include "app/subsystems.h"
#include "resources/ids.h"
#include "viewer/view_switches.h"

namespace wm {

namespace {

// More than the switches ever take: a stray big file at that name is not read whole.
constexpr std::size_t kSwitchesFileMost = 4096;

}  // namespace

void Display::LoadViewSwitches() {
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
  switches_ = ParseViewSwitches(bytes);
  edit.SetLinesWrapped(switches_.wrapLines);
}

void Display::SaveViewSwitches() {
  const std::string path = dos::FileSystem::Join(settings.homeDir.view(), kViewSwitchesFile);
  // Through a temporary file and a rename: a failed write leaves the old file as it was, and
  // the switch holds for this run all the same.
  try {
    fs.WriteReplacing(path, FormatViewSwitches(switches_));
  } catch (const dos::IoError& e) {
    ReportFileProblem(path, "written", e);
  }
}

bool Display::MenuItemChecked(int id) const {
  switch (id) {
    case menu::kKludgeLines:
      return switches_.kludgeLines;
    case menu::kThreadView:
      return switches_.threadView;
    case menu::kReplyHeaders:
      return ReplyHeadersInForce();
    case menu::kUtf8Replies:
      return switches_.utf8Replies;
    case menu::kWrapLines:
      return switches_.wrapLines;
    case menu::kHeartCodes:
      return switches_.heartCodes;
    case menu::kPipeCodes:
      return switches_.pipeCodes;
    default:
      return false;
  }
}

void Display::ThreadView() {
  switches_.threadView = !switches_.threadView;
  store.ArrangeThreads(switches_.threadView);
  if (store.State().messageCount > 0) store.SyncSelections();
  SaveViewSwitches();
}

// The packet answered is the one in WORK: its HEADERS.DAT says its board reads one back.
bool Display::ReplyHeadersInForce() const {
  return switches_.ReplyHeadersFor(
      fs.FileExists(dos::FileSystem::Join(settings.pathTable.workDir.view(), "HEADERS.DAT")));
}

void Display::WrapLongLines() {
  switches_.wrapLines = !switches_.wrapLines;
  edit.SetLinesWrapped(switches_.wrapLines);
  // The rows above the one shown first are other rows now: the message starts again at the
  // top.
  state_.firstRow = 0;
  host.RepaintMainWindow();
  SaveViewSwitches();
}

void Display::HeartCodes() {
  switches_.heartCodes = !switches_.heartCodes;
  CodesSwitched();
}

void Display::PipeCodes() {
  switches_.pipeCodes = !switches_.pipeCodes;
  CodesSwitched();
}

void Display::Utf8Replies() {
  switches_.utf8Replies = !switches_.utf8Replies;
  SaveViewSwitches();
  host.MessageBox(switches_.utf8Replies
                      ? "A reply to a message written in UTF-8 is written in UTF-8 too, where "
                        "the board reads HEADERS.DAT (its section says so); every other reply "
                        "in the DOS character set."
                      : "Every reply is written in the DOS character set.",
                  kCaption, ui::Buttons::Ok);
}

void Display::ReplyHeaders() {
  switches_.replyHeaders = !ReplyHeadersInForce();
  SaveViewSwitches();
  host.MessageBox(*switches_.replyHeaders
                      ? "Replies get a HEADERS.DAT section in the reply packet, for boards "
                        "that read one."
                      : "Replies get no HEADERS.DAT: a board that reads none sees their "
                        "25-character fields only.",
                  kCaption, ui::Buttons::Ok);
}

}  // namespace wm
