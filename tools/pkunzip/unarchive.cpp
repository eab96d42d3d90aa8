#include "unarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "extraction.h"
#include "zip_directory.h"
#include "zip_format.h"
#ifdef WRENMAIL_HAVE_ISAL
#include "zip_fast.h"
#endif

namespace wm::unarchive {

namespace {

// Frees the reader on each way out of ExtractWithLibarchive. The packet's descriptor is not closed
// with it; that stays with ExtractFlat.
struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// The library may have no text for an error, and a std::string must not be built from a null
// pointer.
std::string ErrorText(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "cannot be read";
}

EntryKind KindOf(archive_entry* entry) {
  // Asked before the file type, because a hard link in a tar archive can carry the type of a
  // regular file.
  if (archive_entry_hardlink(entry) != nullptr) return EntryKind::kLink;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return EntryKind::kFile;
    case AE_IFDIR:
      return EntryKind::kDirectory;
    case AE_IFLNK:
      return EntryKind::kLink;
    default:
      return EntryKind::kOther;
  }
}

std::optional<timespec> TimeOf(archive_entry* entry) {
  if (!archive_entry_mtime_is_set(entry)) return std::nullopt;
  return KeptTime({archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)});
}

// The library's text for a damaged entry, with the common case in our words.
std::string DamageText(archive* a) {
  const std::string text = ErrorText(a);
  return text.find("CRC") != std::string::npos ? "CRC error" : text;
}

// Copies the entry's data into the file; false when the run failed (reported).
bool CopyData(archive* a, FlatDirectory::File& file, std::string_view name, Extraction& run) {
  // Filter -1 is the one nearest the packet, so this counts bytes as stored there. The difference
  // from this start is what the entry has used so far, which Write holds against the unpacked
  // size.
  const la_int64_t packedStart = archive_filter_bytes(a, -1);
  la_int64_t end = 0;
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    // A warning on data is a bad CRC or a wrong size: the entry is damaged.
    if (r != ARCHIVE_OK) {
      run.Damaged(name, DamageText(a));
      return false;
    }
    // Sparse entries (holes between blocks) have no place in a mail packet.
    if (offset != end) {
      run.Fail(ExtractStatus::kDamaged, "unsupported entry: " + Printable(name) + " is sparse");
      return false;
    }
    const auto packed = static_cast<uint64_t>(archive_filter_bytes(a, -1) - packedStart);
    if (!run.Write(file, name, block, size, packed)) return false;
    // The next block has to start here: after 65536 bytes from offset 0, one at offset 131072
    // would leave a hole.
    end += static_cast<la_int64_t>(size);
  }
}

// Reads any archive libarchive knows, entry by entry. Formats that read other files named
// in the archive (mtree) or accept anything (raw, empty) are left out.
void ExtractWithLibarchive(int fd, Extraction& run) {
  std::unique_ptr<archive, ArchiveFree> owner(archive_read_new());
  archive* a = owner.get();
  for (auto enable : {archive_read_support_format_zip, archive_read_support_format_lha,
                      archive_read_support_format_rar, archive_read_support_format_rar5,
                      archive_read_support_format_7zip, archive_read_support_format_cab,
                      archive_read_support_format_tar, archive_read_support_format_cpio,
                      archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                      archive_read_support_filter_xz}) {
    enable(a);
  }
  const std::string notAnArchive = "not an archive: " + Printable(run.ArchiveName());
  // A packet may also come through a pipe, which has no place to seek to.
  if ((lseek(fd, 0, SEEK_SET) != 0 && errno != ESPIPE) ||
      archive_read_open_fd(a, fd, 1 << 16) != ARCHIVE_OK) {
    run.Fail(ExtractStatus::kNotAnArchive, notAnArchive);
    return;
  }
  for (bool first = true;; first = false) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return;
    // A warning still leaves a usable entry. Below that, or when the entry has no name to give,
    // the run ends.
    const char* name = r >= ARCHIVE_WARN ? archive_entry_pathname(entry) : nullptr;
    if (name == nullptr) {
      // No format recognised at the first header means this is no archive at all. Once a format is
      // known, the same failure means damage.
      if (first && archive_format(a) == 0) {
        run.Fail(ExtractStatus::kNotAnArchive, notAnArchive);
      } else {
        run.Fail(ExtractStatus::kDamaged, "damaged archive: " + Printable(ErrorText(a)));
      }
      return;
    }
    const EntryKind kind = KindOf(entry);
    // Comes before Admit, so an encrypted file ends the run even if its name would have been
    // skipped.
    if (kind == EntryKind::kFile && archive_entry_is_encrypted(entry)) {
      run.Fail(ExtractStatus::kDamaged, "encrypted entry: " + Printable(name));
      return;
    }
    auto target = run.Admit(name, kind);
    if (!target) {
      // Admit returns nothing both for a skipped entry and for a failed run; Failed tells them
      // apart. After a skip the next header call passes over the unread data.
      if (run.Failed()) return;
      continue;
    }
    // The packed size of one entry is not known here; the whole packet bounds it.
    std::optional<uint64_t> size;
    if (archive_entry_size_is_set(entry)) size = static_cast<uint64_t>(archive_entry_size(entry));
    if (!run.Expect(name, size, run.ArchiveBytes())) return;
    auto file = run.Begin(name, std::move(*target));
    // Each step reports its own failure, so a return is enough. A file that was not finished
    // removes its temporary when it goes out of scope here.
    if (!file || !CopyData(a, *file, name, run) || !run.Finish(*file, name, TimeOf(entry))) return;
  }
}

