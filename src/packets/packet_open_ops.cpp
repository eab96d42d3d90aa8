// Opening a packet: the Open QWK command, CONTROL.DAT, LoadPacket and the Packet Info dialog.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/subsystems.h"
#include "packets/board_transfer.h"
#include "packets/control_dat.h"
#include "packets/packet_dialogs.h"
#include "packets/qwk.h"

namespace wm {

void Packets::OpenQwk() {
  if (std::optional<ChosenPacket> chosen = RunPacketManager()) OpenChosenPacket(*chosen);
}

void Packets::OpenPacketFile(const std::string& path) {
  if (std::optional<ChosenPacket> chosen = PlacePacketFile(path)) OpenChosenPacket(*chosen);
}

std::optional<ChosenPacket> Packets::PlacePacketFile(const std::string& path) {
  namespace sfs = std::filesystem;
  auto tell = [&](const std::string& text) {
    host.MessageBox(text, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return std::nullopt;
  };
  std::error_code error;
  if (!sfs::is_regular_file(path, error))
    return tell("The packet " + path + " cannot be opened: " +
                (error ? error.message() : std::string(std::strerror(ENOENT))) + ".");
  const std::string qwkDir = settings.pathTable.qwkDir.str();
  const std::string leaf = sfs::path(path).filename().string();
  // One already in the QWK directory is opened where it lies.
  if (sfs::equivalent(sfs::path(path).parent_path(), fs.Resolve(qwkDir), error))
    return ChosenPacket{qwkDir, leaf};
  if (dos::MatchWildcard("*.re?", leaf)) {
    // A reply packet is for the board: it waits in REP for Send, never over one there.
    const std::string rep = dos::FileSystem::Join(settings.pathTable.repDir.view(), leaf);
    if (fs.FileExists(rep))
      return tell("The REP directory holds a reply packet " + leaf +
                  " already, so the one named was not put there.");
    std::optional<std::string> bytes = fs.ReadAll(path);
    if (!bytes) return tell("The reply packet " + path + " cannot be read.");
    try {
      fs.WriteReplacing(rep, *bytes);
    } catch (const dos::IoError& e) {
      ReportFileProblem(e.path, "written", e);
      return std::nullopt;
    }
    state_.replyPacketPresent = true;
    host.MessageBox("The reply packet " + leaf +
                        " is in the REP directory now: File|Send uploads it to its board.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Information);
    return std::nullopt;
  }
  CopiedPacket copied = CopyPacketInto(path, fs.Resolve(qwkDir));
  if (copied.name.empty()) return tell(copied.message);
  state_.packetPresent = true;
  return ChosenPacket{qwkDir, copied.name};
}

void Packets::OpenChosenPacket(const ChosenPacket& chosen) {
  // A packet that did not unpack leaves the database shown as it was.
  if (!UnpackPacket(chosen, settings.pathTable.workDir.str())) return;
  store.ResetLists();
  settings.SetKind(DatabaseKind::Inbox);
  settings.databaseFile.set("MESSAGES.DAT");
  files.ShowWelcome();
  LoadPacket();
  ShowPacketInfo();
  if (store.State().messageCount > 0) store.ShowCurrentMessage();
}

std::optional<ChosenPacket> Packets::RunPacketManager() {
  PacketDialog dialog(*this);
  host.RunDialog(dialog);
  return dialog.Chosen();
}

void Packets::ReadControlFile() {
  // Only the WORK directory's file is read, so a CONTROL.DAT elsewhere in the current
  // directory cannot send the reader to a file that is not there.
  std::string path = dos::FileSystem::Join(settings.pathTable.workDir.view(), "control.dat");
  if (!fs.FileExists(path)) return;
  dos::File file = fs.Open(path);
  std::string bytes(std::min<std::uint64_t>(file.Size(), kControlDatLimit), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  file.Close();
  ControlDat control = ParseControlDat(bytes);

  auto& c = settings.controlInfo;
  InfoText* texts[] = {&c.bbsName,  &c.location, &c.dataNumber, &c.sysOpName,
                       &c.packetId, &c.creation, &c.userName};
  for (std::size_t i = 0; i < control.texts.size(); ++i) texts[i]->set(control.texts[i]);
  c.messages.set(control.messages);
  state_.lastConference = control.lastConference;
  // The count line holds the highest index: "71" lists 72 conferences. One that is missing or
  // negative gave none.
  c.conferences.set(std::to_string(state_.lastConference >= 0 ? state_.lastConference + 1 : 0));

  lists.conferenceNames.Clear();
  lists.conferenceNumbers.Clear();
  for (const ControlConference& conference : control.conferences) {
    lists.conferenceNumbers.Append(conference.number);
    lists.conferenceNames.Append(conference.name + " - " + conference.number);
  }
}

void Packets::LoadPacket() {
  ReadControlFile();
  if (settings.controlInfo.bbsName.empty()) return;
  std::string bbsid = BBSID(settings.controlInfo.packetId.view());
  NameBoardFiles(BoardFileName(bbsid, ".MSG"), BoardFileName(bbsid, ".REP"));
  if (store.RoutePending()) store.RouteInbox();
  store.LoadDatabase();
  display.ConferenceAnnounced(currentMessage.currentConferenceNumber);
  store.SelectCurrentDatabase();
}

void Packets::ShowPacketInfo() {
  PlayWave("fatman.wav");
  InfoDialog dialog(*this);
  host.RunDialog(dialog);
}

}  // namespace wm
