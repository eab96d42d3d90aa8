#include "unarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "extraction.h"
#ifdef WRENMAIL_HAVE_LIBDEFLATE
#include "zip_fast.h"
#endif

namespace wm::unarchive {

namespace {

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string ErrorText(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "cannot be read";
}

EntryKind KindOf(archive_entry* entry) {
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

// Copies the entry's data into the file; false when the entry is damaged (reported).
bool CopyData(archive* a, FlatDirectory::File& file, std::string_view name, Extraction& run) {
  la_int64_t end = 0;
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    // A warning on data is a bad CRC or a wrong size: the entry is damaged.
    if (r != ARCHIVE_OK) {
      run.Fail(name, ErrorText(a));
      if (r == ARCHIVE_FATAL) run.Stop();
      return false;
    }
    // Sparse entries (holes between blocks) have no place in a mail packet.
    if (offset != end) {
      run.Fail(name, "sparse file");
      return false;
    }
    if (!run.Write(file, name, block, size)) return false;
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
  if (lseek(fd, 0, SEEK_SET) != 0 || archive_read_open_fd(a, fd, 1 << 16) != ARCHIVE_OK) {
    run.Fatal(ErrorText(a));
    return;
  }
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return;
    if (r == ARCHIVE_FATAL) {
      run.Fatal(ErrorText(a));
      return;
    }
    const char* name = archive_entry_pathname(entry);
    if (r < ARCHIVE_WARN || name == nullptr) {
      run.Fail(name != nullptr ? name : "?", ErrorText(a));
      continue;
    }
    auto target = run.Admit(name, KindOf(entry));
    if (!target) continue;
    auto file = run.Begin(name, std::move(*target));
    if (!file) continue;
    if (CopyData(a, *file, name, run)) {
      run.Commit(*file, name, TimeOf(entry));
    } else if (run.Stopped()) {
      return;
    }
  }
}

}  // namespace

bool HaveZipFastPath() {
#ifdef WRENMAIL_HAVE_LIBDEFLATE
  return true;
#else
  return false;
#endif
}

ExtractResult ExtractFlat(const std::string& archivePath, const std::string& dir, std::ostream& err,
                          const ExtractOptions& options) {
  ExtractResult result;
  std::string error;
  auto target = FlatDirectory::Open(dir, error);
  if (!target) {
    err << "pkunzip: " << dir << ": " << error << '\n';
    result.status = ExtractStatus::kNoDirectory;
    return result;
  }
  Extraction run(*target, err, archivePath, result);
  const int fd = open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    run.Fatal(std::strerror(fd >= 0 && S_ISDIR(st.st_mode) ? EISDIR : errno));
    if (fd >= 0) close(fd);
    return result;
  }
#ifdef WRENMAIL_HAVE_LIBDEFLATE
  if (options.zipFastPath && S_ISREG(st.st_mode)) {
    result.usedZipFastPath = ExtractZipFast(fd, st.st_size, run);
  }
#else
  (void)options;
#endif
  if (!result.usedZipFastPath) ExtractWithLibarchive(fd, run);
  close(fd);
  return result;
}

}  // namespace wm::unarchive
