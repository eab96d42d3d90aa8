// Fetch and Send for a board: the temporary packet, its rename, the move to BACKUPS.
#include "packets/board_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace wm {

namespace {

namespace fs = std::filesystem;

// Fetches, copies and sends packets so that a half-written file never bears a packet's name.
// FetchBoardPacket and CopyPacketInto both write a temporary .part file in the QWK directory,
// flush it, let NameWithoutReplacing give it a free name and then flush the directory; when a step
// before the naming fails, the temporary file is removed. SendBoardReplyPacket uploads first and
// moves the reply packet to the backups only after success. The progress functions at the end only
// format figures for display.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
    names.push_back(entry.path().filename().string());
  return names;
}

net::Outcome Failure(net::Result result, std::string message) {
  net::Outcome outcome;
  outcome.result = result;
  outcome.message = std::move(message);
  return outcome;
}

// A full disk and a used-up quota both become DiskFull; other error numbers become Failed. The
// system's own text is appended either way.
net::Outcome FileFailure(const std::string& what, int error) {
  return Failure(error == ENOSPC || error == EDQUOT ? net::Result::DiskFull : net::Result::Failed,
                 what + ": " + std::strerror(error));
}

// Gives the whole packet its name without replacing a file of that name (letter case
// aside): the next free number when another packet came in meanwhile.
std::optional<std::string> NameWithoutReplacing(const std::string& temp, const std::string& qwkDir,
                                                const std::string& bbsId, int& error) {
  // Each try reads the directory again, because a clash means that another packet took the name
  // after the last reading. Every way out without a name sets error.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::optional<std::string> name = FetchedPacketName(bbsId, NamesIn(qwkDir));
    if (!name) {
      error = EEXIST;
      return std::nullopt;
    }
    const std::string target = qwkDir + "/" + *name;
    // Checks and renames in one step. A plain rename would silently replace a file created since
    // the directory was read.
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return name;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without it: link, then unlink
      // link also refuses an existing target, so nothing is replaced here either. When it fails,
      // errno is now link's, and the test below decides by it whether to try again.
      if (link(temp.c_str(), target.c_str()) == 0) {
        unlink(temp.c_str());
        return name;
      }
    }
    if (errno != EEXIST) {
      error = errno;
      return std::nullopt;
    }
  }
  error = EEXIST;
  return std::nullopt;
}

// The new name is sure to outlast a crash only once the directory itself is flushed. Failure is
// ignored, since the packet is already complete and named.
void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// "1,234,567"
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right so that earlier commas do not shift later positions: "1234567" becomes
  // "1234,567" with at 7, then "1,234,567" with at 4, and the loop stops at 1.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// Units are steps of 1024: 2048 gives "2 KB/s" and 1572864 gives "1.5 MB/s".
std::string Rate(double bytesPerSecond) {
  char text[32];
  if (bytesPerSecond >= 1024.0 * 1024.0)
    std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / (1024.0 * 1024.0));
  else if (bytesPerSecond >= 1024.0)
    std::snprintf(text, sizeof text, "%.0f KB/s", bytesPerSecond / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.0f bytes/s", bytesPerSecond);
  return text;
}

}  // namespace

FetchedPacket FetchBoardPacket(const Board& board, const std::string& password,
                               const std::string& qwkDir, const net::Options& options) {
  FetchedPacket fetched;
  // Asked before the download so that no transfer is wasted when no name is free. The name is not
  // reserved; it is chosen anew once the data is complete.
  if (!FetchedPacketName(board.bbsId, NamesIn(qwkDir))) {
    fetched.outcome = Failure(net::Result::Failed,
                              "Ten packets from " + board.name +
                                  " wait in the QWK directory already: please open them first.");
    return fetched;
  }
  // Made in the QWK directory itself, because neither the rename nor the link can cross file
  // systems. mkstemps fills in the X's in place and needs the length of ".part", 5.
  std::string temp = qwkDir + "/wrenmail-fetch-XXXXXX.part";
  const int fd = mkstemps(temp.data(), 5);
  if (fd < 0) {
    fetched.outcome = FileFailure("The packet cannot be written into " + qwkDir, errno);
    return fetched;
  }
  fetched.outcome = net::Download(PacketUrl(board), {board.user, password}, fd, options);
  // A successful but empty download means no new mail. As the result is then no longer Done, the
  // empty temporary file is removed below.
  if (fetched.outcome.result == net::Result::Done && fetched.outcome.bytes == 0)
    fetched.outcome =
        Failure(net::Result::NoNewMail, net::Describe(net::Result::NoNewMail, board.name, ""));
  // What the disk reports only when the data goes down counts as a failure too.
  if (fetched.outcome.result == net::Result::Done && fsync(fd) != 0)
    fetched.outcome = FileFailure("The packet cannot be written", errno);
  // The descriptor is closed whatever happened, but an error here counts only if nothing failed
  // earlier, so the first cause is the one reported.
  if (close(fd) != 0 && fetched.outcome.result == net::Result::Done)
    fetched.outcome = FileFailure("The packet cannot be written", errno);
  if (fetched.outcome.result != net::Result::Done) {
    unlink(temp.c_str());
    return fetched;
  }
  int error = 0;
  std::optional<std::string> name = NameWithoutReplacing(temp, qwkDir, board.bbsId, error);
  if (!name) {
    unlink(temp.c_str());
    fetched.outcome = FileFailure("The packet cannot be named in " + qwkDir, error);
    return fetched;
  }
  SyncDirectory(qwkDir);
  fetched.name = *name;
  return fetched;
}

