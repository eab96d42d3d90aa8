#pragma once
// Opening packets: the start-up, the settings files, the scan of the work directories, the
// packet manager, the unpacking, CONTROL.DAT, Packet Info, and the OUTBOX exported at exit.

#include <optional>
#include <string>

#include "app/subsystem.h"
#include "packets/packet_state.h"

namespace wm {

class Packets : public Subsystem {
 public:
  Packets(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- start-up and settings files ----
  void SetUp();  // the whole start-up, once, before the main window is used
  void SetDefaultPaths();
  void LoadSettings();
  void LoadPathTable();
  void SaveSettings();
  void SavePathTable();
  void RunStartUp();
  void MakeWorkDirectories();
  void ScanDirectories();
  // Runs the unarchiver on the packet and waits for it; false (the user told why) when WORK
  // holds no packet that can be read.
  bool UnpackPacket(const ChosenPacket& chosen, const std::string& workDir);
  // Moves the file of that name to BACKUPS; where it went, or none when there was no such file.
  std::optional<std::string> MoveToBackups(const std::string& directory, const std::string& name);
  void StoreSearchRecord(const dos::DirEntry& entry);

  // ---- opening a packet ----
  void OpenQwk();
  // The packet manager: the packet the user chose, or none.
  std::optional<ChosenPacket> RunPacketManager();
  void ReadControlFile();
  void LoadPacket();
  void ShowPacketInfo();
  void ExportOutbox();

  // ---- what the others read and tell ----
  const PacketState& State() const { return state_; }
  // A reply went into the OUTBOX.
  void ReplyWritten() { state_.outboxPresent = true; }
  // The board's OUTBOX and reply packet, as CONTROL.DAT names them.
  void NameBoardFiles(std::string outbox, std::string rep) {
    state_.outboxName = std::move(outbox);
    state_.repName = std::move(rep);
  }
  // The last line of CONTROL.DAT's conference list.
  void ConferencesListed(int last) { state_.lastConference = last; }

 private:
  friend class PacketDialog;
  friend class InfoDialog;
  PacketState state_;
};

}  // namespace wm