// A ZIP (one that begins with its first entry) whose central directory is cut off, as a
// download broken off leaves it, or does not hold together, is refused: libarchive would
// read it entry by entry from the local headers and unpack what it finds as if it were whole.
// Anything else is left to the readers. False when the run failed (reported).
bool DirectoryHoldsTogether(int fd, uint64_t size, Extraction& run) {
  unsigned char head[4] = {};
  if (pread(fd, head, sizeof head, 0) != sizeof head || pkzip::Le32(head) != pkzip::kLocalSignature)
    return true;
  const auto read = pkzip::ReadOldArchive(fd, size);
  const auto* failure = std::get_if<pkzip::DirectoryFailure>(&read);
  if (failure == nullptr) return true;
  using Kind = pkzip::DirectoryFailure::Kind;
  switch (failure->kind) {
    case Kind::kDamaged:
      run.Fail(ExtractStatus::kDamaged, "damaged archive: " + failure->what);
      return false;
    case Kind::kReadError:
      run.Fail(ExtractStatus::kCannotReadPacket, "cannot read " + Printable(run.ArchiveName()) +
                                                     ": " + std::strerror(failure->error));
      return false;
    case Kind::kNotZip:
    case Kind::kUnsupported:
      return true;
  }
  return true;
}

}  // namespace

ExtractResult ExtractFlat(const std::string& archivePath, const std::string& dir, std::ostream& err,
                          const ExtractOptions& options) {
  ExtractResult result;
  const auto fail = [&](ExtractStatus status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
    err << result.reason << '\n';
    return result;
  };
  const int fd = open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = fd >= 0 && S_ISDIR(st.st_mode) ? EISDIR : errno;
    if (fd >= 0) close(fd);
    return fail(ExtractStatus::kCannotReadPacket,
                "cannot read " + Printable(archivePath) + ": " + std::strerror(error));
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    return fail(ExtractStatus::kNotAnArchive,
                "not an archive: " + Printable(archivePath) + " is empty");
  }
  int error = 0;
  auto target = FlatDirectory::Open(dir, error);
  if (!target) {
    if (error == ENOSPC || error == EDQUOT) {
      return fail(ExtractStatus::kDiskFull,
                  "disk full: " + Printable(dir) + " has no room for the packet");
    }
    return fail(
        ExtractStatus::kCannotWrite,
        "cannot write to " + Printable(dir) + ": " +
            (error == EWOULDBLOCK ? "another pkunzip is unpacking there" : std::strerror(error)));
  }
  target->OnStep(options.onStep);
  Extraction run(*target, dir, err, archivePath, static_cast<uint64_t>(st.st_size), result,
                 options.replyFiles);
  const bool isFile = S_ISREG(st.st_mode);
  if (!isFile || DirectoryHoldsTogether(fd, static_cast<uint64_t>(st.st_size), run)) {
#ifdef WRENMAIL_HAVE_ISAL
    if (options.zipFastPath && isFile) {
      result.usedZipFastPath = ExtractZipFast(fd, st.st_size, run);
    }
#endif
    if (!result.usedZipFastPath) ExtractWithLibarchive(fd, run);
  }
  run.End();
  return result;
}

// Tells at run time what the build decided, by the same macro that brings in the fast reader.
bool HaveZipFastPath() {
#ifdef WRENMAIL_HAVE_ISAL
  return true;
#else
  return false;
#endif
}

}  // namespace wm::unarchive
