// The Setup menu's Paths, System and Sounds commands, and Conferences Select.
#include "app/subsystems.h"
#include "setup/colors_dialog.h"
#include "setup/conference_groups.h"
#include "setup/networks_dialog.h"
#include "setup/setup_dialogs.h"

namespace wm {

void Setup::SetupPaths() {
  PlayWave("crekydor.wav");
  SetupPathsDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  const PathTexts& texts = dialog.Choice();
  for (int k = 0; k < 10; ++k)
    settings.pathTable.Entry(k + 1).set(texts[static_cast<std::size_t>(k)]);
}

void Setup::SetupSystem() {
  PlayWave("trekdoor.wav");
  SystemDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  settings.leftMargin = static_cast<std::uint8_t>(dialog.Choice().left);
  settings.rightMargin = static_cast<std::uint8_t>(dialog.Choice().right);
}

void Setup::SetupColors() {
  PlayWave("nbcolor.wav");
  ColorsDialog dialog(*this);
  host.RunDialog(dialog);
  // OK or Cancel alike: the message is shown again in the colours now in force.
  if (store.State().messageCount > 0)
    store.ShowCurrentMessage();
  else
    host.RepaintMainWindow();
}

// The dialog only shows the events; what it held at OK changes no sound.
// OK keeps every event's file and switch, and the switch of all sounds, in wr.snd.
void Setup::SetupSounds() {
  PlayWave("command.wav");
  SoundsDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  sounds.SetSwitches(dialog.Choice().switches);
}

// The dialog works on its own lists; neither OK nor Cancel stores or sends anything.
// OK keeps the groups in their files (the selected one with the Selected list) and, when
// the user wants it, asks the board's mail door by message to add and drop the conferences
// whose choice changed.
void Setup::SelectConferences() {
  PlayWave("outorder.wav");
  NetworksDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  const ConferenceGroupsChoice& c = dialog.Choice();
  const std::string home = settings.homeDir.str();
  for (const std::string& old : c.groupsAtOpening) {
    bool kept = false;
    for (const std::string& g : c.groups)
      kept = kept || dos::EqualNoCase(GroupFileName(g), GroupFileName(old));
    if (!kept) fs.Delete(dos::FileSystem::Join(home, GroupFileName(old)));
  }
  if (c.selectedGroup >= 0 && c.selectedGroup < static_cast<int>(c.groups.size()))
    StoreConferenceGroup({c.groups[static_cast<std::size_t>(c.selectedGroup)], c.selected});
  auto numbers = [](const std::vector<std::string>& entries) {
    std::vector<long> out;
    for (const std::string& e : entries)
      if (std::optional<long> n = ConferenceEntryNumber(e)) out.push_back(*n);
    return out;
  };
  std::vector<DoorRequest> requests =
      DoorRequests(numbers(c.selectedAtOpening), numbers(c.selected));
  if (requests.empty() || packets.State().outboxName.empty()) return;
  if (AskYesNo("Put " + std::to_string(requests.size()) +
               (requests.size() == 1 ? " add or drop request" : " add and drop requests") +
               " for the mail door into the OUTBOX?"))
    SendDoorRequests(requests);
}

}  // namespace wm
