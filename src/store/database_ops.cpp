// The commands of the database dialogs: the manager, pack, the mail router and the twits.
#include <algorithm>
#include <utility>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/database_dialogs.h"

namespace wm {

void Store::DatabaseManager() {
  PlayWave("fatman2.wav");
  DatabaseDialog dialog(*this);
  // Closed by OK or by its window: what it opened is loaded either way.
  host.RunDialog(dialog);
  if (!dialog.Opened()) return;
  // The list looks a folder up by the first three letters of its file, which "Kept mail"
  // and "Kept notes" share: the entry Open chose in it is the folder opened.
  const int opened = lists.databaseList.Selection();
  SelectCurrentDatabase();
  if (opened >= 0 && settings.Kind() == DatabaseKind::Folder) lists.databaseList.Select(opened);
  if (state_.messageCount > 0)
    ShowCurrentMessage();
  else
    host.MessageBox("No messages to show!", kCaption, ui::Buttons::Ok);
}

std::optional<PackChoice> Store::PackDatabase() {
  PackDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return std::nullopt;
  return dialog.Choice();
}

std::optional<RouteChoice> Store::RouteMail() {
  RouterDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return std::nullopt;
  return dialog.Choice();
}

void Store::PackCommand() {
  std::optional<PackChoice> choice = PackDatabase();
  if (!choice || choice->folderName.empty()) return;
  sounds.PlayEventSound("Pack");
  PackOptions options;
  options.repair = choice->repair;
  if (choice->sort) options.sortBy = SortFieldNamed(choice->sortBy);
  PackNamedDatabase(choice->folderName, options);
}

void Store::RouteCommand() {
  std::optional<RouteChoice> choice = RouteMail();
  if (!choice) return;
  std::string folder = TrimRight(choice->database.substr(0, kMaxFolderName));
  if (folder.empty() || folder == " ") return;
  const std::string board = BBSID(settings.controlInfo.packetId.view());
  if (board.empty()) {
    host.MessageBox("There is no packet to route from yet.", kCaption, ui::Buttons::Ok);
    return;
  }
  if (!MakeFolderFor(folder)) return;
  sounds.PlayEventSound("Route");
  const int conference = currentMessage.currentConferenceNumber;
  RouteRule rule{board,
                 choice->genericInbox ? std::string(kEveryConference) : std::to_string(conference),
                 folder};
  // One rule for a conference of a board: a new choice replaces the old.
  bool replaced = false;
  for (RouteRule& r : routes_)
    if (dos::EqualNoCase(r.board, rule.board) && r.conference == rule.conference) {
      r = rule;
      replaced = true;
    }
  if (!replaced) routes_.push_back(rule);
  SaveRouterRules();
  host.MessageBox(
      (choice->genericInbox ? "Every conference" : ConferenceNameOf(lists, conference)) + " of " +
          board + " goes to the folder " + folder + "\r\nwhen the next packet is opened.",
      kCaption, ui::Buttons::Ok);
}

void Store::SetupTwits() {
  PlayWave("homes.wav");
  TwitsDialog dialog(*this);
  // Add and Erase work on a copy, which Continue makes the filter.
  TwitFilter filter = twits_;
  dialog.onAdd = [&](const TwitsChoice& c) {
    std::optional<std::string> text =
        host.InputDialog(kCaption, "Enter the text to filter out:", c.name, 25);
    if (!text || !AddTwit(filter, c.field, *text)) return;
    ui::ListControl& names = dialog.List(twits_dialog::kNames);
    const std::string added = filter.entries.back().text;
    int at = names.FindPrefix(added);
    if (at < 0 || !dos::EqualNoCase(names.Text(at), added)) at = names.InsertSorted(added);
    names.Select(at);
  };
  dialog.onErase = [&](const TwitsChoice& c) {
    auto& e = filter.entries;
    auto same = [&](const TwitEntry& t, bool anyField) {
      return (anyField || t.field == c.field) && dos::EqualNoCase(t.text, TrimRight(c.name));
    };
    auto it = std::find_if(e.begin(), e.end(), [&](const TwitEntry& t) { return same(t, false); });
    if (it == e.end())
      it = std::find_if(e.begin(), e.end(), [&](const TwitEntry& t) { return same(t, true); });
    if (it != e.end()) e.erase(it);
  };
  host.RunDialog(dialog);
  filter.on = dialog.Button(twits_dialog::kFilterOn).Checked();
  ApplyTwitFilter(std::move(filter));
}

}  // namespace wm
