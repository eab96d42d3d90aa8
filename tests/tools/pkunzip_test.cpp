/*
 * Tests a packet unpacker in two ways: in process through ExtractFlat, and as a command started as
 * a separate program. A typical test builds an archive with libarchive's writer, may spoil chosen
 * bytes at offsets found from the ZIP headers, takes a snapshot of the WORK directory, extracts,
 * and then compares the status, the one-line reason and what WORK holds. The ZIP tests run once
 * for each of the two readers. Tests that need a directory without write permission or a tiny disk
 * do their work in a child process, which hands its findings back as lines of text; where the
 * setup cannot be had they are skipped.
 */
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "extraction.h"
#include "packets/work_commit.h"
#include "support/archives.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "unarchive.h"

namespace wm::unarchive {
namespace {

namespace fs = std::filesystem;
using wm::testing::InChild;
using wm::testing::MailText;
using wm::testing::ReadBytes;
using wm::testing::SmallDisk;
using wm::testing::Snap;
using wm::testing::Snapshot;
using wm::testing::Unprivileged;
using wm::testing::WriteBytes;

// ---- helpers -------------------------------------------------------------------------------

class TempDir : public wm::testing::ScratchDir {
 public:
  TempDir() : ScratchDir("pkunzip") {}
};

// The names in a folder, but for the record of the last unpack (looked at on its own).
std::vector<std::string> Listing(const fs::path& dir) {
  // Looks at one level only: a folder is listed by its name and its contents are left out, so
  // tests that care about a subfolder list it separately.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename() != kRecordFile) names.push_back(entry.path().filename());
  }
  // A directory iterator gives names in no set order, so they are sorted to compare with a fixed
  // list. The order is by byte value, capitals before small letters: "REPLY" comes before
  // "control.dat".
  std::sort(names.begin(), names.end());
  return names;
}

// A WORK directory as the last packet and the replies to it left it.
void FillOldWork(const fs::path& work) {
  // These files are written directly, not by an unpack, so no record names them as part of an
  // earlier packet. A later unpack therefore replaces those whose names it brings and leaves the
  // others. Tests that loop remove the folder first, since this adds to whatever is already there.
  fs::create_directories(work);
  WriteBytes(work / "CONTROL.DAT", "old control");
  WriteBytes(work / "MESSAGES.DAT", "old messages");
  WriteBytes(work / "MYBBS.MSG", "an unsent reply");
}

// Drops one final newline and returns what follows the newline before it: "a\nb\n" gives "b". Text
// without an inner newline comes back whole, and empty text stays empty.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  if (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const size_t at = trimmed.rfind('\n');
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

// With start position 0, rfind can match only at the very beginning, so it does not search the
// rest of the text. An empty `start` matches any text.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// Mail text with every third 4 KB stretch replaced by noise, so that the packed data, too,
// spans several pieces.
std::string MixedData(size_t size, unsigned seed) {
  // The loop below writes by index up to `size`, so this text must be at least that long.
  std::string data = MailText(size, seed, "\r\n");
  uint32_t state = seed;
  // The step is 12,288 bytes: noise fills 0 to 4095, text stays from 4096 to 12,287, and noise
  // begins again at 12,288. The inner limit takes the minimum with `size` so that a last, shorter
  // stretch is not overrun.
  for (size_t at = 0; at < size; at += 3 * 4096) {
    for (size_t i = at; i < std::min(size, at + 4096); ++i) {
      // A linear congruential generator whose unsigned arithmetic wraps at 32 bits, which C++
      // defines. The same seed gives the same bytes on each run. The top byte is used because the
      // low bits of such a generator repeat after short periods and would pack too well.
      state = state * 1664525u + 1013904223u;
      data[i] = static_cast<char>(state >> 24);
    }
  }
  return data;
}

// The last four kinds are there to be left out by the unpacker. ZIP tests here use only files,
// folders and symbolic links; hard links, pipes and devices are written to a tar.
enum class Kind { kFile, kFolder, kSymlink, kHardlink, kFifo, kDevice };

// For a file, `data` is the content; for both kinds of link it is the target. Folders, pipes and
// devices do not use it. `stored` picks the ZIP method without compression and has no effect in a
// tar.
struct Entry {
  std::string name;
  std::string data;
  Kind kind = Kind::kFile;
  bool stored = false;
  time_t mtime = 0;  // 0: the writer's default
};

// Writes a ZIP (or, for entry kinds ZIP cannot hold, a pax tar) with libarchive's writer.
void WriteArchive(const fs::path& path, const std::vector<Entry>& entries, bool tar = false,
                  const char* passphrase = nullptr) {
  // The ASSERT macros return from the function they stand in, which is why this one returns void.
  // A failure here ends the helper and marks the test failed, but the caller goes on to its next
  // statement.
  archive* a = archive_write_new();
  if (tar) {
    archive_write_set_format_pax(a);
  } else {
    archive_write_set_format_zip(a);
  }
  // Options and passphrase are set before the archive is opened for writing. Traditional ZIP
  // encryption depends on how libarchive was built, so a caller that passes a passphrase checks
  // for support first.
  if (passphrase != nullptr) {
    ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_passphrase(a, passphrase), ARCHIVE_OK);
  }
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Entry& e : entries) {
    // The method is a setting of the writer, not of the entry, so it is set anew before each
    // header. Otherwise a stored entry would leave the following ones stored as well.
    if (!tar) {
      e.stored ? archive_write_zip_set_compression_store(a)
               : archive_write_zip_set_compression_deflate(a);
    }
    archive_entry* ae = archive_entry_new();
    archive_entry_set_pathname(ae, e.name.c_str());
    archive_entry_set_perm(ae, 0644);
    if (e.mtime != 0) archive_entry_set_mtime(ae, e.mtime, 0);
    switch (e.kind) {
      case Kind::kFile:
        archive_entry_set_filetype(ae, AE_IFREG);
        // The size is declared before the header is written because libarchive takes no more data
        // for an entry than its header announced.
        archive_entry_set_size(ae, static_cast<la_int64_t>(e.data.size()));
        break;
      case Kind::kFolder:
        archive_entry_set_filetype(ae, AE_IFDIR);
        break;
      case Kind::kSymlink:
        archive_entry_set_filetype(ae, AE_IFLNK);
        archive_entry_set_symlink(ae, e.data.c_str());
        break;
      // libarchive has no file type of its own for hard links: the entry is a regular file with a
      // link target set. No size is given, as the link carries no content.
      case Kind::kHardlink:
        archive_entry_set_filetype(ae, AE_IFREG);
        archive_entry_set_hardlink(ae, e.data.c_str());
        break;
      case Kind::kFifo:
        archive_entry_set_filetype(ae, AE_IFIFO);
        break;
      case Kind::kDevice:
        archive_entry_set_filetype(ae, AE_IFCHR);
        archive_entry_set_rdev(ae, makedev(1, 3));
        break;
    }
    ASSERT_EQ(archive_write_header(a, ae), ARCHIVE_OK) << e.name << ": " << archive_error_string(a);
    // Only plain files have content to write. An empty one is complete with its header alone.
    if (e.kind == Kind::kFile && !e.data.empty()) {
      ASSERT_EQ(archive_write_data(a, e.data.data(), e.data.size()),
                static_cast<la_ssize_t>(e.data.size()));
    }
    archive_entry_free(ae);
  }
  // Closing writes the end of the archive, for a ZIP its central directory and end record. Tests
  // read the file back to find offsets, so it has to be complete before this function returns.
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

