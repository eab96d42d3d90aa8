#pragma once
// Opening packets: the start-up, the settings files, the scan of the work directories, the
// packet manager, the unpacking, CONTROL.DAT, Packet Info, and the OUTBOX exported at exit.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/subsystem.h"
#include "packets/boards.h"
#include "packets/packet_state.h"
#include "packets/work_commit.h"
#include "platform/net/transfer.h"

namespace wm {

class Packets : public Subsystem {
 public:
  Packets(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- start-up and settings files ----
  // The whole start-up, once, before the main window is used; a packet file named at start
  // is copied into the QWK directory and opened in the packet manager's place.
  void SetUp(const std::string& packetFile = {});
  void SetDefaultPaths();
  void LoadSettings();
  void LoadPathTable();
  void SaveSettings();
  void SavePathTable();
  void RunStartUp(const std::string& packetFile = {});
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
  // The packet chosen unpacked, read and shown, as Open QWK does after the packet manager.
  void OpenChosenPacket(const ChosenPacket& chosen);
  // A packet file from elsewhere (named at a second start): copied into the QWK directory,
  // the file itself left as it is, and opened as if chosen in the packet manager.
  void OpenPacketFile(const std::string& path);
  void ReadControlFile();
  void LoadPacket();
  void ShowPacketInfo();
  void ExportOutbox();

  // ---- boards: packets fetched, reply packets sent ----
  void Boards();           // the Boards dialog
  void FetchPacket();      // the board's packet into the QWK directory, then offered to open
  void SendReplyPacket();  // the reply packet of REP to the board, then to BACKUPS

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
  // An unpack into WORK that a kill or a power cut stopped, finished or undone; a failure
  // is told.
  void RecoverWorkAtStart();
  std::vector<WorkEntry> WorkEntries() const;
  void MoveLeftoversToBackups(const std::string& workDir);
  friend class PacketDialog;
  friend class InfoDialog;
  friend class BoardsDialog;
  friend class BoardDialog;

  // Runs the archiver on the OUTBOX into the reply packet; false (the user told why) when
  // no reply packet came of it.
  bool PackOutbox(const std::string& outboxName, const std::string& repName);
  // The file named, in the QWK directory as the packet manager would list it; none (the
  // user told why) when it cannot be put there. A reply packet goes to REP instead.
  std::optional<ChosenPacket> PlacePacketFile(const std::string& path);

  struct BoardPassword {
    std::string text;
    bool kept = false;  // read from the keyring
  };
  // The board a File menu command is for: the only one, or the packet's; else none, the
  // Boards dialog having let the user choose there.
  std::optional<Board> BoardForCommand();
  std::optional<BoardPassword> PasswordFor(const Board& board);
  void AskAndKeepPassword(const Board& board);
  // The password kept for a board edited follows it to its new URL, user and name.
  void MovePassword(const Board& before, const Board& after);
  void ForgetPassword(const Board& board, const std::vector<Board>& others);
  // A transfer in the background with its progress dialog; a first SFTP host key the user
  // accepts is kept and the transfer runs again. None when the user refused the key.
  std::optional<net::Outcome> Transfer(std::string_view caption, std::string_view text,
                                       const std::function<net::Outcome(const net::Options&)>& run);
  void TellTransferFailure(const net::Outcome& outcome, const BoardPassword& password,
                           std::string_view cancelled);
  // Fetch: the packet to open when the user wants it now.
  std::optional<ChosenPacket> FetchFrom(const Board& board);
  void SendTo(const Board& board);

  PacketState state_;
};

}  // namespace wm
