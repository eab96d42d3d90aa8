// The Boards dialog and the dialog of one board.
#include "packets/boards_dialog.h"

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

namespace bd = boards_dialog;
namespace one = board_dialog;

// Runs the list of boards and the form for a single one. BoardsDialog works on boards_, read once
// in SetUp, where a board's index is also its row in the list. A change goes into boards_ first,
// then to wr.brd, and is undone in memory when the write fails; only after a good write are the
// list refilled and the keyring brought up to date. BoardDialog writes nothing: it checks the
// fields and hands the result back through Edited. Passwords and transfers are left to Packets.
const std::vector<std::string> kBoardsHelp = {
    "Wrenmail fetches the packets of these boards and sends them your replies.",
    "Add a board with its name, BBS id (VERT for VERT.QWK), URL and user name.",
    "Its password is kept in the desktop's keyring, never in a file.",
    "Fetch puts the board's packet into the QWK directory and offers to open it.",
    "Send uploads the reply packet from REP, then moves it to the backup dir."};

// Trims blanks only; a tab stays in and is refused by BoardProblem. A field of nothing but blanks
// becomes empty.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Entry(const Board& board) {
  return board.name + " - " + board.bbsId + " - " + board.url;
}

}  // namespace

// ---- BOARDS ----

BoardsDialog::BoardsDialog(Packets& owner) : ui::Dialog(resources::BoardsDialog()), owner_(owner) {}

void BoardsDialog::SetUp() {
  boards_ = LoadBoards(owner_.fs, owner_.settings.homeDir.str());
  Fill(0);
}

// Rows are added in the order of boards_, which Chosen relies on to turn a row into an index.
void BoardsDialog::Fill(int select) {
  ui::ListControl& list = List(bd::kList);
  list.BeginUpdate();
  list.Clear();
  for (const Board& board : boards_) list.Append(Entry(board));
  list.EndUpdate();
  // For an empty list the count less one is -1, so row 0 becomes -1, which Chosen takes as no
  // choice.
  list.Select(std::min(select, list.Count() - 1));
}

// Every command runs inside Guarded. The test after it closes this dialog when the program has
// ended meanwhile, unless a command such as Fetch has closed it already.
void BoardsDialog::Command(int id) {
  owner_.Guarded([&] {
    switch (id) {
      case bd::kAdd:
        Add();
        break;
      case bd::kEdit:
        Edit();
        break;
      case bd::kRemove:
        Remove();
        break;
      case bd::kPassword:
        Password();
        break;
      case bd::kFetch:
        Fetch();
        break;
      case bd::kSend:
        Send();
        break;
      case bd::kHelp:
        owner_.files.ShowHelp(kBoardsHelp);
        break;
      default:
        ui::Dialog::Command(id);
        break;
    }
  });
  // A failed file step has ended the program.
  if (owner_.ctx.Ended() && !Ended()) End(ui::kDialogCancel);
}

void BoardsDialog::ListDoubleClicked(int id) {
  // Goes through Command rather than straight to Edit, so that it is guarded too.
  if (id == bd::kList) Command(bd::kEdit);
}

std::optional<std::size_t> BoardsDialog::Chosen() {
  const int selected = List(bd::kList).Selection();
  // The sign is tested first: -1 cast to size_t would be a huge number.
  if (selected < 0 || static_cast<std::size_t>(selected) >= boards_.size()) {
    owner_.host.MessageBox(
        boards_.empty() ? "No board is kept yet: Add makes one." : "Please choose a board first.",
        kCaption, ui::Buttons::Ok);
    return std::nullopt;
  }
  return static_cast<std::size_t>(selected);
}

void BoardsDialog::Save() {
  SaveBoards(owner_.fs, owner_.settings.homeDir.str(), boards_);
}

void BoardsDialog::Add() {
  BoardDialog dialog(owner_, Board{}, boards_);
  if (owner_.host.RunDialog(dialog) != ui::kDialogOk) return;
  // Added before the save because Save writes the whole of boards_; the handler takes it off
  // again, so that memory and file agree.
  boards_.push_back(dialog.Edited());
  try {
    Save();
  } catch (const dos::IoError& error) {
    boards_.pop_back();
    owner_.ReportFileProblem(error.path, "written", error);
    return;
  }
  Fill(static_cast<int>(boards_.size()) - 1);
  // Asked only after the save, so a board that could not be written leaves no password behind.
  owner_.AskAndKeepPassword(boards_.back());
}