net::Outcome SendBoardReplyPacket(const Board& board, const std::string& password,
                                  const std::string& replyPacket, const std::string& backupsDir,
                                  const net::Options& options) {
  net::Outcome outcome =
      net::Upload(ReplyPacketUrl(board), {board.user, password}, replyPacket, options);
  // After a failed upload the reply packet stays where it is, ready for another attempt.
  if (outcome.result != net::Result::Done) return outcome;
  const fs::path target = fs::path(backupsDir) / fs::path(replyPacket).filename();
  std::error_code error;
  // Replaces a backup of the same name, as the copy below does.
  fs::rename(replyPacket, target, error);
  if (error == std::errc::cross_device_link) {
    // Another file system: a whole copy first, then the original goes.
    error.clear();
    fs::copy_file(replyPacket, target, fs::copy_options::overwrite_existing, error);
    // The original goes only after a copy without error, so at least one whole packet remains.
    if (!error) fs::remove(replyPacket, error);
  }
  // The result stays Done, because the board has the packet; only the message tells of the failed
  // move.
  if (error)
    outcome.message = "The reply packet was sent, but it could not be moved into " + backupsDir +
                      " (" + error.message() + "). Do not send it again.";
  return outcome;
}

}  // namespace wm

namespace wm {

CopiedPacket CopyPacketInto(const std::string& source, const std::string& qwkDir) {
  CopiedPacket copied;
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    copied.message = "The packet " + source + " cannot be read: " + std::strerror(errno);
    return copied;
  }
  std::string temp = qwkDir + "/wrenmail-copy-XXXXXX.part";
  const int out = mkstemps(temp.data(), 5);
  if (out < 0) {
    copied.message = "The packet cannot be copied into " + qwkDir + ": " + std::strerror(errno);
    close(in);
    return copied;
  }
  int error = 0;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    // A write may take only part of the data: if 400,000 of 1,048,576 bytes go down, the next
    // round starts at byte 400,000.
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write of nothing counts as a full disk; otherwise the loop would never end.
      if (put <= 0) error = put < 0 ? errno : ENOSPC;
      if (put > 0) done += put;
    }
    if (error != 0) break;
  }
  close(in);
  // Flushed before it gets its name, and the first error is kept over later ones.
  if (error == 0 && fsync(out) != 0) error = errno;
  if (close(out) != 0 && error == 0) error = errno;
  std::optional<std::string> name;
  if (error == 0) {
    std::string leaf = fs::path(source).filename().string();
    // The name is built from the file name without its last extension: "board.qwk" gives "board".
    // A name whose only dot comes first, such as ".qwk", is used whole.
    const std::size_t dot = leaf.rfind('.');
    name = NameWithoutReplacing(
        temp, qwkDir, dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot), error);
  }
  // Reached by a failed copy as well as a failed naming, since name stays empty in both.
  if (!name) {
    unlink(temp.c_str());
    copied.message =
        error == EEXIST
            ? "Ten packets of that name wait in " + qwkDir + " already: please open them first."
            : "The packet cannot be copied into " + qwkDir + ": " + std::strerror(error);
    return copied;
  }
  SyncDirectory(qwkDir);
  copied.name = *name;
  return copied;
}

// A total of 0 counts as unknown and is left out, as is a rate of 0. With 1536 of 4096 bytes at
// 2048 a second the text is "1,536 of 4,096 bytes, 2 KB/s".
std::string ProgressText(const net::Progress& progress) {
  std::string line = Grouped(progress.bytes);
  if (progress.total > 0) line += " of " + Grouped(progress.total);
  line += " bytes";
  if (progress.bytesPerSecond > 0) line += ", " + Rate(progress.bytesPerSecond);
  return line;
}

// Gives -1 when the total is unknown. Fractions are dropped, so 199 of 200 gives 99, and more
// bytes than announced still give 100.
int ProgressPercent(const net::Progress& progress) {
  if (progress.total == 0) return -1;
  return static_cast<int>(std::min<std::uint64_t>(100, progress.bytes * 100 / progress.total));
}

}  // namespace wm
