// The packet manager and the Packet Info dialog.
#include "packets/packet_dialogs.h"

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// A line added by Browse: a full path. No line made by the scan holds a "/".
bool IsBrowsedPath(std::string_view entry) {
  return entry.find('/') != std::string_view::npos;
}

// A line of the packet list for a packet found in the QWK directory:
// "MYBBS.QWK : 6-05-1994 : 9:07 > 123456".
std::string PacketEntry(std::string_view name, int year, int month, int day, int hour, int minute,
                        std::uint32_t size) {
  return std::string(name) + " : " + std::to_string(month) + "-" + TwoDigits(day) + "-" +
         std::to_string(year) + " : " + std::to_string(hour) + ":" + TwoDigits(minute) + " > " +
         std::to_string(size);
}

// The file name of a line made by PacketEntry; empty for any other line.
std::string ScannedPacketName(std::string_view entry) {
  // From the right, since a name on Linux may hold blanks (and even " : ").
  auto time = entry.rfind(" : ");
  if (time == std::string_view::npos || time == 0 || IsBrowsedPath(entry)) return {};
  auto date = entry.rfind(" : ", time - 1);
  return date == std::string_view::npos ? std::string() : std::string(entry.substr(0, date));
}

}  // namespace

// ---- PACKET ----

PacketDialog::PacketDialog(Packets& owner)
    : ui::Dialog(resources::PacketDialog()),
      owner_(owner),
      packetList_(AddList({packet_manager::kPackets,
                           ui::ControlKind::ListBox,
                           "",
                           {14, 32, 546, 112},
                           ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

void PacketDialog::SetUp() {
  auto& fs = owner_.fs;
  packetList_.Clear();
  int count = 0;
  qwkDir_ = owner_.settings.pathTable.qwkDir.str();
  // A QWK directory that cannot be made current lists nothing, rather than another
  // directory's packets.
  if (fs.ChangeDir(qwkDir_)) {
    for (const dos::DirEntry& e : fs.Search("*.?w?")) {
      owner_.StoreSearchRecord(e);
      packetList_.Add(PacketEntry(e.name, e.year, e.month, e.day, e.hour, e.minute, e.size));
      ++count;
    }
  }
  packetList_.Select(0);
  chosen_.reset();
  Text(packet_manager::kFound).SetText("QWK Packets Found: " + std::to_string(count));
}

void PacketDialog::Command(int id) {
  owner_.Guarded([&] {
    switch (id) {
      case packet_manager::kBrowse:
        Browse();
        break;
      case packet_manager::kDelete:
        ActOnSelected("Delete selected packet?", [&](const std::string& name) {
          owner_.fs.Delete(dos::FileSystem::Join(qwkDir_, name));
        });
        break;
      case packet_manager::kBackup:
        ActOnSelected("Move selected packet to backup directory?",
                      [&](const std::string& name) { owner_.MoveToBackups(qwkDir_, name); });
        break;
      case packet_manager::kHelp:
        owner_.files.ShowHelp({"This dialog lets you manage and open new packets in one step.",
                               "To open a new packet, select from the list and then click OK.",
                               "To locate a packet in another directory or drive, use Browse.",
                               "You can also move a packet to the backups directory, or delete it.",
                               "To avoid loading a new packet, click on Cancel."});
        break;
      default:
        ui::Dialog::Command(id);
        break;
    }
  });
  // A failed file step has ended the program.
  if (owner_.ctx.Ended() && !Ended()) End(ui::kDialogCancel);
}

void PacketDialog::Ok() {
  int selected = packetList_.Selection();
  if (selected >= 0) {
    std::string entry = packetList_.TextCopy(selected);
    std::string name = IsBrowsedPath(entry) ? entry : ScannedPacketName(entry);
    if (!name.empty()) chosen_ = ChosenPacket{qwkDir_, name};
  }
  End(ui::kDialogOk);
}

const std::optional<ChosenPacket>& PacketDialog::Chosen() const {
  return chosen_;
}

void PacketDialog::Browse() {
  auto& s = owner_.settings;
  owner_.fs.ChangeDir(s.pathTable.qwkDir.view());
  s.asciiFile.set("*.?W?");
  auto picked = owner_.host.FileOpenDialog("File Open", owner_.fs.CurrentDir(), s.asciiFile.view());
  if (picked && !picked->empty()) packetList_.Add(*picked);
}

void PacketDialog::ActOnSelected(const char* question,
                                 const std::function<void(const std::string&)>& step) {
  if (!owner_.AskYesNo(question)) return;
  int selected = packetList_.Selection();
  if (selected < 0) return;
  std::string name = ScannedPacketName(packetList_.Text(selected));
  if (name.empty()) return;
  step(name);
  // The line goes only with the file, so the list keeps showing what the directory holds.
  if (owner_.fs.FileExists(dos::FileSystem::Join(qwkDir_, name))) return;
  packetList_.Delete(selected);
  packetList_.Select(selected > 0 ? selected - 1 : 0);
}

// ---- INFO ----

InfoDialog::InfoDialog(Packets& owner) : ui::Dialog(resources::InfoDialog()), owner_(owner) {}

void InfoDialog::SetUp() {
  const auto& c = owner_.settings.controlInfo;
  const InfoText* texts[] = {&c.bbsName,  &c.location, &c.dataNumber, &c.sysOpName,  &c.packetId,
                             &c.creation, &c.userName, &c.messages,   &c.conferences};
  int id = 701;
  for (const InfoText* t : texts) Text(id++).SetText(t->view());
}

}  // namespace wm
