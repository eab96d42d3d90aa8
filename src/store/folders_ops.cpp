// Removing a message from the loaded database, whatever its kind, and saving the message
// shown to a folder.
#include <cstring>

#include "packets/qwk.h"
#include "packets/reply_writer.h"
#include "shell/main_window.h"
#include "store/folders.h"
#include "viewer/message_text.h"

namespace wm {

RemoveResult MainWindow::RemoveMessage(std::uint64_t headerOffset) {
  return wm::RemoveMessage(fs, DatabaseDirectory(), DatabaseFileName(),
                           settings.Kind() == DatabaseKind::Inbox, headerOffset,
                           [&](std::uint64_t) {
                             PlayWave("ohgodamn.wav");
                             host.MessageBox(
                                 "Message header size error in database.\r\nThis message will "
                                 "be deleted also.",
                                 kCaption, ui::Buttons::Ok);
                           });
}

// The message read is kept as it came, its own date, time and number included, while the
// edit box still shows it as it was read; once the user changed it, the folder gets the
// edit box's lines under the message's header texts, as a reply is written.
bool MainWindow::SaveShownMessage(const std::string& fileName, std::string_view displayName) {
  const std::string home = settings.homeDir.str();
  fs.ChangeDir(home);
  const std::string path = dos::FileSystem::Join(home, fileName);
  const std::uint64_t textBytes = TextLength(currentMessage.blockCount);
  std::string_view text(
      currentMessage.text.data(),
      static_cast<std::size_t>(std::min<std::uint64_t>(textBytes, currentMessage.text.size())));
  const bool asRead = database.messageCount > 0 && currentMessage.blockCount >= 1 &&
                      textBytes <= currentMessage.text.size() &&
                      edit.Text() == EditBoxText(SplitMessageText(text).lines);
  AppendOutcome outcome;
  if (asRead) {
    std::string message(reinterpret_cast<const char*>(settings.headerBlock), kBlockSize);
    message.append(text);
    outcome = AppendMessageCopy(fs, path, displayName, message);
  } else {
    const auto& h = settings.currentHeader;
    MessageFields fields;
    fields.status = h.status.str();
    fields.conference = static_cast<std::uint16_t>(currentMessage.currentConferenceNumber);
    fields.to = h.to.str();
    fields.from = h.from.str();
    fields.subject = h.subject.str();
    fields.password = h.password.str();
    fields.reference = h.reference.str();
    fields.active = h.active.str();
    fields.logicalNumber = h.logicalNumber.str();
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

}  // namespace wm