// Reads four bytes, lowest first: 50 4B 01 02 gives 0x02014B50. Each char is made unsigned first,
// since a negative char would spread its sign over the higher bits. The top byte is widened to 32
// bits unsigned so that its shift cannot run into the sign bit of an int. The caller must make
// sure that at + 3 lies inside the string.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// The bytes 1E 00 give 30. The shift is done in int after promotion, hence the cast back to 16
// bits.
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Offset of the central directory header of `name` in ZIP bytes.
size_t CentralHeader(const std::string& zip, const std::string& name) {
  // The signature is built with an explicit length of four, and the search starts in the packed
  // data, where the same four bytes could turn up by chance. A hit therefore counts only if the
  // name at offset 46 and the name length at offset 28 agree too. The length check also keeps
  // "NEWS" from matching an entry called "NEWS.TXT".
  const size_t at = zip.find(std::string("PK\1\2", 4));
  for (size_t p = at; p != std::string::npos; p = zip.find(std::string("PK\1\2", 4), p + 1)) {
    if (zip.compare(p + 46, name.size(), name) == 0 && Le16(zip, p + 28) == name.size()) return p;
  }
  // This marks the test failed without ending it, and the caller gets 0 as an offset that can
  // still be indexed.
  ADD_FAILURE() << "no central header for " << name;
  return 0;
}

// Offset and size of the compressed data of `name` in ZIP bytes.
std::pair<size_t, size_t> EntryData(const std::string& zip, const std::string& name) {
  // The packed size is read from the central header at offset 20, because a local header may leave
  // it zero when a data descriptor follows the data. The name and extra-field lengths come from
  // the local header, whose extra field may differ from the central one. With a 12-byte name and
  // 28 bytes of extra field, the data starts at local + 30 + 12 + 28 = local + 70.
  const size_t central = CentralHeader(zip, name);
  const size_t local = Le32(zip, central + 42);
  return {local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28), Le32(zip, central + 20)};
}

// Runs the unpacker in this process and catches what it would write on standard error. With no
// `errText` the messages are dropped and only the result is kept. `fastPath` set to false keeps
// our own ZIP reader out, which lets a test compare the two readers.
ExtractResult Extract(const fs::path& archive, const fs::path& dir, std::string* errText = nullptr,
                      bool fastPath = true) {
  std::ostringstream err;
  const auto result = ExtractFlat(archive.string(), dir.string(), err, {.zipFastPath = fastPath});
  if (errText != nullptr) *errText = err.str();
  return result;
}

// Checks only names directly in `dir`; it does not go down into folders.
bool HasTemporaries(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (IsTemporaryName(entry.path().filename().string())) return true;
  }
  return false;
}

// What a run in a child process reports back: its status, its reason and whether it left
// the directory as it was.
std::string Outcome(const ExtractResult& result, const Snapshot& before, const fs::path& work) {
  // The snapshot comparison is made where the run took place, because only text goes back to the
  // parent. The three lines have a fixed order: the status as a number, the reason, then
  // "unchanged" or "changed". A successful run has an empty second line, so splitting by lines
  // still works.
  const bool same = Snap(work) == before;
  return std::to_string(static_cast<int>(result.status)) + "\n" + result.reason + "\n" +
         (same ? "unchanged" : "changed") + "\n";
}
// Builds the text a test expects in the same layout as the overload above, so that the two can be
// compared as whole strings. A change to one layout has to be made in the other.
std::string Outcome(ExtractStatus status, const std::string& reason, bool unchanged) {
  return std::to_string(static_cast<int>(status)) + "\n" + reason + "\n" +
         (unchanged ? "unchanged" : "changed") + "\n";
}

// ---- entry names ---------------------------------------------------------------------------

