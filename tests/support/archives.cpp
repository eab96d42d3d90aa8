/*
 * Builds and reads ZIP files through libarchive, makes repeatable filler text and captures a
 * folder's contents for comparison. The helpers share no state: what they need comes in as
 * arguments, and what they produce goes to the file named or into the returned value. WriteZip
 * reports trouble as test failures, while ReadZipMember gives back an empty string when the
 * archive cannot be opened.
 */
#include "support/archives.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace wm::testing {

namespace fs = std::filesystem;

// ASSERT_EQ returns from the function, which is why this one returns void; the caller runs on
// after a failure.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, data] : files) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
    ASSERT_EQ(archive_write_data(a, data.data(), data.size()),
              static_cast<la_ssize_t>(data.size()));
    archive_entry_free(e);
  }
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

std::string ReadZipMember(const std::string& path,
                          const std::function<bool(std::string_view)>& wanted) {
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  std::string out;
  if (archive_read_open_filename(a, path.c_str(), 4096) == ARCHIVE_OK) {
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      // The next header call skips the data of an entry that was passed over.
      if (!wanted(archive_entry_pathname(e))) continue;
      char buffer[4096];
      la_ssize_t n = 0;
      // Zero is the end of the entry and a negative value an error; either ends the loop with the
      // bytes read so far.
      while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
      break;
    }
  }
  archive_read_free(a);
  return out;
}

std::string MailText(std::size_t size, unsigned seed, std::string_view lineEnd) {
  static const char* const kWords[] = {"the",  "board",  "message", "reply", "sysop", "packet",
                                       "door", "modem",  "baud",    "file",  "area",  "net",
                                       "echo", "thanks", "upload",  "node",  "call",  "user",
                                       "mail", "list",   "tonight", "2400",  "node4", "QWK"};
  std::string text;
  // The unsigned arithmetic wraps, so one seed gives the same text on every run. The words are
  // picked from the higher bits because the lowest bits of such a generator repeat quickly.
  uint32_t state = seed * 2654435761u + 1;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    text += (state >> 8) % 9 == 0 ? lineEnd : std::string_view(" ");
  }
  // The cut may fall inside a word or a two-character line end.
  text.resize(size);
  return text;
}

Snapshot Snap(const fs::path& dir) {
  Snapshot snap;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    std::string bytes;
    // Links are tested first because is_directory follows them, and a link to a folder would be
    // noted as a folder.
    if (entry.is_symlink()) {
      bytes = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      bytes = "<folder>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    snap[name] = bytes;
  }
  return snap;
}

}  // namespace wm::testing