void BoardsDialog::Edit() {
  std::optional<std::size_t> chosen = Chosen();
  if (!chosen) return;
  // The board is taken out of the copy so that it may keep its own name.
  std::vector<Board> others = boards_;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(*chosen));
  BoardDialog dialog(owner_, boards_[*chosen], others);
  if (owner_.host.RunDialog(dialog) != ui::kDialogOk) return;
  // The old fields are needed twice: to undo the change, and for MovePassword to find the password
  // under the old URL and user.
  const Board before = boards_[*chosen];
  boards_[*chosen] = dialog.Edited();
  try {
    Save();
  } catch (const dos::IoError& error) {
    boards_[*chosen] = before;
    owner_.ReportFileProblem(error.path, "written", error);
    return;
  }
  Fill(static_cast<int>(*chosen));
  owner_.MovePassword(before, boards_[*chosen]);
}

void BoardsDialog::Remove() {
  std::optional<std::size_t> chosen = Chosen();
  if (!chosen) return;
  // A copy, since the erase below destroys the element while the undo and ForgetPassword still
  // need it.
  const Board board = boards_[*chosen];
  if (!owner_.AskYesNo("Remove the board " + board.name +
                       "?\r\nIts password goes from the keyring too."))
    return;
  boards_.erase(boards_.begin() + static_cast<std::ptrdiff_t>(*chosen));
  try {
    Save();
  } catch (const dos::IoError& error) {
    boards_.insert(boards_.begin() + static_cast<std::ptrdiff_t>(*chosen), board);
    owner_.ReportFileProblem(error.path, "written", error);
    return;
  }
  // The row above is selected next: removing row 2 selects row 1, removing row 0 selects the new
  // row 0.
  Fill(*chosen > 0 ? static_cast<int>(*chosen) - 1 : 0);
  // boards_ no longer holds the removed board here; otherwise ForgetPassword would find its login
  // still in use and keep it.
  owner_.ForgetPassword(board, boards_);
}

void BoardsDialog::Password() {
  if (std::optional<std::size_t> chosen = Chosen()) owner_.AskAndKeepPassword(boards_[*chosen]);
}

void BoardsDialog::Fetch() {
  std::optional<std::size_t> chosen = Chosen();
  if (!chosen) return;
  // Stays empty when the fetch failed or the user does not want to open the packet now; the dialog
  // then remains open.
  toOpen_ = owner_.FetchFrom(boards_[*chosen]);
  // The packet is opened over the main window, once this dialog is out of the way.
  if (toOpen_) End(ui::kDialogOk);
}

void BoardsDialog::Send() {
  if (std::optional<std::size_t> chosen = Chosen()) owner_.SendTo(boards_[*chosen]);
}

// ---- BOARD ----

BoardDialog::BoardDialog(Packets& owner, Board board, std::vector<Board> others)
    : ui::Dialog(resources::BoardDialog()),
      owner_(owner),
      board_(std::move(board)),
      others_(std::move(others)) {}

void BoardDialog::SetUp() {
  const std::pair<int, const std::string*> fields[] = {{one::kName, &board_.name},
                                                       {one::kBbsId, &board_.bbsId},
                                                       {one::kUrl, &board_.url},
                                                       {one::kUser, &board_.user}};
  for (const auto& [id, value] : fields) Text(id).SetText(*value);
  Text(one::kName).SetLimit(40);
  // The same eight as kBbsIdLength in boards.cpp; the two must change together.
  Text(one::kBbsId).SetLimit(8);
  Text(one::kUrl).SetLimit(200);
  Text(one::kUser).SetLimit(60);
}

void BoardDialog::Ok() {
  Board edited{Trimmed(Text(one::kName).Text()), Trimmed(Text(one::kBbsId).Text()),
               Trimmed(Text(one::kUrl).Text()), Trimmed(Text(one::kUser).Text())};
  if (std::string problem = BoardProblem(edited, others_); !problem.empty()) {
    owner_.host.MessageBox(problem, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    // Returning without End leaves the dialog open with the text as typed. board_ changes only
    // once the check has passed.
    return;
  }
  board_ = std::move(edited);
  End(ui::kDialogOk);
}

}  // namespace wm