TEST(FlatName, KeepsOnlyTheLastComponentOfSafeNames) {
  // A ".." component spoils the whole name even where the last component would do, as in "A/../B",
  // while dots inside a component, as in "FILE..TXT", are harmless. A backslash separates folders
  // just as a slash does. The NUL case passes its length explicitly: from a bare literal the view
  // would end at the NUL and look like a plain "CONTROL.DAT".
  const struct {
    const char* why;
    std::string_view name;
    std::optional<std::string> leaf;
  } cases[] = {
      {"plain", "CONTROL.DAT", "CONTROL.DAT"},
      {"in-folders", "MAIL/2024/MESSAGES.DAT", "MESSAGES.DAT"},
      {"dos-separator", "MAIL\\NEWS.TXT", "NEWS.TXT"},
      {"dots-inside-a-name", "FILE..TXT", "FILE..TXT"},
      {"parent", "../evil", std::nullopt},
      {"parent-in-the-middle", "A/../B", std::nullopt},
      {"parent-dos", "..\\evil", std::nullopt},
      {"absolute", "/tmp/x", std::nullopt},
      {"absolute-dos", "\\x", std::nullopt},
      {"drive", "C:\\x", std::nullopt},
      {"folder", "DIR/", std::nullopt},
      {"dot-leaf", "DIR/.", std::nullopt},
      {"parent-leaf", "DIR/..", std::nullopt},
      {"empty", "", std::nullopt},
      {"nul-in-name", std::string_view("CONTROL.DAT\0/x", 15), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto leaf = FlatName(c.name);
    EXPECT_EQ(leaf ? std::optional<std::string>(*leaf) : std::nullopt, c.leaf) << c.why;
  }
}

// ---- ZIPs, through both readers ------------------------------------------------------------

// Every ZIP test runs through our own ZIP reader with ISA-L (param true) and through libarchive
// (false); both must leave the same files.
class ZipExtract : public ::testing::TestWithParam<bool> {
 protected:
  // Skipping in SetUp keeps the test body from running, so a build without ISA-L reports the
  // "fast" half as skipped, not as passed. WORK exists and is empty when a body starts; tests that
  // call FillOldWork in a loop remove it first.
  void SetUp() override {
    if (GetParam() && !HaveZipFastPath()) GTEST_SKIP() << "built without ISA-L";
    fs::create_directory(work_);
  }
  ExtractResult Run(std::string* errText = nullptr) {
    return Extract(zip_, work_, errText, GetParam());
  }

  // Members are initialised in the order they are declared, and the two paths below are built from
  // temp_, so temp_ has to stay first.
  TempDir temp_;
  fs::path zip_ = temp_ / "PACKET.QWK";
  fs::path work_ = temp_ / "WORK";
};

// The lambda names each instance after its reader, so a failing test shows "fast" or "libarchive"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Readers, ZipExtract, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "fast" : "libarchive"; });

TEST_P(ZipExtract, WritesStoredAndDeflatedEntriesFlat) {
  const std::string messages = MailText(200'000, 1, "\r\n");
  WriteArchive(zip_, {{"CONTROL.DAT", "Test Board\r\n", Kind::kFile, /*stored=*/true},
                      {"MAIL/", "", Kind::kFolder},
                      {"MAIL/MESSAGES.DAT", messages},
                      {"EMPTY.TXT", ""},
                      {"EMPTY.BIN", "", Kind::kFile, /*stored=*/true}});
  const auto result = Run();
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  EXPECT_EQ(result.usedZipFastPath, GetParam());
  // Five entries, four files: the folder entry "MAIL/" makes nothing on disk and is not counted.
  // MESSAGES.DAT lands directly in WORK without its folder.
  EXPECT_EQ(result.filesWritten, 4);
  EXPECT_EQ(Listing(work_),
            (std::vector<std::string>{"CONTROL.DAT", "EMPTY.BIN", "EMPTY.TXT", "MESSAGES.DAT"}));
  EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "Test Board\r\n");
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both strings of 200,000
  // bytes.
  EXPECT_TRUE(ReadBytes(work_ / "MESSAGES.DAT") == messages);
  EXPECT_EQ(fs::file_size(work_ / "EMPTY.TXT"), 0u);
}

TEST_P(ZipExtract, SkipsEntriesThatWouldLeaveTheDirectory) {
  const fs::path outside = temp_ / "outside";
  fs::create_directory(outside);
  // Four bad entries stand before one good one, so the test also shows that a skipped entry does
  // not stop the run: the status stays kOk. The name like a temporary's is in capitals and inside
  // a folder, which shows that the check applies to the last component and ignores case here,
  // although IsTemporaryName itself tells ".TMP" from ".tmp".
  WriteArchive(zip_, {{"../evil", "climbed out"},
                      {(outside / "x").string(), "absolute"},
                      {"LINK", (outside / "target").string(), Kind::kSymlink},
                      {"MAIL/.PKUNZIP-1-0.TMP", "a name of our temporaries"},
                      {"GOOD.TXT", "good"}});
  std::string err;
  const auto result = Run(&err);
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  EXPECT_EQ(result.filesWritten, 1);
  EXPECT_EQ(result.entriesSkipped, 4);
  EXPECT_EQ(Listing(work_), std::vector<std::string>{"GOOD.TXT"});
  // From WORK, "../evil" would land in this folder, so listing it shows that nothing climbed out.
  EXPECT_EQ(Listing(temp_.path()), (std::vector<std::string>{"PACKET.QWK", "WORK", "outside"}));
  EXPECT_TRUE(Listing(outside).empty());
  EXPECT_NE(err.find("skipped: ../evil: unsafe name\n"), std::string::npos) << err;
  EXPECT_NE(err.find("skipped: LINK: a link\n"), std::string::npos) << err;
  EXPECT_NE(err.find("skipped: MAIL/.PKUNZIP-1-0.TMP: unsafe name\n"), std::string::npos) << err;
}

// The new packet takes the earlier one's place whole: every file the earlier unpack put there
// goes, and any of a new file's name in another case; the OUTBOX, its backup, every folder
// (the reply packet's HEADERS.DAT among them) and a file no unpack put there stay as they were.
TEST_P(ZipExtract, TheNewPacketTakesTheEarlierOnesPlace) {
  WriteArchive(zip_, {{"CONTROL.DAT", "old control"},
                      {"DOOR.ID", "the old board's door"},
                      {"000.NDX", "old index"},
                      {"WELCOME", "Welcome to the old board"}});
  // The earlier packet has to be unpacked for real, not written by hand: the record this run
  // leaves is what later marks DOOR.ID, 000.NDX and WELCOME as files that may go.
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  // Both files belong to the user and stand in no record, yet they fare differently. "news.txt"
  // gives way because the next packet brings "NEWS.TXT", the same name without regard to case.
  // "NOTES.TXT" has no counterpart in the packet and stays.
  WriteBytes(work_ / "news.txt", "news of the user's");
  WriteBytes(work_ / "NOTES.TXT", "notes of the user's");
  WriteBytes(work_ / "MYBBS.MSG", "an unsent reply");
  WriteBytes(work_ / "MYBBS.bak", "the OUTBOX before a reply was deleted");
  WriteBytes(work_ / "REPLY" / "HEADERS.DAT", "the replies' long fields");
  fs::create_directory(work_ / "MINE");
  WriteArchive(zip_, {{"control.dat", "new control"},
                      {"OLD/NEWS.TXT", "new news", Kind::kFile, /*stored=*/true}});
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  EXPECT_EQ(Listing(work_), (std::vector<std::string>{"MINE", "MYBBS.MSG", "MYBBS.bak", "NEWS.TXT",
                                                      "NOTES.TXT", "REPLY", "control.dat"}));
  EXPECT_EQ(ReadBytes(work_ / "control.dat"), "new control");
  EXPECT_EQ(ReadBytes(work_ / "NEWS.TXT"), "new news");
  EXPECT_EQ(ReadBytes(work_ / "NOTES.TXT"), "notes of the user's");
  EXPECT_EQ(ReadBytes(work_ / "MYBBS.MSG"), "an unsent reply");
  EXPECT_EQ(ReadBytes(work_ / "MYBBS.bak"), "the OUTBOX before a reply was deleted");
  EXPECT_EQ(Listing(work_ / "REPLY"), std::vector<std::string>{"HEADERS.DAT"});
  EXPECT_EQ(ReadBytes(work_ / "REPLY" / "HEADERS.DAT"), "the replies' long fields");
  // The record keeps the names as flattened and in packet order. Sorted by bytes, "NEWS.TXT" would
  // come before "control.dat".
  EXPECT_EQ(UnpackedNames(work_.string()), (std::vector<std::string>{"control.dat", "NEWS.TXT"}));
}

// Two entries that would take one name in WORK (on a DOS disk, or flattened out of their
// folders) leave it open which is the board's: the packet is refused, WORK as it was.
TEST_P(ZipExtract, EntriesOfOneNameAreRefusedAsAmbiguous) {
  const struct {
    const char* why;
    const char* first;
    const char* second;
  } cases[] = {
      {"case", "CONTROL.DAT", "control.dat"},
      {"folders", "CONTROL.DAT", "OLD/CONTROL.DAT"},
      {"twice", "CONTROL.DAT", "CONTROL.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(work_);
    FillOldWork(work_);
    const Snapshot before = Snap(work_);
    // The clashing entries are kept apart by a third one, so comparing neighbours only would not
    // find them. The message quotes both entry names in packet order and with their folders, as in
    // "CONTROL.DAT and OLD/CONTROL.DAT".
    WriteArchive(zip_, {{c.first, "one board's control"},
                        {"MESSAGES.DAT", "new messages"},
                        {c.second, "another's"}});
    std::string err;
    const auto result = Run(&err);
    EXPECT_EQ(result.status, ExtractStatus::kAmbiguous);
    EXPECT_EQ(err, std::string("ambiguous entries: ") + c.first + " and " + c.second + "\n");
    EXPECT_EQ(Snap(work_), before);
  }
}

// A link in the directory is replaced by the file, never written through.
TEST_P(ZipExtract, ReplacesALinkInTheDirectoryRatherThanFollowIt) {
  const fs::path outside = temp_ / "outside.txt";
  WriteBytes(outside, "not yours");
  fs::create_symlink(outside, work_ / "CONTROL.DAT");
  WriteArchive(zip_, {{"CONTROL.DAT", "new control"}});
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  EXPECT_EQ(ReadBytes(outside), "not yours");
  EXPECT_FALSE(fs::is_symlink(work_ / "CONTROL.DAT"));
  EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "new control");
}

TEST_P(ZipExtract, KeepsTheModificationTime) {
  const time_t when = 1620284890;  // 2021-05-06 07:08:10 UTC, an even second as DOS keeps them
  // The two entries use different methods and times two seconds apart, so a time taken from the
  // wrong entry, or lost for one method, would show.
  WriteArchive(zip_, {{"CONTROL.DAT", "x", Kind::kFile, false, when},
                      {"DOOR.ID", "y", Kind::kFile, true, when + 2}});
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  struct stat st {};
  ASSERT_EQ(stat((work_ / "CONTROL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, when);
  ASSERT_EQ(stat((work_ / "DOOR.ID").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, when + 2);
}

// A damaged entry fails the whole packet, wherever it stands: the old packet stays whole,
// no new CONTROL.DAT beside an old MESSAGES.DAT, and no temporary file remains.
TEST_P(ZipExtract, DamagedEntryLeavesTheOldPacket) {
  for (const bool stored : {true, false}) {
    for (const bool damagedFirst : {true, false}) {
      SCOPED_TRACE(std::string(stored ? "stored" : "deflated") +
                   (damagedFirst ? ", first" : ", last"));
      fs::remove_all(work_);
      FillOldWork(work_);
      const Snapshot before = Snap(work_);
      std::vector<Entry> entries = {
          {"MESSAGES.DAT", MailText(50'000, 2, "\r\n"), Kind::kFile, stored},
          {"CONTROL.DAT", "new control"}};
      // With the damaged entry last, CONTROL.DAT has already been read without fault when the
      // damage is found. The expected zero files written shows that nothing is put in place until
      // the whole packet has been checked.
      if (!damagedFirst) std::swap(entries[0], entries[1]);
      WriteArchive(zip_, entries);
      std::string bytes = ReadBytes(zip_);
      const auto [offset, size] = EntryData(bytes, "MESSAGES.DAT");
      // Changes a byte in the middle of the packed data. An exclusive-or with a value other than
      // zero always alters the byte, whatever it was.
      bytes[offset + size / 2] ^= 0x55;
      WriteBytes(zip_, bytes);

      std::string err;
      const auto result = Run(&err);
      EXPECT_EQ(result.status, ExtractStatus::kDamaged);
      EXPECT_EQ(result.filesWritten, 0);
      EXPECT_EQ(Snap(work_), before);
      EXPECT_TRUE(StartsWith(err, "damaged archive: ")) << err;
      EXPECT_NE(err.find(" in MESSAGES.DAT\n"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      // Stored bytes have no structure that could break, so only the checksum can tell. Damaged
      // deflate data may fail while it is being unpacked or only at the checksum, and the readers
      // word that differently, so the exact text is checked for stored entries alone.
      if (stored) {
        EXPECT_EQ(err, "damaged archive: CRC error in MESSAGES.DAT\n");
      }
    }
  }
}

// The central directory states the size that the fast path inflates an entry to. A size that
// disagrees with the data descriptor is a damaged directory: the packet is refused by both
// readers. Where both state the same wrong size, the fast path reports the entry damaged (its
// stream ends early or runs on) and libarchive reads the entry to the end of its stream and
// checks the CRC. Either way no file comes out short or padded.
TEST_P(ZipExtract, WrongSizesAreNotTrusted) {
  const std::string messages = MailText(20'000, 3, "\r\n");
  const auto n = static_cast<uint32_t>(messages.size());
  // The last two columns give the expected result for each reader. The claim of 512 MiB made in
  // both places is written even when the fast path is asked for, because that reader is then not
  // used and libarchive does the work. Off by one in both places, the fast path stays in charge
  // and reports damage.
  const struct {
    const char* why;
    uint32_t size;
    bool inDescriptorToo;
    bool fastPathWritesIt;
    bool libarchiveWritesIt;
  } cases[] = {
      {"directory-claims-512-mib", 512u << 20, false, false, false},
      {"directory-one-short", n - 1, false, false, false},
      {"directory-one-long", n + 1, false, false, false},
      {"both-claim-512-mib", 512u << 20, true, true, true},
      {"both-one-short", n - 1, true, false, true},
      {"both-one-long", n + 1, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(work_);
    fs::create_directory(work_);
    WriteBytes(work_ / "MESSAGES.DAT", "good old messages");
    WriteArchive(zip_, {{"MESSAGES.DAT", messages}});
    std::string bytes = ReadBytes(zip_);
    // Offset 24 of a central header holds the unpacked size.
    std::vector<size_t> sizeFields = {CentralHeader(bytes, "MESSAGES.DAT") + 24};
    if (c.inDescriptorToo) {
      const auto [offset, size] = EntryData(bytes, "MESSAGES.DAT");
      // The data descriptor follows the packed data directly: a signature, the checksum, the
      // packed size and the unpacked size, four bytes each. The unpacked size is thus at + 12. The
      // signature is optional in the ZIP format, so it is checked before anything is counted from
      // it.
      ASSERT_EQ(Le32(bytes, offset + size), 0x08074b50u) << "the writer left out the descriptor";
      sizeFields.push_back(offset + size + 12);
    }
    for (const size_t at : sizeFields) {
      // Writes the size lowest byte first. For 512 MiB, 0x20000000, the bytes are 00 00 00 20.
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(c.size >> (8 * i));
    }
    WriteBytes(zip_, bytes);

    std::string err;
    const auto result = Run(&err);
    const bool written = GetParam() ? c.fastPathWritesIt : c.libarchiveWritesIt;
    EXPECT_EQ(result.status, written ? ExtractStatus::kOk : ExtractStatus::kDamaged) << err;
    // The file is either the complete new text or the untouched old one. A short or padded result
    // would match neither.
    EXPECT_TRUE(ReadBytes(work_ / "MESSAGES.DAT") == (written ? messages : "good old messages"));
    EXPECT_EQ(Listing(work_), std::vector<std::string>{"MESSAGES.DAT"});
    if (!c.inDescriptorToo) {
      EXPECT_EQ(err,
                "damaged archive: the data descriptor of MESSAGES.DAT is not its directory's\n");
    }
    // The threshold only picks out the 512 MiB cases; the other sizes lie within one byte of the
    // real text's size.
    if (c.size > 1'000'000) {
      EXPECT_FALSE(result.usedZipFastPath);
    }
  }
}

TEST_P(ZipExtract, EncryptedEntryIsNotWritten) {
  WriteBytes(work_ / "MESSAGES.DAT", "good old messages");
  // A throwaway writer finds out whether this libarchive supports the option. Without the check,
  // the assertion in WriteArchive would report a failure where there is only a missing feature.
  archive* probe = archive_write_new();
  archive_write_set_format_zip(probe);
  const bool canEncrypt = archive_write_set_options(probe, "zip:encryption=zipcrypt") == ARCHIVE_OK;
  archive_write_free(probe);
  if (!canEncrypt) GTEST_SKIP() << "libarchive cannot write encrypted ZIPs here";
  WriteArchive(zip_, {{"MESSAGES.DAT", MailText(5'000, 4, "\r\n")}}, false, "secret");

  std::string err;
  const auto result = Run(&err);
  EXPECT_EQ(result.status, ExtractStatus::kDamaged);
  EXPECT_EQ(err, "encrypted entry: MESSAGES.DAT\n");
  // Holds for both parameters: an encrypted entry is not a job for the fast path, even when that
  // was asked for.
  EXPECT_FALSE(result.usedZipFastPath);
  EXPECT_EQ(Listing(work_), std::vector<std::string>{"MESSAGES.DAT"});
  EXPECT_EQ(ReadBytes(work_ / "MESSAGES.DAT"), "good old messages");
}

// ---- damaged and wrong input ---------------------------------------------------------------

// A ZIP cut anywhere is refused whole: cut in the messages, or in the central directory
// (where libarchive would read every entry from its local header and take the packet for
// whole), or with its directory damaged. Through both readers.
TEST(ExtractFlat, CutOrDamagedPacketIsRefused) {
  TempDir temp;
  const fs::path zip = temp / "PACKET.QWK";
  const fs::path work = temp / "WORK";
  const std::string messages = MailText(100'000, 5, "\r\n");
  WriteArchive(zip, {{"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", messages}});
  const std::string whole = ReadBytes(zip);
  const auto [offset, size] = EntryData(whole, "MESSAGES.DAT");
  const size_t central = CentralHeader(whole, "MESSAGES.DAT");
  // Copies the good packet and changes one byte, so the cases do not affect each other.
  const auto with = [&](size_t at, char byte) {
    std::string bytes = whole;
    bytes[at] = byte;
    return bytes;
  };

  // `central` is the header of the second entry, so the cut ten bytes into it leaves the first
  // header whole but loses the end record. Taking four bytes off the end leaves that record itself
  // incomplete. In the last two cases the file keeps its full length and only the first byte of a
  // signature is lost, in the central header or in the local one.
  const struct {
    const char* why;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"in-the-messages", whole.substr(0, offset + size / 2), "damaged archive: "},
      {"in-the-directory", whole.substr(0, central + 10),
       "damaged archive: no central directory (cut short?)"},
      {"in-the-end-record", whole.substr(0, whole.size() - 4),
       "damaged archive: no central directory (cut short?)"},
      {"a-record-overwritten", with(central, 'X'),
       "damaged archive: the central directory is cut short"},
      {"a-local-header-lost", with(Le32(whole, central + 42), 'X'),
       "damaged archive: MESSAGES.DAT has no local header"},
  };
  for (const bool fastPath : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (fastPath ? ", fast" : ", libarchive"));
      fs::remove_all(work);
      fs::create_directory(work);
      WriteBytes(work / "MESSAGES.DAT", "old messages");
      WriteBytes(zip, c.bytes);

      std::string err;
      const auto result = Extract(zip, work, &err, fastPath);
      EXPECT_EQ(result.status, ExtractStatus::kDamaged) << err;
      EXPECT_TRUE(StartsWith(err, c.reason)) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_EQ(Listing(work), std::vector<std::string>{"MESSAGES.DAT"});
      EXPECT_EQ(ReadBytes(work / "MESSAGES.DAT"), "old messages");
    }
  }
}

TEST(ExtractFlat, WhatIsNoArchiveIsReportedInOneLine) {
  TempDir temp;
  WriteBytes(temp / "NOTES.TXT", "Dear sysop,\r\nthis is no packet.\r\n");
  WriteBytes(temp / "EMPTY.QWK", "");
  fs::create_directory(temp / "FOLDER.QWK");
  fs::create_directory(temp / "WORK");
  // Two kinds of failure are kept apart: a file that can be read but is no archive, even an empty
  // one, and a path that cannot be read as a file, be it a folder or missing.
  const struct {
    const char* name;
    ExtractStatus status;
    const char* reason;
  } cases[] = {
      {"NOTES.TXT", ExtractStatus::kNotAnArchive, "not an archive: "},
      {"EMPTY.QWK", ExtractStatus::kNotAnArchive, "not an archive: "},
      {"FOLDER.QWK", ExtractStatus::kCannotReadPacket, "cannot read "},
      {"MISSING.QWK", ExtractStatus::kCannotReadPacket, "cannot read "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    const auto result = Extract(temp / c.name, temp / "WORK", &err);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(StartsWith(err, c.reason + (temp / c.name).string())) << err;
    // The reason in the result is the same line that goes to standard error, without its newline.
    EXPECT_EQ(err, result.reason + "\n");
    EXPECT_TRUE(Listing(temp / "WORK").empty());
  }
}

TEST(ExtractFlat, MissingDirectoryIsReported) {
  TempDir temp;
  WriteArchive(temp / "PACKET.QWK", {{"CONTROL.DAT", "x"}});
  std::string err;
  const auto result = Extract(temp / "PACKET.QWK", temp / "NOWHERE", &err);
  EXPECT_EQ(result.status, ExtractStatus::kCannotWrite);
  EXPECT_EQ(err,
            "cannot write to " + (temp / "NOWHERE").string() + ": No such file or directory\n");
  // A missing target is reported and not created, so a mistyped directory does not become a new
  // one.
  EXPECT_FALSE(fs::exists(temp / "NOWHERE"));
}

// Entry kinds a ZIP cannot carry, from a tar through libarchive.
TEST(ExtractFlat, WritesOnlyPlainFilesFromOtherFormats) {
  TempDir temp;
  const fs::path tar = temp / "PACKET.TAR";
  fs::create_directory(temp / "WORK");
  WriteArchive(tar,
               {{"A/CONTROL.DAT", "control", Kind::kFile, false, 1620284890},
                {"HARD.DAT", "A/CONTROL.DAT", Kind::kHardlink},
                {"SOFT.DAT", "/etc/passwd", Kind::kSymlink},
                {"PIPE", "", Kind::kFifo},
                {"NULL", "", Kind::kDevice}},
               /*tar=*/true);
  const auto result = Extract(tar, temp / "WORK");
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  // The hard link is left out although its target is an entry of the same archive that was
  // unpacked.
  EXPECT_EQ(result.entriesSkipped, 4);
  EXPECT_EQ(Listing(temp / "WORK"), std::vector<std::string>{"CONTROL.DAT"});
  struct stat st {};
  ASSERT_EQ(stat((temp / "WORK" / "CONTROL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1620284890);
}

// ---- packets from real boards --------------------------------------------------------------

// Both readers must agree, byte for byte, on packets made by other software.
TEST(RealPackets, ExtractAlikeThroughBothReaders) {
  const fs::path fixtures = WRENMAIL_FIXTURES_DIR;
  if (!fs::is_directory(fixtures)) GTEST_SKIP() << "no fixtures at " << fixtures;
  std::vector<fs::path> packets = {fixtures / "vision3" / "TESTBBS.QWK",
                                   fixtures / "vision3" / "VISION3.QWK"};
  for (const auto& entry : fs::directory_iterator(fixtures / "qwknet")) {
    if (entry.path().extension() == ".QWK") packets.push_back(entry.path());
  }
  for (const fs::path& packet : packets) {
    SCOPED_TRACE(packet.filename().string());
    TempDir temp;
    fs::create_directory(temp / "fast");
    fs::create_directory(temp / "libarchive");
    std::string err;
    const auto fast = Extract(packet, temp / "fast", &err, true);
    EXPECT_EQ(fast.status, ExtractStatus::kOk) << err;
    // The fast path is expected exactly where the build has it. Without ISA-L, both runs go
    // through libarchive and the comparison below still holds.
    EXPECT_EQ(fast.usedZipFastPath, HaveZipFastPath());
    ASSERT_EQ(Extract(packet, temp / "libarchive", &err, false).status, ExtractStatus::kOk) << err;

    const auto names = Listing(temp / "fast");
    EXPECT_EQ(names, Listing(temp / "libarchive"));
    EXPECT_NE(std::find(names.begin(), names.end(), "CONTROL.DAT"), names.end());
    // A QWK message file is made up of 128-byte blocks, so a remainder would mean a file cut short
    // or padded.
    EXPECT_EQ(fs::file_size(temp / "fast" / "MESSAGES.DAT") % 128, 0u);
    for (const auto& name : names) {
      EXPECT_TRUE(ReadBytes(temp / "fast" / name) == ReadBytes(temp / "libarchive" / name)) << name;
      // These packets carry DOS date 0 or a real date; neither may come out before 1980.
      for (const char* reader : {"fast", "libarchive"}) {
        struct stat st {};
        ASSERT_EQ(stat((temp / reader / name).c_str(), &st), 0);
        // 315532800 is the start of 1980 in UTC, the earliest date DOS can express. DOS times
        // carry no zone and are taken as local, and the zone furthest ahead is 14 hours before
        // UTC, so the same midnight there is 50,400 seconds earlier.
        EXPECT_GE(st.st_mtime, 315532800 - 14 * 3600) << reader << " " << name;
      }
    }
  }
}

// ---- the command ---------------------------------------------------------------------------

using CommandRun = wm::testing::ProgramEnd;

// Starts the command with its stderr going to `errFile`.
pid_t StartCommand(const std::vector<std::string>& args, const fs::path& errFile) {
  // Starting and waiting are separate so that a test can act while the command is still running,
  // such as starting a second one or killing the first. RunCommand joins the two for the simple
  // case.
  std::vector<std::string> argv = {PKUNZIP_COMMAND};
  argv.insert(argv.end(), args.begin(), args.end());
  return wm::testing::StartProgram(argv, errFile);
}

CommandRun WaitCommand(pid_t pid, const fs::path& errFile) {
  return wm::testing::WaitProgram(pid, errFile);
}

CommandRun RunCommand(const std::vector<std::string>& args, const fs::path& errFile) {
  return WaitCommand(StartCommand(args, errFile), errFile);
}

TEST(Command, UnpacksAndAnswersWithItsExitStatus) {
  TempDir temp;
  const std::string zip = (temp / "PACKET.QWK").string();
  const std::string work = (temp / "WORK").string();
  fs::create_directory(work);
  WriteArchive(zip, {{"MAIL/CONTROL.DAT", "control"}});
  WriteBytes(temp / "NOTES.TXT", "no packet");
  WriteArchive(temp / "REPLY.QWK",
               {{"CONTROL.DAT", "control"}, {"mybbs.msg", "a reply of the board's"}});
  WriteArchive(temp / "PLANTED.QWK",
               {{"CONTROL.DAT", "control"}, {"OTHER.MSG", "a reply to another board"}});
  WriteArchive(temp / "TWICE.QWK", {{"CONTROL.DAT", "control"}, {"Control.Dat", "control"}});
  WriteArchive(temp / "LONG.QWK",
               {{"CONTROL.DAT", "control"}, {std::string(300, 'L'), "a name too long"}});
  WriteBytes(work + "/MYBBS.MSG", "my reply");
  std::string damaged = ReadBytes(zip);
  damaged[EntryData(damaged, "MAIL/CONTROL.DAT").first] ^= 0x55;
  WriteBytes(temp / "DAMAGED.QWK", damaged);
  // The cases share one WORK and run in order, so the first one's files are there for the rest.
  // Status 3 is not a refusal: the packet is unpacked and only the entry named like a reply is
  // withheld. The usage cases show that the number of arguments must be exactly two.
  const struct {
    const char* why;
    std::vector<std::string> args;
    int status;
    const char* errStart;
  } cases[] = {
      {"unpacks", {zip, work}, 0, ""},
      {"no-arguments", {}, 2, "usage: pkunzip ARCHIVE DIRECTORY\n"},
      {"one-argument", {zip}, 2, "usage: "},
      {"three-arguments", {zip, work, work}, 2, "usage: "},
      {"no-directory", {zip, work + "/NOWHERE"}, 6, "cannot write to "},
      {"no-archive", {(temp / "NOTES.TXT").string(), work}, 4, "not an archive: "},
      {"missing-archive", {(temp / "MISSING.QWK").string(), work}, 5, "cannot read "},
      {"damaged-archive", {(temp / "DAMAGED.QWK").string(), work}, 1, "damaged archive: "},
      {"reply-kept", {(temp / "REPLY.QWK").string(), work}, 3, "reply kept: MYBBS.MSG "},
      {"reply-name", {(temp / "PLANTED.QWK").string(), work}, 3, "not unpacked: OTHER.MSG "},
      {"ambiguous", {(temp / "TWICE.QWK").string(), work}, 9, "ambiguous entries: "},
      {"name-too-long", {(temp / "LONG.QWK").string(), work}, 10, "name too long: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto run = RunCommand(c.args, temp / "stderr.txt");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    // One line at most, whatever went wrong, so that a caller can show it as it is.
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadBytes(temp / "WORK" / "CONTROL.DAT"), "control");
  EXPECT_EQ(ReadBytes(temp / "WORK" / "MYBBS.MSG"), "my reply");
}

// ---- unsent replies, pieces, expansion -----------------------------------------------------

// An entry named like an existing *.MSG file (its last component, without regard to case)
// is skipped and the reply stays byte for byte; the rest of the packet is unpacked.
TEST_P(ZipExtract, KeepsUnsentReplies) {
  const std::string reply = "ATTACK\x00\x01 reply blocks\xE3";
  WriteBytes(work_ / "ATTACK.MSG", reply);
  WriteBytes(work_ / "mybbs.Msg", "another reply");
  WriteBytes(work_ / "mybbs.bak", "its backup");
  // Seven entries, of which five are withheld and two written. "ATTACK.MSG.TXT" is unpacked
  // because only the end of the name makes a reply file. "NEW.MSG" and "reply" are withheld
  // although WORK has nothing by those names yet.
  WriteArchive(zip_, {{"attack.msg", "the board's version"},
                      {"MAIL/MYBBS.MSG", "planted"},
                      {"CONTROL.DAT", "new control"},
                      {"ATTACK.MSG.TXT", "not a reply"},
                      {"NEW.MSG", "a reply file of the packet's own"},
                      {"MYBBS.BAK", "a planted backup"},
                      {"reply", "not the reply packet's folder"}});
  std::string err;
  const auto result = Run(&err);
  EXPECT_EQ(result.status, ExtractStatus::kRepliesKept);
  EXPECT_EQ(result.repliesKept, 5);
  EXPECT_EQ(result.filesWritten, 2);
  EXPECT_EQ(ReadBytes(work_ / "ATTACK.MSG"), reply);
  EXPECT_EQ(ReadBytes(work_ / "mybbs.Msg"), "another reply");
  EXPECT_EQ(ReadBytes(work_ / "mybbs.bak"), "its backup");
  EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "new control");
  EXPECT_EQ(Listing(work_), (std::vector<std::string>{"ATTACK.MSG", "ATTACK.MSG.TXT", "CONTROL.DAT",
                                                      "mybbs.Msg", "mybbs.bak"}));
  // The wording tells the two cases apart. "reply kept" names the file on disk in its own spelling
  // and then the entry with its folder; "not unpacked" is used where there was no such file to
  // keep. The notes come in packet order.
  EXPECT_EQ(err,
            "reply kept: ATTACK.MSG (entry attack.msg skipped)\n"
            "reply kept: mybbs.Msg (entry MAIL/MYBBS.MSG skipped)\n"
            "not unpacked: NEW.MSG is named like a reply file\n"
            "reply kept: mybbs.bak (entry MYBBS.BAK skipped)\n"
            "not unpacked: reply is named like a reply file\n");
}

// Entries of several pieces, packed and unpacked, come out byte for byte.
TEST_P(ZipExtract, EntriesLargerThanAPieceComeOutWhole) {
  // The lengths sit around piece boundaries: two and a half pieces and a bit, two pieces and a
  // single byte, and exactly three pieces. A mistake in handling the last piece would show in at
  // least one of them.
  const std::string deflated = MixedData(5 * kPieceBytes / 2 + 123, 11);
  const std::string stored = MixedData(2 * kPieceBytes + 1, 12);
  const std::string text = MailText(3 * kPieceBytes, 13, "\r\n");
  WriteArchive(zip_, {{"MESSAGES.DAT", deflated},
                      {"STORED.DAT", stored, Kind::kFile, /*stored=*/true},
                      {"TEXT.DAT", text}});
  // Requires more than 524,288 packed bytes. Plain mail text could pack far smaller, and reading
  // the input in pieces would then go untested.
  ASSERT_GT(EntryData(ReadBytes(zip_), "MESSAGES.DAT").second, 2 * (256u << 10))
      << "the packed data should span several pieces too";
  const auto result = Run();
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  EXPECT_EQ(result.usedZipFastPath, GetParam());
  EXPECT_TRUE(ReadBytes(work_ / "MESSAGES.DAT") == deflated);
  EXPECT_TRUE(ReadBytes(work_ / "STORED.DAT") == stored);
  EXPECT_TRUE(ReadBytes(work_ / "TEXT.DAT") == text);
}

// Zeros packed about 1000 : 1: one entry past 100 MB, or a packet past 100 MB in all,
// expanding more than 200 times is refused before the disk fills.
TEST_P(ZipExtract, RefusesPacketsThatExpandTooFar) {
  // The first case is one entry of 125,829,120 bytes. The second splits the same total into two
  // entries of 62,914,560, each below the limit for one entry, so only the count for the whole
  // packet can catch it.
  const struct {
    const char* why;
    std::vector<size_t> sizes;
    const char* reason;
  } cases[] = {
      {"one-entry", {120u << 20}, "too large: BOMB0.DAT expands more than 200 times"},
      {"the-packet", {60u << 20, 60u << 20}, "too large: the packet expands more than 200 times"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(work_);
    FillOldWork(work_);
    const Snapshot before = Snap(work_);
    std::vector<Entry> entries;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      entries.push_back({"BOMB" + std::to_string(i) + ".DAT", std::string(c.sizes[i], '\0')});
    }
    WriteArchive(zip_, entries);
    std::string err;
    const auto result = Run(&err);
    EXPECT_EQ(result.status, ExtractStatus::kTooLarge) << err;
    EXPECT_TRUE(StartsWith(err, c.reason)) << err;
    EXPECT_EQ(Snap(work_), before);
  }
}

// A name longer than the disk keeps is the packet's fault, said before anything is written.
TEST_P(ZipExtract, AnOverLongNameIsThePacketsFault) {
  FillOldWork(work_);
  const Snapshot before = Snap(work_);
  WriteArchive(zip_, {{"CONTROL.DAT", "new control"},
                      {"NEWS.TXT", "new news"},
                      {"MAIL/" + std::string(300, 'N') + ".TXT", "a name no file system keeps"}});
  std::string err;
  const auto result = Run(&err);
  EXPECT_EQ(result.status, ExtractStatus::kNameTooLong);
  // The name in the message is shortened to its first 24 and last 24 characters: "MAIL/" with 19
  // N, then 20 N with ".TXT". The length given is that of the last component alone, 300 + 4 = 304,
  // since the folder is not written to disk.
  EXPECT_EQ(err, "name too long: MAIL/" + std::string(19, 'N') + "..." + std::string(20, 'N') +
                     ".TXT (304 bytes; names here take at most 255)\n");
  EXPECT_EQ(Snap(work_), before);
}

// ---- every failure leaves the directory as it was ------------------------------------------

TEST(ExtractFlat, EveryFailureLeavesTheDirectoryAsItWas) {
  TempDir temp;
  const fs::path work = temp / "WORK";
  const fs::path good = temp / "GOOD.QWK";
  WriteArchive(good, {{"CONTROL.DAT", "new control"},
                      {"MESSAGES.DAT", MailText(100'000, 21, "\r\n")},
                      {"NEWS.TXT", "new news"}});
  const std::string whole = ReadBytes(good);
  const auto [messagesAt, messagesSize] = EntryData(whole, "MESSAGES.DAT");

  // Each case makes its packet when it runs, not when the table is built, so `make` can also
  // change the freshly filled WORK. `workName` is the target handed to the unpacker; the snapshot
  // is of WORK even where the target is a file inside it or a missing folder.
  const struct {
    const char* why;
    std::function<void(const fs::path& packet)> make;
    std::string workName = "WORK";
    ExtractStatus status;
    std::string reason;
  } cases[] = {
      {"empty-file", [](const fs::path& p) { WriteBytes(p, ""); }, "WORK",
       ExtractStatus::kNotAnArchive, "not an archive: "},
      {"not-a-zip", [](const fs::path& p) { WriteBytes(p, "Dear sysop,\r\nno packet.\r\n"); },
       "WORK", ExtractStatus::kNotAnArchive, "not an archive: "},
      {"truncated-in-a-header", [&](const fs::path& p) { WriteBytes(p, whole.substr(0, 20)); },
       "WORK", ExtractStatus::kDamaged, "damaged archive: "},
      {"truncated-after-one-entry",
       [&](const fs::path& p) { WriteBytes(p, whole.substr(0, messagesAt - 10)); }, "WORK",
       ExtractStatus::kDamaged, "damaged archive: "},
      {"truncated-in-the-messages",
       [&](const fs::path& p) { WriteBytes(p, whole.substr(0, messagesAt + messagesSize / 3)); },
       "WORK", ExtractStatus::kDamaged, "damaged archive: "},
      {"crc-error",
       [&](const fs::path& p) {
         std::string bytes = whole;
         bytes[messagesAt + messagesSize / 2] ^= 0x10;
         WriteBytes(p, bytes);
       },
       "WORK", ExtractStatus::kDamaged, "damaged archive: "},
      {"links-only",
       [](const fs::path& p) {
         // The archive itself is sound, but links and folders are left out and no file remains.
         // That is reported as nothing to unpack, not as an empty success.
         WriteArchive(p, {{"CONTROL.DAT", "/etc/passwd", Kind::kSymlink},
                          {"MAIL/", "", Kind::kFolder},
                          {"MESSAGES.DAT", "CONTROL.DAT", Kind::kSymlink}});
       },
       "WORK", ExtractStatus::kNotAnArchive, "nothing to unpack: "},
      {"work-is-a-file", [&](const fs::path& p) { fs::copy_file(good, p); }, "WORK/CONTROL.DAT",
       ExtractStatus::kCannotWrite, "cannot write to "},
      {"work-missing", [&](const fs::path& p) { fs::copy_file(good, p); }, "NOWHERE",
       ExtractStatus::kCannotWrite, "cannot write to "},
      {"a-folder-in-the-way",
       [&](const fs::path& p) {
         fs::copy_file(good, p);
         // NEWS.TXT is the packet's last entry, so the clash concerns a file that comes after two
         // good ones, and those must not be left in WORK either.
         fs::create_directory(temp / "WORK" / "NEWS.TXT");
       },
       "WORK", ExtractStatus::kCannotWrite, "cannot write to "},
  };
  for (const bool fastPath : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (fastPath ? ", fast" : ", libarchive"));
      fs::remove_all(work);
      FillOldWork(work);
      const fs::path packet = temp / "PACKET.QWK";
      // The copying cases need this, since copy_file fails if its destination already exists.
      fs::remove(packet);
      c.make(packet);
      // Taken after `make`, which may have put a folder into WORK; an earlier snapshot would count
      // that folder as a change by the unpacker.
      const Snapshot before = Snap(work);

      std::string err;
      const auto result = Extract(packet, temp / c.workName, &err, fastPath);
      EXPECT_EQ(result.status, c.status) << err;
      // Notes on skipped entries may come before the reason, as they do for the archive of links,
      // so only the last line is compared.
      EXPECT_TRUE(StartsWith(LastLine(err), c.reason)) << err;
      EXPECT_EQ(LastLine(err), result.reason);
      // Besides the reason, only notes on entries left out.
      std::istringstream lines(err);
      int others = 0;
      for (std::string line; std::getline(lines, line);) others += !StartsWith(line, "skipped: ");
      EXPECT_EQ(others, 1) << err;
      EXPECT_EQ(Snap(work), before);
      EXPECT_FALSE(fs::exists(temp / "NOWHERE"));
    }
  }
}

TEST(ExtractFlat, UnwritableDirectoryIsReportedAndLeftAlone) {
  TempDir temp;
  const fs::path work = temp / "WORK";
  FillOldWork(work);
  WriteArchive(temp / "PACKET.QWK", {{"CONTROL.DAT", "new control"}});
  const Snapshot before = Snap(work);
  // The child may run as another user, who needs to pass through the scratch folder and read the
  // packet. Only WORK itself should be out of reach; otherwise the test would fail on reading and
  // not on writing.
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  // An ordinary user owns WORK and could write to it, so the permission is taken away. For root,
  // permission bits are no obstacle, and the test relies on the child's setup to give up that
  // power.
  if (geteuid() != 0) fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
  std::string why;
  const auto outcome = InChild(
      Unprivileged,
      [&] {
        std::ostringstream err;
        const auto result = ExtractFlat((temp / "PACKET.QWK").string(), work.string(), err);
        return Outcome(result, before, work);
      },
      why);
  // Put back before the skip and the comparison, either of which may end the test, so that the
  // scratch folder can be removed in any case.
  fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
  if (!outcome) GTEST_SKIP() << why;
  EXPECT_EQ(*outcome, Outcome(ExtractStatus::kCannotWrite,
                              "cannot write to " + work.string() + ": Permission denied", true));
}

// On a file system of its own: too small for the packet, out of inodes part way, read-only,
// and just large enough (the old files still there while the new ones are written).
TEST(ExtractFlat, StopsCleanlyWhenTheDiskIsFull) {
  TempDir temp;
  const fs::path disk = temp / "DISK";
  fs::create_directory(disk);
  const fs::path work = disk / "WORK";
  // Three million bytes do not fit on the disk of 2 MiB (2,097,152 bytes) but do fit on the one of
  // 8 MiB beside the old files.
  const std::string messages = MixedData(3'000'000, 31);
  WriteArchive(temp / "BIG.QWK", {{"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", messages}});
  std::vector<Entry> many;
  // Twelve small files against a limit of ten inodes. The disk's root, WORK and the three old
  // files already take five, so the run fails for want of inodes with plenty of bytes free.
  for (int i = 0; i < 12; ++i) many.push_back({"BLT-" + std::to_string(i), "bulletin"});
  WriteArchive(temp / "MANY.QWK", many);

  const struct {
    const char* why;
    const char* options;
    const char* packet;
    bool readOnly;
    ExtractStatus status;
    std::string reason;
  } cases[] = {
      {"too-small", "size=2m", "BIG.QWK", false, ExtractStatus::kDiskFull,
       "disk full: " + work.string() + " has "},
      {"out-of-inodes", "size=8m,nr_inodes=10", "MANY.QWK", false, ExtractStatus::kDiskFull,
       "disk full: " + work.string() + " has no room for BLT-"},
      {"read-only", "size=8m", "BIG.QWK", true, ExtractStatus::kCannotWrite,
       "cannot write to " + work.string() + ": Read-only file system"},
      {"room-enough", "size=8m", "BIG.QWK", false, ExtractStatus::kOk, ""},
  };
  for (const bool fastPath : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (fastPath ? ", fast" : ", libarchive"));
      std::string why;
      const auto outcome = InChild(
          SmallDisk(disk, c.options),
          [&] {
            FillOldWork(work);
            const Snapshot before = Snap(work);
            // The disk is made read-only after the old files are written and the snapshot is
            // taken, as neither would be possible in the other order for the files. If remounting
            // fails, the returned text is no status number, so the parent's comparison fails.
            if (c.readOnly &&
                mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
              return std::string("cannot remount");
            }
            std::ostringstream err;
            const auto result = ExtractFlat((temp / c.packet).string(), work.string(), err,
                                            {.zipFastPath = fastPath});
            std::string text = Outcome(result, before, work);
            if (result.status == ExtractStatus::kOk) {
              // The content is checked in the child, while the small disk is at hand, and only a
              // word about it goes back.
              text += ReadBytes(work / "MESSAGES.DAT") == messages ? "whole" : "not whole";
            }
            return text + (HasTemporaries(work) ? " temporaries left" : "");
          },
          why);
      if (!outcome) GTEST_SKIP() << why;
      if (c.status == ExtractStatus::kOk) {
        // Success is compared as one whole string, so any extra text, such as the note on
        // temporaries left behind, fails it. "changed" is expected here, as the new packet is in
        // place.
        EXPECT_EQ(*outcome, Outcome(c.status, "", false) + "whole");
        continue;
      }
      std::istringstream lines(*outcome);
      std::string status, reason, unchanged;
      std::getline(lines, status);
      std::getline(lines, reason);
      std::getline(lines, unchanged);
      EXPECT_EQ(status, std::to_string(static_cast<int>(c.status))) << *outcome;
      // Only the beginning is compared, because the rest can vary, such as the amount of free
      // space or which bulletin was the first without room.
      EXPECT_TRUE(StartsWith(reason, c.reason)) << *outcome;
      EXPECT_EQ(unchanged, "unchanged") << *outcome;
    }
  }
}

// ---- temporaries ---------------------------------------------------------------------------

// A run that is killed leaves its stage; the next run removes it before it unpacks, with any
// temporary an earlier pkunzip left beside the files. While a run is going, a second one
// into the same directory is turned away.
TEST(Command, LeftoversOfAKilledRunAreRemovedByTheNext) {
  TempDir temp;
  const fs::path work = temp / "WORK";
  FillOldWork(work);
  // Two leftovers that both match the temporary pattern. The file is to be removed by a later run,
  // the folder is to stay, so the name alone does not decide.
  fs::create_directory(work / ".pkunzip-folder.tmp");  // not ours: a folder
  WriteBytes(work / ".pkunzip-77-0.tmp", "left by an earlier pkunzip");
  WriteArchive(temp / "SLOW.QWK", {{"MESSAGES.DAT", MixedData(3'000'000, 41)}});
  WriteArchive(temp / "NEW.QWK", {{"CONTROL.DAT", "new control"}});
  const std::string slow = ReadBytes(temp / "SLOW.QWK");
  const fs::path pipe = temp / "PIPE.QWK";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

  // The packet comes through a pipe whose second half never arrives.
  const pid_t first = StartCommand({pipe.string(), work.string()}, temp / "first.txt");
  // Should the command end early, writing to the pipe would raise SIGPIPE and kill the whole test
  // program. Ignored, the write fails with an error instead and the loop below stops.
  signal(SIGPIPE, SIG_IGN);
  int writer = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
    // Opening a pipe for writing normally waits for a reader, which would hang the test if the
    // command never got that far. The flag also makes writes return EAGAIN when the pipe is full.
    writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until the command opens it
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(writer, 0) << "the command did not open the packet";
  // Sends half of the packet at the reader's pace: a full pipe means a short sleep and another
  // try, any other error ends the loop. The deadline is the one set before opening, so both phases
  // share the ten seconds.
  for (size_t done = 0; done < slow.size() / 2 && std::chrono::steady_clock::now() < deadline;) {
    const ssize_t n = write(writer, slow.data() + done, slow.size() / 2 - done);
    if (n > 0) done += static_cast<size_t>(n);
    if (n < 0 && errno != EAGAIN) break;
    if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool started = false;
  // Waits up to 500 times 10 ms, five seconds, until the stage holds a file. Only then is the
  // first run known to be in the middle of unpacking, which the next steps depend on.
  for (int i = 0; i < 500 && !started; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& name : Listing(work))
      started |= name == ".pkunzip-stage" && !Listing(work / name).empty();
  }
  ASSERT_TRUE(started) << "the first run wrote no temporary";

  // The write end is still open, so the first run is waiting for more input and has not finished.
  // Its hold on WORK is what turns the second run away.
  const auto second = RunCommand({(temp / "NEW.QWK").string(), work.string()}, temp / "second.txt");
  EXPECT_EQ(second.status, 6);
  EXPECT_EQ(second.err,
            "cannot write to " + work.string() + ": another pkunzip is unpacking there\n");

  // The kill has to come before the pipe is closed. Closed first, the pipe would give the command
  // an end of file, and it could report a damaged packet and clean up by itself, leaving nothing
  // to test.
  kill(first, SIGKILL);
  // Waiting makes sure that the process is gone before its leftovers are listed and the next run
  // starts.
  WaitCommand(first, temp / "first.txt");
  close(writer);
  EXPECT_EQ(Listing(work / ".pkunzip-stage"), std::vector<std::string>{"MESSAGES.DAT"})
      << "the killed run's file";

  // Expected to clear both the killed run's stage and the loose temporary file, so neither is in
  // the listing below.
  const auto third = RunCommand({(temp / "NEW.QWK").string(), work.string()}, temp / "third.txt");
  EXPECT_EQ(third.status, 0) << third.err;
  // MESSAGES.DAT was not put there by an unpack: it stays.
  EXPECT_EQ(Listing(work), (std::vector<std::string>{".pkunzip-folder.tmp", "CONTROL.DAT",
                                                     "MESSAGES.DAT", "MYBBS.MSG"}));
  EXPECT_EQ(ReadBytes(work / "CONTROL.DAT"), "new control");
}

TEST(TemporaryName, IsRecognisedByItsPattern) {
  // The pattern is ".pkunzip-", at least one character, then ".tmp", with case respected. What
  // stands in the middle need not be a number.
  EXPECT_TRUE(IsTemporaryName(".pkunzip-1234-0.tmp"));
  EXPECT_TRUE(IsTemporaryName(".pkunzip-x.tmp"));
  EXPECT_FALSE(IsTemporaryName(".pkunzip-.tmp"));
  EXPECT_FALSE(IsTemporaryName("pkunzip-1-0.tmp"));
  EXPECT_FALSE(IsTemporaryName(".pkunzip-1-0.TMP"));
  EXPECT_FALSE(IsTemporaryName("CONTROL.DAT"));
}

}  // namespace
}  // namespace wm::unarchive
