// The pack: repairing or sorting a database chosen by its name in the database list.
#include <optional>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/folders.h"
#include "store/outbox.h"
#include "store/packing_dialog.h"

namespace wm {

namespace {

// From this size on a pack shows its progress.
constexpr std::uint64_t kPackProgressFrom = std::uint64_t{256} * 1024;

}  // namespace

PackResult Store::PackNamedDatabase(std::string_view databaseName, const PackOptions& options) {
  const std::string name = TrimRight(databaseName);
  const bool inbox = name == "INBOX";
  const bool outbox = name == "OUTBOX";
  const std::string dir =
      inbox || outbox ? settings.pathTable.workDir.str() : settings.homeDir.str();
  // A folder is found by its display name, in whatever file it stands.
  std::string file = inbox ? std::string("MESSAGES.DAT") : outbox ? packets.State().outboxName : "";
  if (!inbox && !outbox)
    for (const FolderEntry& f : FindFolders(fs, dir))
      if (TrimRightView(f.displayName) == name) {
        file = f.fileName;
        break;
      }
  bool reported = false;
  auto badBlocks = [&](std::uint64_t offset) {
    if (!reported) PlayWave("ohgodamn.wav");
    reported = true;
    host.MessageBox("Bad blocks were found at byte " + std::to_string(offset) +
                        " of the database.\r\nThey are left out of the packed file.",
                    kCaption, ui::Buttons::Ok);
  };
  PackResult result = PackResult::NoFile;
  const std::string path = dos::FileSystem::Join(dir, file);
  // The OUTBOX is rewritten with the records beside it (the replies' HEADERS.DAT).
  OutboxFile replies = Replies();
  auto pack = [&](const PackProgress& progress) {
    return outbox ? replies.Rewrite(options, badBlocks, progress)
                  : wm::PackDatabase(fs, dir, file, inbox, options, badBlocks, progress);
  };
  if (!file.empty() && fs.FileExists(path) && fs.Open(path).Size() >= kPackProgressFrom) {
    // A large file shows its progress. A failed file step leaves the dialog closed and is
    // reported once it is.
    std::optional<dos::IoError> failed;
    PackingDialog progress([&](PackingDialog& d) {
      try {
        result = pack([&](std::uint64_t position, std::uint64_t size, long messages) {
          d.Progress(position, size, messages);
        });
      } catch (const dos::IoError& e) {
        failed = e;
      }
    });
    host.RunDialog(progress);
    if (failed) throw *failed;
  } else {
    result = pack({});
  }
  switch (result) {
    case PackResult::NothingAsked:
      return result;
    case PackResult::NoFile:
    case PackResult::Empty:
      host.MessageBox("That database has no messages yet!!", kCaption, ui::Buttons::Ok);
      return result;
    case PackResult::FileChanged:
      host.MessageBox("The database changed while it was packed.\r\nIt was left as it is.",
                      kCaption, ui::Buttons::Ok);
      return result;
    case PackResult::Packed:
      break;
  }
  host.MessageBox(
      "Database packed: " + name + "\r\nThe old file is kept as " + BackupFileName(file) + ".",
      kCaption, ui::Buttons::Ok);
  // The loaded database is read again, so its lists point at the new file's offsets.
  if (dos::EqualNoCase(dir, DatabaseDirectory()) && dos::EqualNoCase(file, DatabaseFileName())) {
    ResetLists();
    edit.Clear();
    LoadDatabase();
    if (state_.messageCount > 0) ShowCurrentMessage();
  }
  return result;
}

}  // namespace wm
