// Removing a message from the loaded database, whatever its kind.
#include <algorithm>
#include <optional>
#include <vector>

#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "shell/main_window.h"
#include "store/folders.h"
#include "store/message_scanner.h"

namespace wm {

namespace {

// The messages after a removed one moved up in MESSAGES.DAT: their HEADERS.DAT sections
// follow them, and the removed one's goes. The messages are copied in order, so the k-th
// message before (the removed one left out) is the k-th after. Should the counts differ, the
// file is put aside as HEADERS.BAK rather than give messages another's fields.
void MoveHeadersDat(dos::FileSystem& fs, const std::string& dir, const std::string& messages,
                    std::vector<std::uint32_t> before) {
  const std::string headers = dos::FileSystem::Join(dir, "HEADERS.DAT");
  std::sort(before.begin(), before.end());
  std::vector<std::uint32_t> after;
  {
    dos::File file = fs.Open(messages);
    FileSource source(file);
    ScanCallbacks callbacks;
    callbacks.message = [&](const ScannedMessage& m) {
      after.push_back(static_cast<std::uint32_t>(m.headerOffset));
    };
    ScanMessages(source, true, callbacks);
    file.Close();
  }
  std::optional<std::string> bytes = fs.ReadAll(headers);
  if (!bytes) return;
  if (after.size() != before.size()) {
    fs.Rename(headers, dos::FileSystem::Join(dir, "HEADERS.BAK"));
    return;
  }
  fs.WriteReplacing(headers, RenumberHeadersDat(*bytes, [&](std::uint32_t offset) {
                      auto it = std::lower_bound(before.begin(), before.end(), offset);
                      return it != before.end() && *it == offset
                                 ? std::optional<std::uint32_t>(
                                       after[static_cast<std::size_t>(it - before.begin())])
                                 : std::nullopt;
                    }));
}

}  // namespace

RemoveResult MainWindow::RemoveMessage(std::uint64_t headerOffset) {
  // The offsets of the INBOX's messages before, for its HEADERS.DAT.
  std::vector<std::uint32_t> before;
  const bool inbox = settings.Kind() == DatabaseKind::Inbox;
  const std::string dir = DatabaseDirectory();
  const std::string headers = dos::FileSystem::Join(dir, "HEADERS.DAT");
  if (inbox && fs.FileExists(headers))
    for (int i = 0; i < lists.offsetList.Count(); ++i)
      if (long o = 0; ParseDecimal(lists.offsetList.Text(i), o) && o >= 0 &&
                      static_cast<std::uint64_t>(o) != headerOffset)
        before.push_back(static_cast<std::uint32_t>(o));
  RemoveResult result =
      wm::RemoveMessage(fs, DatabaseDirectory(), DatabaseFileName(),
                        settings.Kind() == DatabaseKind::Inbox, headerOffset, [&](std::uint64_t) {
                          PlayWave("ohgodamn.wav");
                          host.MessageBox(
                              "Message header size error in database.\r\nThis message will "
                              "be deleted also.",
                              kCaption, ui::Buttons::Ok);
                        });
  if (result == RemoveResult::Removed && inbox && fs.FileExists(headers))
    MoveHeadersDat(fs, dir, dos::FileSystem::Join(dir, DatabaseFileName()), std::move(before));
  return result;
}

}  // namespace wm
