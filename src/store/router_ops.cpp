// The mail router at the opening of a packet, and the twit filter's switch.
#include <utility>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/folders.h"
#include "store/router.h"
#include "store/text_records.h"

namespace wm {

void Store::RouteInbox() {
  routePending_ = false;
  if (routes_.empty()) return;
  const std::string work = settings.pathTable.workDir.str();
  std::vector<RoutedFolder> routed =
      RouteMessages(fs, settings.homeDir.str(), dos::FileSystem::Join(work, "MESSAGES.DAT"),
                    BBSID(settings.controlInfo.packetId.view()), routes_);
  bool created = false;
  std::string failed;
  for (const RoutedFolder& r : routed) {
    created = created || r.created;
    if (r.failed) failed += "\r\n" + r.folder;
  }
  // A folder made for the router (or made again after it was removed) joins the list.
  if (created) FillDatabaseList();
  if (!failed.empty())
    host.MessageBox("The router could not add messages to the folders:" + failed +
                        "\r\nThey are as they were; the INBOX holds every message.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

std::string Store::RouteSourceText() const {
  const std::string board = BBSID(settings.controlInfo.packetId.view());
  if (board.empty()) return "No packet has been read yet.";
  return board + " - " + ConferenceNameOf(lists, currentMessage.currentConferenceNumber);
}

bool Store::MakeFolderFor(std::string_view displayName) {
  const std::string name = TrimRight(displayName);
  const std::string home = settings.homeDir.str();
  for (const FolderEntry& f : FindFolders(fs, home))
    if (dos::EqualNoCase(TrimRightView(f.displayName), name)) return true;
  const std::string file = FolderFileName(name);
  if (MailboxOfListEntry(name) != Mailbox::None || fs.Exists(dos::FileSystem::Join(home, file))) {
    host.MessageBox("Sorry, the first 8 letters of folder names\r\nmust be unique!", kCaption,
                    ui::Buttons::Ok);
    return false;
  }
  CreateFolder(fs, home, file, name);
  // The database list keeps its selection.
  const int selected = lists.databaseList.Selection();
  const std::string current = selected >= 0 ? lists.databaseList.TextCopy(selected) : "";
  lists.databaseList.InsertSorted(name);
  if (!current.empty()) lists.databaseList.SelectPrefix(current);
  return true;
}

void Store::SetTwitFilter(bool on) {
  TwitFilter filter = twits_;
  filter.on = on;
  ApplyTwitFilter(std::move(filter));
}

void Store::ApplyTwitFilter(TwitFilter filter) {
  if (filter == twits_) return;
  // Entries added or erased while the filter is off change no list, nor does switching off
  // a filter that hid nothing.
  const bool relist = filter.on || state_.twitsHidden > 0;
  twits_ = std::move(filter);
  SaveTwitFilter();
  if (!relist) return;
  // The lists hold only what the filter let through: they are built again.
  ResetLists();
  edit.Clear();
  LoadDatabase();
  if (state_.messageCount > 0) ShowCurrentMessage();
}

// ---- wr.rte and wr.twt ----

void Store::LoadRulesAndTwits() {
  const std::string home = settings.homeDir.str();
  // A file that is missing keeps the defaults; one that holds nothing of use gives them.
  if (auto bytes = ReadHomeFile(fs, home, kTwitFile)) twits_ = ParseTwitFilter(*bytes);
  if (auto bytes = ReadHomeFile(fs, home, kRouterFile)) routes_ = ParseRouterRules(*bytes);
}

void Store::SaveTwitFilter() {
  WriteHomeFile(fs, settings.homeDir.str(), kTwitFile, TwitFilterText(twits_));
}

void Store::SetRouteRules(std::vector<RouteRule> rules) {
  routes_ = std::move(rules);
  SaveRouterRules();
}

void Store::SaveRouterRules() {
  WriteHomeFile(fs, settings.homeDir.str(), kRouterFile, RouterRulesText(routes_));
}

}  // namespace wm
