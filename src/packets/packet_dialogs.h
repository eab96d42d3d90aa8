#pragma once
// The packet manager (PACKET), where the user picks the mail packet to open, and the
// Packet Info dialog (INFO), which shows what the board wrote into CONTROL.DAT.

#include <functional>
#include <optional>
#include <string>

#include "packets/packet_state.h"
#include "platform/ui/dialog.h"

namespace wm {

class Packets;

namespace packet_manager {
constexpr int kPackets = 101, kFound = 106, kBackup = 108, kBrowse = 109, kHelp = 207,
              kDelete = 528;
}

class PacketDialog : public ui::Dialog {
 public:
  explicit PacketDialog(Packets& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  ui::ListControl& PacketList() { return packetList_; }
  // The packet chosen with OK: a scanned one in the QWK directory, or a browsed path.
  const std::optional<ChosenPacket>& Chosen() const;

 private:
  void Browse();
  // Asks the question; on Yes hands the scanned packet's name to the step and removes its
  // line. Browsed paths are left alone.
  void ActOnSelected(const char* question, const std::function<void(const std::string&)>& step);

  Packets& owner_;
  ui::ListControl& packetList_;
  std::string qwkDir_;  // the directory scanned at set-up
  std::optional<ChosenPacket> chosen_;
};

class InfoDialog : public ui::Dialog {
 public:
  explicit InfoDialog(Packets& owner);
  void SetUp() override;

 private:
  Packets& owner_;
};

}  // namespace wm
