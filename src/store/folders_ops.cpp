// Removing a message from the loaded database, whatever its kind, and saving the message
// shown to a folder.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "app/subsystems.h"
#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "packets/reply_writer.h"
#include "store/folders.h"
#include "store/message_scanner.h"
#include "store/outbox.h"
#include "viewer/message_text.h"

namespace wm {

RemoveResult Store::RemoveMessage(std::uint64_t headerOffset) {
  const bool inbox = settings.Kind() == DatabaseKind::Inbox;
  const std::string dir = DatabaseDirectory();
  auto badBlocks = [&](std::uint64_t) {
    PlayWave("ohgodamn.wav");
    host.MessageBox("Message header size error in database.\r\nThis message will be deleted also.",
                    kCaption, ui::Buttons::Ok);
  };
  // A message leaves with its records: the INBOX's HEADERS.DAT and indexes, the replies'
  // HEADERS.DAT beside the OUTBOX.
  if (settings.Kind() == DatabaseKind::Outbox) return Replies().Remove(headerOffset, badBlocks);
  return wm::RemoveMessage(fs, dir, DatabaseFileName(), inbox, headerOffset, badBlocks,
                           inbox ? InboxRecords(fs, dir) : std::vector<KeptInStep>{});
}

// The message read is kept as it came, its own date, time and number included, while the
// edit box still shows it as it was read; a reply just sent is kept as the OUTBOX holds it,
// its time and kludge lines included; once the user changed either, the folder gets the
// edit box's lines under the message's header texts, as a reply is written.
bool Store::SaveShownMessage(const std::string& fileName, std::string_view displayName) {
  const std::string home = settings.homeDir.str();
  fs.ChangeDir(home);
  const std::string path = dos::FileSystem::Join(home, fileName);
  const std::uint64_t textBytes = TextLength(currentMessage.blockCount);
  std::string_view text(
      currentMessage.text.data(),
      static_cast<std::size_t>(std::min<std::uint64_t>(textBytes, currentMessage.text.size())));
  const bool asRead =
      state_.messageCount > 0 && currentMessage.blockCount >= 1 &&
      textBytes <= currentMessage.text.size() &&
      edit.Text() == EditBoxText(SplitMessageText(text, currentMessage.longFields.utf8).lines);
  AppendOutcome outcome;
  if (std::optional<std::string_view> sent = compose.SentReplyShown()) {
    outcome = AppendMessageCopy(fs, path, displayName, *sent);
  } else if (asRead) {
    std::string message(reinterpret_cast<const char*>(settings.headerBlock), kBlockSize);
    message.append(text);
    outcome = AppendMessageCopy(fs, path, displayName, message);
  } else {
    const MessageFields fields = FieldsOfHeader(
        settings.currentHeader, static_cast<std::uint16_t>(currentMessage.currentConferenceNumber));
    outcome =
        AppendToFolder(fs, path, displayName, fields, host.Now(), SplitEditBoxText(edit.Text()));
  }
  if (outcome.status != AppendOutcome::Status::Written) {
    std::string why = outcome.error ? std::string(std::strerror(outcome.error->code)) : "";
    host.MessageBox("The message could not be appended to " + fileName +
                        (why.empty() ? "." : ": " + why + ".") + "\r\nThe folder is as it was.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return false;
  }
  if (!outcome.validSize) {
    PlayWave("ohgodamn.wav");
    host.MessageBox(kInvalidSizeMessage, kCaption, ui::Buttons::Ok);
  }
  return true;
}

// The message removed is the one shown: its offset comes from the list of the view read
// in, not from its number in file order.
void Store::DeleteMessage() {
  PlayWave("mccoy.wav");
  if (state_.messageCount == 0) {
    host.MessageBox("This database has no messages to delete!", kCaption, ui::Buttons::Ok);
    return;
  }
  if (!AskYesNo("Delete this message from database?")) return;
  std::optional<std::uint64_t> offset = ShownOffset(ViewList(), state_.currentNumber);
  RemoveResult result = offset ? RemoveMessage(*offset) : RemoveResult::FileChanged;
  if (result == RemoveResult::NoFile) {
    // Nothing to rewrite, and nothing else is touched: the lists and the message shown
    // stay, so the user can still read and keep it.
    host.MessageBox("The file of this database, " + DatabaseFileName() +
                        ", is no longer there.\r\nNothing was deleted.",
                    kCaption, ui::Buttons::Ok);
    return;
  }
  if (result == RemoveResult::FileChanged)
    host.MessageBox(
        "The file of this database has changed since it was loaded.\r\nNothing was deleted; "
        "it is loaded again.",
        kCaption, ui::Buttons::Ok);
  LoadDatabase();
  if (state_.messageCount > 0) {
    ShowCurrentMessage();
    return;
  }
  // The last message went: nothing of it stays on show.
  edit.Show(false);
  edit.Clear();
  currentMessage.blockCount = 0;
  std::fill(currentMessage.text.begin(), currentMessage.text.end(), ' ');
  host.RepaintMainWindow();
}

}  // namespace wm
