// Boards: the Boards dialog's commands, Fetch and Send, the passwords in the keyring.
#include <filesystem>

#include "app/subsystems.h"
#include "packets/board_transfer.h"
#include "packets/boards_dialog.h"
#include "packets/qwk.h"

namespace wm {

namespace {

// Carries out Fetch and Send for a board, from the menu commands or the Boards dialog, and looks
// after the passwords. Both take the same path: PasswordFor finds or asks for the password,
// Transfer runs the job in the background and repeats it when a new host key is accepted, and
// FetchFrom or SendTo then acts on the outcome. An empty optional on this path means stop without
// a further message. Keyring entries are found by URL and user; the board's name is only in the
// label, so boards may share a login.
std::string KeyringLabel(const Board& board) {
  return "Wrenmail: " + board.name;
}

// The reply packet was made from the OUTBOX after its last reply was written.
bool PackedSince(const std::string& outbox, const std::string& rep) {
  // An unreadable time on either side counts as not packed. SendTo then offers an export and does
  // not offer to move the OUTBOX away.
  std::error_code error;
  const auto written = std::filesystem::last_write_time(outbox, error);
  if (error) return false;
  const auto packed = std::filesystem::last_write_time(rep, error);
  // Equal times count as packed, since a packet made right after the last reply can carry the same
  // time where the file system's clock is coarse.
  return !error && packed >= written;
}

}  // namespace

void Packets::Boards() {
  BoardsDialog dialog(*this);
  host.RunDialog(dialog);
  if (dialog.PacketToOpen()) OpenChosenPacket(*dialog.PacketToOpen());
}

void Packets::FetchPacket() {
  if (std::optional<Board> board = BoardForCommand())
    if (std::optional<ChosenPacket> chosen = FetchFrom(*board)) OpenChosenPacket(*chosen);
}

void Packets::SendReplyPacket() {
  if (std::optional<Board> board = BoardForCommand()) SendTo(*board);
}

// Gives a board only when it is clear without asking. Otherwise the Boards dialog opens and
// nothing is returned, because the user fetches or sends from there and the command must not run a
// second time.
std::optional<Board> Packets::BoardForCommand() {
  std::vector<Board> boards = LoadBoards(fs, settings.homeDir.str());
  if (boards.empty()) {
    if (AskYesNo("No board is kept yet to fetch from and send to.\r\nAdd one now?")) Boards();
    return std::nullopt;
  }
  if (boards.size() == 1) return boards.front();
  // Among several, the board of the packet read; else the user chooses in the dialog.
  if (!settings.controlInfo.bbsName.empty()) {
    // When no kept board has the id of the packet being read, the loop falls through to the
    // dialog.
    const std::string loaded = BBSID(settings.controlInfo.packetId.view());
    for (const Board& board : boards)
      if (dos::EqualNoCase(board.bbsId, loaded)) return board;
  }
  Boards();
  return std::nullopt;
}

// The flag records where the password came from: true for the keyring, false for one typed now.
// TellTransferFailure needs it. Nothing is returned when the user cancels the question.
std::optional<Packets::BoardPassword> Packets::PasswordFor(const Board& board) {
  keyring::Answer kept = ctx.keyring.Lookup(board.url, board.user);
  if (kept.status == keyring::Status::Ok) return BoardPassword{kept.password, true};
  // None kept, or no keyring runs: asked for this connection only.
  std::optional<std::string> typed =
      host.PasswordInput(kCaption, "The password of " + board.user + " at " + board.name + ":");
  if (!typed) return std::nullopt;
  return BoardPassword{*typed, false};
}

void Packets::AskAndKeepPassword(const Board& board) {
  std::optional<std::string> typed = host.PasswordInput(
      kCaption, "The password of " + board.user + " at " + board.name +
                    ", kept in the desktop's keyring\r\n(none: it is asked at each connection):");
  if (!typed) return;
  // An empty entry is an answer too: it removes the kept password, while a cancelled question
  // above changes nothing.
  keyring::Answer answer =
      typed->empty() ? ctx.keyring.Forget(board.url, board.user)
                     : ctx.keyring.Store(KeyringLabel(board), board.url, board.user, *typed);
  if (answer.status == keyring::Status::Unavailable)
    host.MessageBox(answer.message, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

void Packets::MovePassword(const Board& before, const Board& after) {
  // The name counts because it is part of the keyring label; a change of the BBS id alone needs
  // nothing here.
  if (before.url == after.url && before.user == after.user && before.name == after.name) return;
  keyring::Answer kept = ctx.keyring.Lookup(before.url, before.user);
  if (kept.status != keyring::Status::Ok) return;
  // The new entry is stored before the old one is removed, so a keyring that refuses leaves the
  // password where it was.
  keyring::Answer stored =
      ctx.keyring.Store(KeyringLabel(after), after.url, after.user, kept.password);
  if (stored.status != keyring::Status::Ok) {
    host.MessageBox(stored.message, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  // With only the name changed, the entry was stored under the same URL and user, and forgetting
  // those would delete the password just stored.
  if (before.url != after.url || before.user != after.user)
    ctx.keyring.Forget(before.url, before.user);
}

// `others` must be the boards without the removed one, or its own login would count as shared.
void Packets::ForgetPassword(const Board& board, const std::vector<Board>& others) {
  // A login two boards share stays for the other.
  for (const Board& other : others)
    if (other.url == board.url && other.user == board.user) return;
  ctx.keyring.Forget(board.url, board.user);
}

// Runs the job until it has an outcome to hand back. Nothing is returned when the background run
// did not take place or the user refused the host key.
std::optional<net::Outcome> Packets::Transfer(
    std::string_view caption, std::string_view text,
    const std::function<net::Outcome(const net::Options&)>& run) {
  net::Options options;
  options.knownHostsFile = dos::FileSystem::Join(settings.homeDir.view(), kKnownHostsFile);
  for (;;) {
    net::Outcome outcome;
    const bool ran = host.RunInBackground(caption, text, [&](ui::BackgroundWork& work) {
      // Each run gets its own copy, as the cancel flag and the progress callback point into
      // `work`, which belongs to that run. Only the accepted key is carried over in `options`.
      net::Options mine = options;
      mine.cancel = &work.CancelFlag();
      mine.progress = [&work](const net::Progress& p) {
        work.Report(ProgressText(p), ProgressPercent(p));
      };
      outcome = run(mine);
    });
    if (!ran) return std::nullopt;
    // A server met for the first time shows its key, to be accepted once and kept.
    if (outcome.result != net::Result::HostKeyUnknown || outcome.fingerprint.empty() ||
        outcome.fingerprint == options.acceptedHostKey)
      return outcome;
    if (host.MessageBox(outcome.message + "\r\n\r\nAccept this host key and go on?", kCaption,
                        ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
      return std::nullopt;
    // The next turn of the loop runs the whole job again, now with this key.
    options.acceptedHostKey = outcome.fingerprint;
  }
}

// The caller gives the words for a cancelled transfer, as a fetch and a send leave different
// things behind.
void Packets::TellTransferFailure(const net::Outcome& outcome, const BoardPassword& password,
                                  std::string_view cancelled) {
  std::string text =
      outcome.result == net::Result::Cancelled ? std::string(cancelled) : outcome.message;
  // The hint is only for a password from the keyring; a typed one is not kept, so there is nothing
  // to change there.
  if (outcome.result == net::Result::WrongPassword && password.kept)
    text += "\r\nFile|Boards, Password changes the password kept for the board.";
  host.MessageBox(text, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

std::optional<ChosenPacket> Packets::FetchFrom(const Board& board) {
  std::optional<BoardPassword> password = PasswordFor(board);
  if (!password) return std::nullopt;
  const std::string qwkDir = settings.pathTable.qwkDir.str();
  // The worker gets the resolved path, while ChosenPacket below carries the directory as the
  // settings have it.
  const std::string target = fs.Resolve(qwkDir);
  std::string name;
  std::optional<net::Outcome> outcome =
      Transfer("Fetch", "Fetching " + board.bbsId + ".QWK from " + board.name + "...",
               [&](const net::Options& options) {
                 FetchedPacket fetched = FetchBoardPacket(board, password->text, target, options);
                 // Written during the background run and read only after Transfer has returned
                 // with Done. A run repeated for a host key overwrites it.
                 name = fetched.name;
                 return fetched.outcome;
               });
  if (!outcome) return std::nullopt;
  if (outcome->result != net::Result::Done) {
    TellTransferFailure(*outcome, *password, "Cancelled: no packet was kept.");
    return std::nullopt;
  }
  // Comes before the question because the packet is in the directory whether or not the user opens
  // it now.
  ScanDirectories();
  net::Progress whole;
  whole.bytes = outcome->bytes;
  if (!AskYesNo("The packet " + name + " from " + board.name + " is in the QWK directory (" +
                ProgressText(whole) + ").\r\nOpen it now?"))
    return std::nullopt;
  return ChosenPacket{qwkDir, name};
}

// The steps build on each other: export if needed, check the packet, note whether it covers the
// OUTBOX, send, then offer to clear the OUTBOX.
void Packets::SendTo(const Board& board) {
  const std::string workDir = settings.pathTable.workDir.str();
  const std::string outboxName = BoardFileName(board.bbsId, ".MSG");
  const std::string repName = BoardFileName(board.bbsId, ".REP");
  const std::string outbox = dos::FileSystem::Join(workDir, outboxName);
  const std::string rep = dos::FileSystem::Join(settings.pathTable.repDir.view(), repName);
  const bool outboxPresent = fs.FileExists(outbox);
  // Asks when the OUTBOX exists and the reply packet is missing or older. With Yes, a failed
  // export stops the send; with No, the packet is sent as it stands. An OUTBOX written at 10:05
  // beside a packet of 10:00 brings the question, one written at 9:55 does not.
  if (outboxPresent && !(fs.FileExists(rep) && PackedSince(fs.Resolve(outbox), fs.Resolve(rep))) &&
      AskYesNo("The OUTBOX holds replies that are not in a reply packet yet.\r\nExport them to "
               "the reply packet first?") &&
      !PackOutbox(outboxName, repName))
    return;
  // Tested after the export, which may just have made the packet.
  if (!fs.FileExists(rep)) {
    host.MessageBox(
        "There is no reply packet " + repName + " for " + board.name + " in the REP directory.",
        kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  const std::string replyPacket = fs.Resolve(rep);
  // Must be worked out before the transfer: a successful send moves the packet out of REP, and its
  // time could no longer be read there. After a No above it is false, so newer replies are not
  // offered for moving as if they had been sent.
  const bool outboxSent = outboxPresent && PackedSince(fs.Resolve(outbox), replyPacket);
  std::optional<BoardPassword> password = PasswordFor(board);
  if (!password) return;
  const std::string backups = fs.Resolve(settings.pathTable.backupsDir.view());
  std::optional<net::Outcome> outcome = Transfer(
      "Send", "Sending " + repName + " to " + board.name + "...", [&](const net::Options& options) {
        return SendBoardReplyPacket(board, password->text, replyPacket, backups, options);
      });
  if (!outcome) return;
  // Runs before the outcome is looked at, so it happens after a failed or cancelled send as well.
  ScanDirectories();
  if (outcome->result != net::Result::Done) {
    TellTransferFailure(*outcome, *password, "Cancelled: the reply packet stays in REP.");
    return;
  }
  // Done with a message means the board has the packet but it could not be moved; the return also
  // passes over the offer to move the OUTBOX.
  if (!outcome->message.empty()) {
    host.MessageBox(outcome->message, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  host.MessageBox("The reply packet " + repName + " went to " + board.name +
                      " and was moved to the backup dir.",
                  kCaption, ui::Buttons::Ok, ui::Icon::Information);
  // Replies that are on the board now must not go into the next reply packet again; the
  // OUTBOX read just now stays until the next start asks.
  const bool outboxShown = settings.Kind() == DatabaseKind::Outbox &&
                           dos::EqualNoCase(settings.databaseFile.view(), outboxName);
  // Offered only when the packet sent was at least as new as the OUTBOX and the OUTBOX is not the
  // database open now.
  if (outboxSent && !outboxShown &&
      AskYesNo("The replies of the OUTBOX are on the board now.\r\nMove them to the backup dir, "
               "so they are not sent again?")) {
    MoveToBackups(workDir, outboxName);
    // The scan above ran before this move, so the directories are read again.
    ScanDirectories();
  }
}

}  // namespace wm
