#pragma once
// The Boards dialog (BOARDS): the boards of wr.brd, added, edited and removed, each
// board's password kept in the desktop's keyring, and Fetch and Send for the board chosen.
// The board's own fields are edited in BOARD, which refuses what BoardProblem refuses.

#include <optional>
#include <vector>

#include "packets/boards.h"
#include "packets/packet_state.h"
#include "platform/ui/dialog.h"

namespace wm {

class Packets;

namespace boards_dialog {
constexpr int kTitle = 100, kList = 101, kAdd = 102, kEdit = 103, kRemove = 104, kPassword = 105,
              kFetch = 106, kSend = 107, kDivider = 108, kHelp = 109;
}
namespace board_dialog {
constexpr int kNameLabel = 200, kName = 201, kBbsIdLabel = 202, kBbsId = 203, kUrlLabel = 204,
              kUrl = 205, kUserLabel = 206, kUser = 207, kHint = 208, kDivider = 209;
}

class BoardsDialog : public ui::Dialog {
 public:
  explicit BoardsDialog(Packets& owner);
  void SetUp() override;
  void Command(int id) override;
  void ListDoubleClicked(int id) override;
  // A packet fetched here that the user wants to read: opened once the dialog has closed.
  const std::optional<ChosenPacket>& PacketToOpen() const { return toOpen_; }

 private:
  void Fill(int select);
  // The board chosen in the list; without one the user is told to choose.
  std::optional<std::size_t> Chosen();
  void Add();
  void Edit();
  void Remove();
  void Password();
  void Fetch();
  void Send();
  void Save();

  Packets& owner_;
  std::vector<Board> boards_;
  std::optional<ChosenPacket> toOpen_;
};

class BoardDialog : public ui::Dialog {
 public:
  // `others`: the boards kept beside the one edited, whose names it may not take.
  BoardDialog(Packets& owner, Board board, std::vector<Board> others);
  void SetUp() override;
  void Ok() override;
  const Board& Edited() const { return board_; }

 private:
  Packets& owner_;
  Board board_;
  std::vector<Board> others_;
};

}  // namespace wm
