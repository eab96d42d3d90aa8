/*
 * Packs files with AddToArchive or the built pkzip command inside scratch folders, then judges the
 * archive from outside: by its raw bytes, by unzip and by the unarchive library. Records turns the
 * bytes of an archive into one Record per central directory entry, and the tests compare those
 * records, patch offsets taken from them to damage an archive, or reduce them to names. RunProgram
 * starts the outside programs and is what Unzip and WithZip are built on. Failure tests take a
 * Snap of the archive's folder before the run and demand the same snapshot after it, so a changed
 * archive and a leftover temporary both show. Cases that need other rights, a small disk or a
 * signal run in a child process, which hands back a line of text or its wait status for the parent
 * to check.
 */
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

#include "add_files.h"
#include "deflater.h"
#include "replacement.h"
#include "support/archives.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "unarchive.h"
#include "zip_format.h"

// Handed to posix_spawn, so the programs started here see the environment of the test process,
// including a TZ set by UtcZone.
extern char** environ;

namespace wm::pkzip {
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
using wm::testing::WriteZip;

// ---- helpers -------------------------------------------------------------------------------

class TempDir : public wm::testing::ScratchDir {
 public:
  TempDir() : ScratchDir("pkzip") {}
};

// Looks at the names directly in the folder, not below it. A nameless temporary has no directory
// entry and so is not found here; HasFileIn looks for that kind.
bool HasTemporaries(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (IsTemporaryName(entry.path().filename().string())) return true;
  }
  return false;
}

// A linear congruential generator modulo 2^32: the same size and seed give the same bytes on each
// run. The top byte is taken because the low bits of such a generator repeat after short periods,
// which would let the data be packed.
std::string Noise(size_t size, unsigned seed) {
  std::string data(size, '\0');
  uint32_t state = seed;
  for (char& c : data) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return data;
}

// Mail text with every third 4 KB stretch replaced by noise, so that the packed data, too,
// spans several pieces.
std::string MixedData(size_t size, unsigned seed) {
  std::string data = MailText(size, seed, "\xE3");
  const std::string noise = Noise(4096, seed);
  for (size_t at = 0; at < size; at += 3 * 4096) {
    // Both lengths are cut to what is left, so the replacement never lengthens the data. With a
    // size of 13000 the loop runs at 0, replacing 4096 bytes, and at 12288, replacing the last
    // 712.
    data.replace(at, std::min<size_t>(4096, size - at), noise, 0,
                 std::min<size_t>(4096, size - at));
  }
  return data;
}

// The Get functions check no bounds: the caller must know that the whole field lies inside the
// string.
uint16_t Get16(const std::string& b, size_t at) {
  return Le16(reinterpret_cast<const unsigned char*>(b.data()) + at);
}
uint32_t Get32(const std::string& b, size_t at) {
  return Le32(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

uint64_t Get64(const std::string& b, size_t at) {
  return Le64(reinterpret_cast<const unsigned char*>(b.data()) + at);
}

// An entry as the central directory of ZIP bytes states it, ZIP64 fields read.
struct Record {
  // Sizes and the offset are 64 bits wide although the plain header fields have 32, since Records
  // may replace them with values from the ZIP64 extra field.
  std::string name;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint64_t packedSize = 0;
  uint64_t size = 0;
  uint64_t localOffset = 0;
  // Offset of the entry's header in the central directory. The failure tests add 20 (packed size)
  // or 42 (local offset) to it to patch one field of one entry.
  size_t centralAt = 0;
  // The local header and packed data, as they stand in the archive.
  std::string local;
};

// Searches from the back, as the end record is the last structure of an archive, followed at most
// by its comment and stray bytes. The comment must not contain the signature itself, or the search
// stops there.
size_t EndRecordAt(const std::string& zip) {
  const size_t at = zip.rfind(std::string("PK\5\6", 4));
  EXPECT_NE(at, std::string::npos) << "no end record";
  // In a function that returns a value only EXPECT can be used, not ASSERT, so the failure is
  // recorded and the caller reads on from offset 0.
  return at == std::string::npos ? 0 : at;
}

std::string CommentOf(const std::string& zip) {
  const size_t end = EndRecordAt(zip);
  // The fixed part of the end record is 22 bytes, its last two the length of the comment. Bytes
  // after the comment are left out: for an archive with 100 stray bytes and a length of 0 the
  // result is empty.
  return zip.substr(end + 22, Get16(zip, end + 20));
}

// Follows the end record to the central directory and walks it header by header, in directory
// order. It reports no broken entries, so callers check the number of records before they index
// into them.
std::vector<Record> Records(const std::string& zip) {
  std::vector<Record> records;
  const size_t end = EndRecordAt(zip);
  uint64_t count = Get16(zip, end + 10);
  uint64_t at = Get32(zip, end + 16);
  // A ZIP64 archive has a 20-byte locator right before the end record. Its field at 8 leads to the
  // ZIP64 end record, whose count at 32 and directory offset at 48 then replace the narrow values
  // read above.
  if (end >= 20 && Get32(zip, end - 20) == kZip64LocatorSignature) {
    const uint64_t z = Get64(zip, end - 20 + 8);
    count = Get64(zip, z + 32);
    at = Get64(zip, z + 48);
  }
  // 46 bytes is the fixed part of a central header. Where the count promises more entries than the
  // bytes can hold, the loop ends with fewer records instead of reading past the end.
  for (uint64_t i = 0; i < count && at + 46 <= zip.size(); ++i) {
    Record r;
    r.centralAt = at;
    r.flags = Get16(zip, at + 8);
    r.method = Get16(zip, at + 10);
    r.time = Get16(zip, at + 12);
    r.date = Get16(zip, at + 14);
    r.packedSize = Get32(zip, at + 20);
    r.size = Get32(zip, at + 24);
    r.localOffset = Get32(zip, at + 42);
    const size_t nameSize = Get16(zip, at + 28);
    const size_t extraSize = Get16(zip, at + 30);
    r.name = zip.substr(at + 46, nameSize);
    // Each extra field is a 2-byte id, a 2-byte length and the data, hence the step of 4 plus the
    // length. The condition makes sure that a whole id and length are left before they are read.
    for (size_t x = at + 46 + nameSize; x + 4 <= at + 46 + nameSize + extraSize;
         x += 4 + Get16(zip, x + 2)) {
      if (Get16(zip, x) != kZip64Extra) continue;
      size_t field = x + 4;
      // The ZIP64 field holds just the values that did not fit, in this fixed order, without gaps
      // for the others. If only the offset stands at kMax32, it is the first value, at x + 4; if
      // size and packed size do too, it comes 16 bytes later. So `field` moves on only after a
      // value was taken, and the order of this list must stay.
      for (uint64_t* value : {&r.size, &r.packedSize, &r.localOffset}) {
        if (*value == kMax32) {
          *value = Get64(zip, field);
          field += 8;
        }
      }
    }
    const uint64_t l = r.localOffset;
    // An offset past the end leaves `local` empty; reading the lengths there would run outside the
    // string.
    if (l + 30 <= zip.size()) {
      // Name and extra lengths come from the local header, as they may differ from those in the
      // central one. The packed size comes from the directory, because a local header written
      // ahead of a data descriptor need not know it. The descriptor itself is not part of `local`.
      r.local = zip.substr(l, 30 + Get16(zip, l + 26) + Get16(zip, l + 28) + r.packedSize);
    }
    records.push_back(r);
    // The entry's own comment, whose length stands at 32, lies between this header and the next
    // and must be stepped over as well.
    at += 46 + nameSize + extraSize + Get16(zip, at + 32);
  }
  return records;
}

std::vector<std::string> NamesOf(const std::vector<Record>& records) {
  std::vector<std::string> names;
  for (const Record& r : records) names.push_back(r.name);
  return names;
}

// ---- other programs ------------------------------------------------------------------------

std::string FindProgram(const std::string& name) {
  // The first executable match in PATH order wins, as in a shell. An empty result means that the
  // program was not found; Unzip::Missing and WithZip test for that.
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

struct Ran {
  // Stays -1 when the program could not be started and is -1 too when a signal ended it, so it
  // never equals an expected exit status.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end (in `cwd` when given), its output kept in files in `scratch`.
Ran RunProgram(const std::vector<std::string>& args, const fs::path& scratch,
               const fs::path& cwd = {}) {
  // Output goes to files, not pipes, so a program that prints much cannot block on a full pipe
  // while the parent sits in waitpid. The file names are fixed: two runs at the same time need
  // different scratch folders.
  const fs::path outFile = scratch / "stdout.txt";
  const fs::path errFile = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions are carried out in the order they were added. With the change of folder last, a
  // relative scratch path is still opened from the caller's folder.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // posix_spawn wants pointers to writable characters, so they point into copies. `copies` must
  // not change after this, or the pointers in argv would dangle.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Ran ran;
  // The program is taken as a path and not searched for on PATH, so args[0] has to be the result
  // of FindProgram or a full path.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadBytes(outFile);
    ran.err = ReadBytes(errFile);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The scratch folder is often the folder of the archive. Left there, these two files would
  // appear in the next Snap and make the check for leftovers fail.
  fs::remove(outFile);
  fs::remove(errFile);
  return ran;
}

// Debian's unzip, as a board's software would read the packet.
class Unzip {
 public:
  Unzip() : program_(FindProgram("unzip")) {}
  bool Missing() const { return program_.empty(); }

  // Prints one name per line in the order of the central directory, which lets the tests check the
  // place of an entry as well as its name.
  std::vector<std::string> Names(const fs::path& zip) const {
    const Ran ran = RunProgram({program_, "-Z1", zip.string()}, zip.parent_path());
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::vector<std::string> names;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
  }
  // The entry's bytes arrive on standard output and nothing is written to disk. unzip reads the
  // name as a pattern, so names with *, ? or [ would not be taken literally.
  std::string Bytes(const fs::path& zip, const std::string& name) const {
    const Ran ran = RunProgram({program_, "-p", zip.string(), name}, zip.parent_path());
    EXPECT_EQ(ran.status, 0) << name << ": " << ran.err;
    return ran.out;
  }
  // unzip -t: every entry's CRC checked.
  bool Tests(const fs::path& zip) const {
    const Ran ran = RunProgram({program_, "-tq", zip.string()}, zip.parent_path());
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    return ran.status == 0;
  }
  // unzip -o -d: files as written to the disk.
  void Extract(const fs::path& zip, const fs::path& dir) const {
    // The option o overwrites without asking; a question would have nobody to answer it.
    const Ran ran =
        RunProgram({program_, "-oq", zip.string(), "-d", dir.string()}, zip.parent_path());
    EXPECT_EQ(ran.status, 0) << ran.err;
  }

 private:
  std::string program_;
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, and that must be the test
// itself. Tests that use it near their end have made their other checks by then, and failures
// among those still count.
#define SKIP_WITHOUT_UNZIP(unzip) \
  if ((unzip).Missing()) GTEST_SKIP() << "no unzip on PATH (scripts/install-deps.sh installs it)"

// Calls the library in this process. The text written to the error stream is handed out on success
// too, so a test can demand that a good run prints nothing.
AddResult Add(const fs::path& archive, const std::vector<fs::path>& files,
              std::string* errText = nullptr, AddOptions options = {}) {
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.string());
  std::ostringstream err;
  const AddResult result = AddToArchive(archive.string(), names, err, options);
  if (errText != nullptr) *errText = err.str();
  return result;
}

// Our pkunzip's library, with its own ZIP reader (ISA-L) or libarchive alone, taking the
// replies out of a reply packet.
unarchive::ExtractResult UnpackWithOurs(const fs::path& zip, const fs::path& dir, bool fastPath) {
  fs::create_directories(dir);
  std::ostringstream err;
  auto result = unarchive::ExtractFlat(zip.string(), dir.string(), err,
                                       {.zipFastPath = fastPath, .replyFiles = true});
  // A failed extraction is recorded without ending the test; the result is returned in any case
  // for the caller's own checks.
  EXPECT_EQ(result.status, unarchive::ExtractStatus::kOk) << err.str();
  return result;
}

// A child process can hand back only text, so the result is flattened into lines: the status as a
// number, the reason, and whether the folder changed. The parent builds the same text from the
// result it expects and compares the two strings.
std::string Outcome(const AddResult& result, bool unchanged) {
  return std::to_string(static_cast<int>(result.status)) + "\n" + result.reason + "\n" +
         (unchanged ? "unchanged" : "changed") + "\n";
}

// ---- what the archive holds ----------------------------------------------------------------

// Every test of packing runs with ISA-L and with zlib, where the build has them.
class Packing : public ::testing::TestWithParam<Compressor> {
 protected:
  // A skip in SetUp keeps the test body from running, so each test of this class may count on its
  // compressor being there.
  void SetUp() override {
    if (!HaveCompressor(GetParam())) GTEST_SKIP() << "built without " << NameOf(GetParam());
  }
  AddOptions Options() const { return {.compressor = GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(Compressors, Packing,
                         ::testing::Values(Compressor::kIsal, Compressor::kZlib),
                         [](const auto& param) {
                           // Names the instances in the test listing. Whatever is not kIsal
                           // becomes zlib, so a third compressor in the list needs a name of its
                           // own here; gtest refuses duplicates.
                           return param.param == Compressor::kIsal ? "isal" : "zlib";
                         });

// The files of a reply packet and the odd ones: in folders of their own (the archive holds
// none), with blanks in a name, empty, noise that packing cannot shrink, and files larger
// than a piece, packed and stored.
struct Sample {
  std::vector<std::pair<std::string, std::string>> files;  // path below the folder, bytes
};
// Order and number matter to the tests: they expect five entries and address the mail, the empty
// file, the noise and the big file as records 0, 2, 3 and 4. BIG.DAT is two and a half pieces and
// 123 bytes long, so its reading ends within a piece.
Sample ReplySample() {
  return {{{"WORK/MYBBS.MSG", MailText(300 * 128, 1, "\xE3")},
           {"WORK/MY NOTES.TXT", "Notes with blanks in their name\r\n"},
           {"EMPTY.TXT", ""},
           {"deep/er/NOISE.BIN", Noise(kPieceBytes + 777, 2)},
           {"WORK/BIG.DAT", MixedData(5 * kPieceBytes / 2 + 123, 3)}}};
}

TEST_P(Packing, UnzipReadsEveryFileByteForByte) {
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  TempDir temp;
  const Sample sample = ReplySample();
  std::vector<fs::path> paths;
  for (const auto& [path, bytes] : sample.files) {
    WriteBytes(temp / path, bytes);
    paths.push_back(temp / path);
  }
  const fs::path zip = temp / "REP" / "MYBBS.REP";
  // The archive gets a folder to itself, so the snapshot at the end can demand that it holds this
  // one file and nothing else.
  fs::create_directory(temp / "REP");
  std::string err;
  const AddResult result = Add(zip, paths, &err, Options());
  ASSERT_EQ(result.status, AddStatus::kOk) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(result.entriesAdded, 5);
  EXPECT_EQ(result.entriesStored, 3) << "the short note, the empty file and the noise";

  const std::vector<std::string> names = {"MYBBS.MSG", "MY NOTES.TXT", "EMPTY.TXT", "NOISE.BIN",
                                          "BIG.DAT"};
  EXPECT_EQ(unzip.Names(zip), names);
  EXPECT_TRUE(unzip.Tests(zip));
  for (size_t i = 0; i < names.size(); ++i) {
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch, here
    // up to several pieces of binary data.
    EXPECT_TRUE(unzip.Bytes(zip, names[i]) == sample.files[i].second) << names[i];
  }
  const auto records = Records(ReadBytes(zip));
  ASSERT_EQ(records.size(), names.size());
  EXPECT_EQ(records[0].method, kDeflated);
  EXPECT_LT(records[0].packedSize, records[0].size / 2) << "mail packs well";
  EXPECT_EQ(records[2].method, kStored);
  EXPECT_EQ(records[3].method, kStored);
  // A stored entry is its file's bytes unchanged, so packed size and file size are the same
  // number.
  EXPECT_EQ(records[3].packedSize, kPieceBytes + 777);
  EXPECT_EQ(records[4].method, kDeflated);
  EXPECT_GT(records[4].packedSize, 256u << 10) << "the packed data spans several pieces";
  EXPECT_EQ(Snap(temp / "REP"), (Snapshot{{"MYBBS.REP", ReadBytes(zip)}})) << "no temporary";
}

TEST_P(Packing, OurPkunzipReadsItThroughBothItsReaders) {
  TempDir temp;
  const Sample sample = ReplySample();
  std::vector<fs::path> paths;
  for (const auto& [path, bytes] : sample.files) {
    WriteBytes(temp / path, bytes);
    paths.push_back(temp / path);
  }
  const fs::path zip = temp / "MYBBS.REP";
  ASSERT_EQ(Add(zip, paths, nullptr, Options()).status, AddStatus::kOk);
  for (const bool fastPath : {true, false}) {
    // A build without the ZIP reader of its own still runs the libarchive half.
    if (fastPath && !unarchive::HaveZipFastPath()) continue;
    SCOPED_TRACE(fastPath ? "fast" : "libarchive");
    const fs::path out = temp / (fastPath ? "OUT-FAST" : "OUT-LIBARCHIVE");
    const auto unpacked = UnpackWithOurs(zip, out, fastPath);
    // Makes sure that the reader asked for did the work. Without it, a quiet fall back to
    // libarchive would pass for a test of the fast path.
    EXPECT_EQ(unpacked.usedZipFastPath, fastPath);
    EXPECT_EQ(unpacked.filesWritten, 5);
    for (const auto& [path, bytes] : sample.files) {
      // Only the last part of the path is looked up, since the archive holds no folders:
      // deep/er/NOISE.BIN comes out as NOISE.BIN.
      EXPECT_TRUE(ReadBytes(out / fs::path(path).filename()) == bytes) << path;
    }
  }
}

// A name that is UTF-8 says so in its entry; one in another code page does not.
TEST(Names, Utf8NamesAreMarked) {
  TempDir temp;
  // C3 89 is the UTF-8 form of U+00C9: 3 * 64 + 9 = 201. The 90 in the next name is the same
  // letter in code page 437, but in UTF-8 a byte from 80 to BF cannot begin a character, so that
  // name must stay unmarked.
  WriteBytes(temp / "R\xC3\x89PONSE.MSG", "utf-8");
  WriteBytes(temp / "R\x90PONSE.MSG", "code page 437");
  WriteBytes(temp / "PLAIN.MSG", "ascii");
  ASSERT_EQ(Add(temp / "A.REP",
                {temp / "R\xC3\x89PONSE.MSG", temp / "R\x90PONSE.MSG", temp / "PLAIN.MSG"})
                .status,
            AddStatus::kOk);
  const auto records = Records(ReadBytes(temp / "A.REP"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].flags & kFlagUtf8Name, kFlagUtf8Name);
  EXPECT_EQ(records[1].flags & kFlagUtf8Name, 0);
  // Plain ASCII reads the same either way and gets no mark.
  EXPECT_EQ(records[2].flags & kFlagUtf8Name, 0);
}

TEST(Names, Utf8IsToldFromOtherBytes) {
  // The refused cases each break one rule of UTF-8. A lone 90 is a continuation byte; E2 82 lacks
  // its third byte; C0 AF spells the slash, 2F, in two bytes where one is enough; ED A0 80 gives
  // D800, a surrogate; F4 90 80 80 gives 110000, one past the last code point. ASCII is valid
  // UTF-8 but expected false, as the function asks for something beyond ASCII.
  const struct {
    const char* why;
    std::string name;
    bool utf8;
  } cases[] = {
      {"ascii", "MYBBS.MSG", false},
      {"two-bytes", "R\xC3\x89PONSE", true},
      {"three-bytes", "\xE2\x82\xAC.TXT", true},
      {"four-bytes", "\xF0\x9F\x93\xAC", true},
      {"code-page-437", "R\x90PONSE", false},
      {"cut-short", "A\xE2\x82", false},
      {"overlong", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past-u10ffff", "\xF4\x90\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8BeyondAscii(c.name), c.utf8) << c.why;
}

// ---- modification times --------------------------------------------------------------------

time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever TZ says,
  // unlike mktime.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

// DOS times are local times. With the zone set to UTC for the length of a test, the values made by
// Utc and the fields in the archive show the same clock on every machine.
class UtcZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (zone != nullptr) oldZone_ = zone;
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again; the same is needed after the old value is put back.
    tzset();
  }
  void TearDown() override {
    // No TZ and an empty TZ are different settings, so the optional records whether there was one,
    // and the variable is removed if there was none.
    if (oldZone_) {
      setenv("TZ", oldZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> oldZone_;
};

using DosTimes = UtcZone;

TEST_F(DosTimes, AreLocalTimeInTwoSecondStepsWithinDosYears) {
  // Packs a time as hours, minutes and half seconds (5, 6 and 5 bits) and a date as years since
  // 1980, month and day (7, 4 and 5 bits). 2005-01-03 09:05:08 becomes 9 * 2048 + 5 * 32 + 4 =
  // 18596 and 25 * 512 + 1 * 32 + 3 = 12835.
  const auto dos = [](int y, int mo, int d, int h, int mi, int s) {
    return DosTime{static_cast<uint16_t>(h << 11 | mi << 5 | s / 2),
                   static_cast<uint16_t>((y - 1980) << 9 | mo << 5 | d)};
  };
  // An odd second is rounded up, and the carry may run through all the fields, as from the last
  // second of 1999 into 2000. Seven bits of year reach from 1980 to 2107; times outside are moved
  // to the first or last moment that can be written, not wrapped round.
  const struct {
    const char* why;
    time_t t;
    DosTime expected;
  } cases[] = {
      {"even-second", Utc(2005, 1, 3, 9, 5, 6), dos(2005, 1, 3, 9, 5, 6)},
      {"odd-second-goes-up", Utc(2005, 1, 3, 9, 5, 7), dos(2005, 1, 3, 9, 5, 8)},
      {"up-into-the-next-year", Utc(1999, 12, 31, 23, 59, 59), dos(2000, 1, 1, 0, 0, 0)},
      {"first-dos-day", Utc(1980, 1, 1, 0, 0, 0), dos(1980, 1, 1, 0, 0, 0)},
      {"before-dos", Utc(1970, 1, 1, 0, 0, 0), dos(1980, 1, 1, 0, 0, 0)},
      {"last-dos-year", Utc(2107, 12, 31, 23, 59, 58), dos(2107, 12, 31, 23, 59, 58)},
      {"past-dos", Utc(2200, 6, 1, 12, 0, 0), dos(2107, 12, 31, 23, 59, 58)},
  };
  for (const auto& c : cases) {
    const DosTime got = ToDosTime(c.t);
    EXPECT_EQ(got.date, c.expected.date) << c.why;
    EXPECT_EQ(got.time, c.expected.time) << c.why;
  }
}

using ModificationTimes = UtcZone;

// The DOS time in both headers; the exact second for readers that know the extended
// timestamp (unzip and our pkunzip both do).
TEST_F(ModificationTimes, EntriesKeepTheFilesTime) {
  TempDir temp;
  const fs::path file = temp / "MYBBS.MSG";
  WriteBytes(file, MailText(1000, 4, "\xE3"));
  // An odd second on purpose: the DOS field can only say 8, the extended timestamp says 7. A
  // reader that restores 7 has therefore used the timestamp.
  const time_t when = Utc(2005, 1, 3, 9, 5, 7);
  // Access time and modification time, in that order, with no fraction of a second, so that whole
  // seconds are enough for an exact match later.
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const fs::path zip = temp / "MYBBS.REP";
  ASSERT_EQ(Add(zip, {file}).status, AddStatus::kOk);

  const std::string bytes = ReadBytes(zip);
  const auto records = Records(bytes);
  ASSERT_EQ(records.size(), 1u);
  const uint16_t dosDate = (2005 - 1980) << 9 | 1 << 5 | 3;
  const uint16_t dosTime = 9 << 11 | 5 << 5 | 8 / 2;
  EXPECT_EQ(records[0].date, dosDate);
  EXPECT_EQ(records[0].time, dosTime);
  // The local header repeats time and date at 10 and 12. Records reads the central directory only,
  // so the local copy is checked from the raw bytes.
  EXPECT_EQ(Get16(bytes, records[0].localOffset + 10), dosTime);
  EXPECT_EQ(Get16(bytes, records[0].localOffset + 12), dosDate);

  const auto unpacked = UnpackWithOurs(zip, temp / "OURS", true);
  EXPECT_EQ(fs::last_write_time(temp / "OURS" / "MYBBS.MSG").time_since_epoch(),
            fs::last_write_time(file).time_since_epoch());
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  unzip.Extract(zip, temp / "UNZIP");
  // stat gives the time as a time_t, which can be compared with `when` without converting between
  // clocks.
  struct stat st {};
  ASSERT_EQ(stat((temp / "UNZIP" / "MYBBS.MSG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, when);
}

// ---- adding to an archive that is there ----------------------------------------------------

// The archive of last time as different zippers made it: CONTROL.DAT, MYBBS.MSG, NEWS.TXT.
struct Maker {
  const char* why;
  // Makes the archive and returns an empty string, or the reason why it could not.
  std::function<std::string(const fs::path& zip, const std::vector<fs::path>& files)> make;
};

std::string WithZip(const fs::path& zip, const std::vector<fs::path>& files,
                    const std::vector<std::string>& options) {
  const std::string program = FindProgram("zip");
  if (program.empty()) return "no zip on PATH (scripts/install-deps.sh installs it)";
  // The option j drops the folders from the names, so the entries are the bare file names in the
  // order given; q keeps zip quiet.
  std::vector<std::string> args = {program, "-jq"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(zip.string());
  for (const auto& f : files) args.push_back(f.string());
  const Ran ran = RunProgram(args, zip.parent_path());
  return ran.status == 0 ? "" : "zip failed: " + ran.err;
}

std::vector<Maker> Makers() {
  return {
      {"info-zip", [](const auto& zip, const auto& files) { return WithZip(zip, files, {}); }},
      {"info-zip-zip64",
       [](const auto& zip, const auto& files) { return WithZip(zip, files, {"-fz"}); }},
      {"libarchive-data-descriptors",
       [](const auto& zip, const auto& files) {
         std::vector<std::pair<std::string, std::string>> entries;
         for (const auto& f : files) entries.emplace_back(f.filename(), ReadBytes(f));
         WriteZip(zip, entries);
         return std::string();
       }},
      {"pkzip",
       [](const auto& zip, const auto& files) {
         const AddResult r = Add(zip, files);
         return r.status == AddStatus::kOk ? std::string() : r.reason;
       }},
      {"with-a-comment",
       [](const auto& zip, const auto& files) {
         const std::string why = WithZip(zip, files, {});
         if (!why.empty()) return why;
         std::string bytes = ReadBytes(zip);
         const size_t end = EndRecordAt(bytes);
         const std::string comment = "Replies for MYBBS";
         // Writes the low byte of the comment's length, 17, and leaves the high byte at the zero
         // zip put there; a comment of more than 255 bytes would need both. Appending the text
         // completes it, because the end record is the last thing in the file.
         bytes[end + 20] = static_cast<char>(comment.size());
         WriteBytes(zip, bytes + comment);
         // Read back through CommentOf, so that a faulty fixture is reported as such and does not
         // let the later comparison of two empty comments pass.
         return CommentOf(ReadBytes(zip)) == comment ? std::string() : "no comment made";
       }},
      {"bytes-after-the-end-record",
       [](const auto& zip, const auto& files) {
         const std::string why = WithZip(zip, files, {});
         if (!why.empty()) return why;
         WriteBytes(zip, ReadBytes(zip) + std::string(100, '\x1a'));
         return std::string();
       }},
  };
}

TEST(Replacing, TakesTheEntryOfTheSameNameAndKeepsTheOthersAsTheyStand) {
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  TempDir temp;
  const std::string control = "Test Board\r\nSomewhere\r\n";
  const std::string oldReply = MailText(5000, 5, "\xE3");
  const std::string news = MailText(20'000, 6, "\xE3");
  const std::string newReply = MailText(7000, 7, "\xE3");
  WriteBytes(temp / "OLD" / "CONTROL.DAT", control);
  WriteBytes(temp / "OLD" / "MYBBS.MSG", oldReply);
  WriteBytes(temp / "OLD" / "NEWS.TXT", news);
  // Same name in lower case: it has to match the old MYBBS.MSG, and the entry must then carry the
  // new spelling.
  WriteBytes(temp / "WORK" / "mybbs.msg", newReply);
  const std::vector<fs::path> oldFiles = {temp / "OLD" / "CONTROL.DAT", temp / "OLD" / "MYBBS.MSG",
                                          temp / "OLD" / "NEWS.TXT"};
  for (const Maker& maker : Makers()) {
    SCOPED_TRACE(maker.why);
    const fs::path rep = temp / "REP";
    fs::remove_all(rep);
    fs::create_directory(rep);
    const fs::path zip = rep / "MYBBS.REP";
    const std::string why = maker.make(zip, oldFiles);
    if (!why.empty()) {
      // A maker that fails is reported and the loop goes on, so one missing program does not hide
      // the results for the others.
      ADD_FAILURE() << why;
      continue;
    }
    // Set to 0600 after the archive is made. The new archive is a different file put in its place,
    // so this mode survives only if it is carried over.
    fs::permissions(zip, fs::perms::owner_read | fs::perms::owner_write);
    const std::string before = ReadBytes(zip);

    std::string err;
    const AddResult result = Add(zip, {temp / "WORK" / "mybbs.msg"}, &err);
    ASSERT_EQ(result.status, AddStatus::kOk) << err;
    EXPECT_EQ(result.entriesReplaced, 1);
    EXPECT_EQ(result.entriesKept, 2);
    EXPECT_EQ(result.entriesAdded, 0);

    // The replaced entry stands where the old one stood, between the other two, not at the end.
    EXPECT_EQ(unzip.Names(zip), (std::vector<std::string>{"CONTROL.DAT", "mybbs.msg", "NEWS.TXT"}));
    EXPECT_TRUE(unzip.Tests(zip));
    EXPECT_EQ(unzip.Bytes(zip, "CONTROL.DAT"), control);
    EXPECT_TRUE(unzip.Bytes(zip, "mybbs.msg") == newReply);
    EXPECT_TRUE(unzip.Bytes(zip, "NEWS.TXT") == news);
    const auto unpacked = UnpackWithOurs(zip, temp / "OUT" / maker.why, true);
    EXPECT_EQ(unpacked.filesWritten, 3);
    EXPECT_TRUE(ReadBytes(temp / "OUT" / maker.why / "mybbs.msg") == newReply);

    // Kept entries are copied, not packed again: their local records are the old bytes.
    const std::string after = ReadBytes(zip);
    const auto oldRecords = Records(before);
    const auto newRecords = Records(after);
    ASSERT_EQ(oldRecords.size(), 3u);
    ASSERT_EQ(newRecords.size(), 3u);
    // Entries 0 and 2 are the kept ones; entry 1 is the reply and has to differ. The comparison
    // covers the local header, its name and extra field, and the packed data.
    EXPECT_TRUE(newRecords[0].local == oldRecords[0].local);
    EXPECT_TRUE(newRecords[2].local == oldRecords[2].local);
    EXPECT_EQ(CommentOf(after), CommentOf(before)) << "the archive's comment stays";
    EXPECT_EQ(fs::status(zip).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "the archive keeps its mode";
    EXPECT_FALSE(HasTemporaries(rep));
  }
}

// Names are DOS names: of the old entries that differ only in case, and of files given
// twice, one entry stays, in the first one's place, with the last file given.
TEST(Replacing, OneEntryPerNameWithoutRegardToCase) {
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  TempDir temp;
  const fs::path zip = temp / "MYBBS.REP";
  // Four old entries, two of them the same name apart from case. Both go, which counts as 2
  // replaced; CONTROL.DAT and the entry in the folder are the 2 kept. NEW.TXT and new.txt are one
  // name that was not there before, so 1 is added.
  WriteZip(zip, {{"MYBBS.MSG", "first"},
                 {"CONTROL.DAT", "control"},
                 {"mybbs.MSG", "second"},
                 {"MAIL/MYBBS.MSG", "in a folder: another name"}});
  WriteBytes(temp / "A" / "MyBbs.Msg", "from A");
  WriteBytes(temp / "B" / "MYBBS.msg", "from B");
  WriteBytes(temp / "A" / "NEW.TXT", "new 1");
  WriteBytes(temp / "B" / "new.txt", "new 2");
  std::string err;
  const AddResult result = Add(zip,
                               {temp / "A" / "MyBbs.Msg", temp / "A" / "NEW.TXT",
                                temp / "B" / "MYBBS.msg", temp / "B" / "new.txt"},
                               &err);
  ASSERT_EQ(result.status, AddStatus::kOk) << err;
  EXPECT_EQ(result.entriesReplaced, 2);
  EXPECT_EQ(result.entriesAdded, 1);
  EXPECT_EQ(result.entriesKept, 2);
  EXPECT_EQ(unzip.Names(zip),
            (std::vector<std::string>{"MYBBS.msg", "CONTROL.DAT", "MAIL/MYBBS.MSG", "new.txt"}));
  EXPECT_EQ(unzip.Bytes(zip, "MYBBS.msg"), "from B");
  EXPECT_EQ(unzip.Bytes(zip, "new.txt"), "new 2");
  EXPECT_TRUE(unzip.Tests(zip));
}

// An archiver that stopped before writing anything leaves an empty file; it holds nothing to
// keep, so it is taken as no archive at all.
TEST(Replacing, AnEmptyFileIsANewArchive) {
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  TempDir temp;
  WriteBytes(temp / "MYBBS.REP", "");
  WriteBytes(temp / "MYBBS.MSG", "reply");
  ASSERT_EQ(Add(temp / "MYBBS.REP", {temp / "MYBBS.MSG"}).status, AddStatus::kOk);
  EXPECT_EQ(unzip.Names(temp / "MYBBS.REP"), std::vector<std::string>{"MYBBS.MSG"});
}

// The reply packet is named without regard to case, as on a DOS disk: a second packet of
// the same name in other letters would leave the user two to choose from.
TEST(Replacing, TheArchiveIsFoundWithoutRegardToCase) {
  TempDir temp;
  WriteBytes(temp / "CONTROL.DAT", "control");
  WriteBytes(temp / "MYBBS.MSG", "reply");
  fs::create_directory(temp / "REP");
  ASSERT_EQ(Add(temp / "REP" / "mybbs.rep", {temp / "CONTROL.DAT"}).status, AddStatus::kOk);
  // Not a ZIP at all, and in the same folder: the search for the archive's name must pass it by
  // without reading or changing it.
  WriteBytes(temp / "REP" / "OTHER.REP", "another board's");
  ASSERT_EQ(Add(temp / "REP" / "MYBBS.REP", {temp / "MYBBS.MSG"}).status, AddStatus::kOk);
  // The two are mybbs.rep and OTHER.REP. A second packet under the name in capitals would make
  // three.
  EXPECT_EQ(Snap(temp / "REP").size(), 2u);
  EXPECT_EQ(NamesOf(Records(ReadBytes(temp / "REP" / "mybbs.rep"))),
            (std::vector<std::string>{"CONTROL.DAT", "MYBBS.MSG"}));
  EXPECT_EQ(ReadBytes(temp / "REP" / "OTHER.REP"), "another board's");
}

// A link to the archive stays a link; the archive it leads to is replaced.
TEST(Replacing, ALinkToTheArchiveStaysALink) {
  TempDir temp;
  WriteBytes(temp / "STORE" / "REAL.REP", "");
  fs::create_directory(temp / "REP");
  // The target is relative and is resolved from the folder of the link, REP, not from the folder
  // the test runs in.
  fs::create_symlink("../STORE/REAL.REP", temp / "REP" / "MYBBS.REP");
  WriteBytes(temp / "MYBBS.MSG", "reply");
  ASSERT_EQ(Add(temp / "REP" / "MYBBS.REP", {temp / "MYBBS.MSG"}).status, AddStatus::kOk);
  // is_symlink looks at the link itself. A rename over the given path would have turned it into a
  // plain file and left REAL.REP empty.
  EXPECT_TRUE(fs::is_symlink(temp / "REP" / "MYBBS.REP"));
  EXPECT_EQ(NamesOf(Records(ReadBytes(temp / "STORE" / "REAL.REP"))),
            std::vector<std::string>{"MYBBS.MSG"});
}

// ---- failures leave the old archive ---------------------------------------------------------

// Every failure, with the temporary written under its name from the start (false) or
// nameless until the end (true): the folder is as it was and the reason is one line.
class Failing : public ::testing::TestWithParam<bool> {
 protected:
  AddOptions Options() const { return {.unnamedTemporary = GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, Failing, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "unnamed" : "named"; });

// One archive in good order is made once, and most cases damage a copy of it. Each case must give
// its status, its exact reason, and a REP folder equal to the one before the run.
TEST_P(Failing, LeavesTheOldArchiveByteForByte) {
  TempDir temp;
  const fs::path rep = temp / "REP";
  WriteBytes(temp / "SRC" / "CONTROL.DAT", "control");
  WriteBytes(temp / "SRC" / "NEWS.TXT", MailText(3000, 8, "\xE3"));
  WriteBytes(temp / "WORK" / "MYBBS.MSG", MailText(4000, 9, "\xE3"));
  const fs::path good = temp / "GOOD.REP";
  ASSERT_EQ(Add(good, {temp / "SRC" / "CONTROL.DAT", temp / "SRC" / "NEWS.TXT"}).status,
            AddStatus::kOk);
  const std::string whole = ReadBytes(good);
  const auto records = Records(whole);
  const size_t end = EndRecordAt(whole);
  // Returns a copy of the good archive with `width` bytes overwritten, low byte first: patched(end
  // + 16, 5, 4) writes 05 00 00 00 over the directory's offset. `whole` stays as it is, so the
  // cases do not build on each other. Offsets used from `end` are 4 for the disk number, 10 for
  // the entry count and 16 for the directory; from a central header, 20 for the packed size and 42
  // for the local offset.
  const auto patched = [&](size_t at, uint32_t value, int width) {
    std::string bytes = whole;
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const fs::path reply = temp / "WORK" / "MYBBS.MSG";
  const std::string repPath = (rep / "MYBBS.REP").string();

  // `make` runs on an empty REP, so a case that prepares nothing starts without an archive.
  // `archive` is a string of its own because some cases point below or beside the usual path.
  const struct {
    const char* why;
    std::function<void()> make;  // prepares REP
    std::vector<fs::path> files;
    std::string archive;
    AddStatus status;
    std::string reason;
  } cases[] = {
      {"missing-file",
       [&] { WriteBytes(rep / "MYBBS.REP", whole); },
       {reply, temp / "WORK" / "GONE.MSG"},
       repPath,
       AddStatus::kCannotReadFile,
       "cannot read " + (temp / "WORK" / "GONE.MSG").string() + ": No such file or directory"},
      {"file-is-a-folder",
       [&] { WriteBytes(rep / "MYBBS.REP", whole); },
       {temp / "WORK"},
       repPath,
       AddStatus::kCannotReadFile,
       "cannot read " + (temp / "WORK").string() + ": Is a directory"},
      {"file-of-4-gb",
       [&] {
         WriteBytes(rep / "MYBBS.REP", whole);
         WriteBytes(temp / "WORK" / "HUGE.DAT", "");
         // 4 * 2^30 bytes is one more than a 32-bit size can state. The file is a hole and takes
         // up next to no room on the disk.
         fs::resize_file(temp / "WORK" / "HUGE.DAT", 4ull << 30);  // sparse
       },
       {reply, temp / "WORK" / "HUGE.DAT"},
       repPath,
       AddStatus::kTooLarge,
       "too large: " + (temp / "WORK" / "HUGE.DAT").string() + " is 4 GB or more"},
      {"archive-in-a-missing-folder",
       [] {},
       {reply},
       (rep / "NOWHERE" / "MYBBS.REP").string(),
       AddStatus::kCannotWrite,
       "cannot write to " + (rep / "NOWHERE").string() + ": No such file or directory"},
      {"archive-in-a-file",
       [&] { WriteBytes(rep / "MYBBS.REP", whole); },
       {reply},
       repPath + "/MYBBS.REP",
       AddStatus::kCannotWrite,
       "cannot write to " + repPath + ": Not a directory"},
      {"not-a-zip",
       [&] { WriteBytes(rep / "MYBBS.REP", "Dear sysop,\r\nno packet.\r\n"); },
       {reply},
       repPath,
       AddStatus::kNotAnArchive,
       "not an archive: " + repPath},
      {"a-tar",
       [&] {
         // A real tar with one entry of 5 bytes. The size has to be set before the header is
         // written, as the header states it and libarchive accepts no more data than that.
         archive* a = archive_write_new();
         archive_write_set_format_pax(a);
         archive_write_open_filename(a, repPath.c_str());
         archive_entry* e = archive_entry_new();
         archive_entry_set_pathname(e, "MYBBS.MSG");
         archive_entry_set_filetype(e, AE_IFREG);
         archive_entry_set_size(e, 5);
         archive_write_header(a, e);
         archive_write_data(a, "reply", 5);
         archive_entry_free(e);
         archive_write_close(a);
         archive_write_free(a);
       },
       {reply},
       repPath,
       AddStatus::kNotAnArchive,
       "not an archive: " + repPath},
      {"archive-is-a-folder",
       [&] { fs::create_directories(rep / "MYBBS.REP"); },
       {reply},
       repPath,
       AddStatus::kCannotReadArchive,
       "cannot read " + repPath + ": Is a directory"},
      {"cut-short",
       [&] { WriteBytes(rep / "MYBBS.REP", whole.substr(0, whole.size() / 2)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": no central directory (cut short?)"},
      {"directory-cut-short",
       [&] {
         // Claims 3 entries in both counts, on this disk and in all, while the directory holds 2.
         // Both must agree, or the archive could be refused for another reason. The length 2 is
         // given because "\3\0" would otherwise end at its zero byte.
         WriteBytes(rep / "MYBBS.REP", patched(end + 10, 3, 2).replace(end + 8, 2, "\3\0", 2));
       },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": the central directory is cut short"},
      {"directory-elsewhere",
       [&] { WriteBytes(rep / "MYBBS.REP", patched(end + 16, 5, 4)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": the central directory is not where the end record says"},
      {"no-local-header",
       [&] { WriteBytes(rep / "MYBBS.REP", patched(records[1].centralAt + 42, 3, 4)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": NEWS.TXT has no local header"},
      {"entries-overlap",
       [&] { WriteBytes(rep / "MYBBS.REP", patched(records[1].centralAt + 42, 0, 4)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": entries CONTROL.DAT and NEWS.TXT overlap"},
      {"data-past-the-directory",
       [&] { WriteBytes(rep / "MYBBS.REP", patched(records[1].centralAt + 20, 1u << 20, 4)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "damaged archive: " + repPath + ": NEWS.TXT runs into the central directory"},
      {"several-disks",
       [&] { WriteBytes(rep / "MYBBS.REP", patched(end + 4, 1, 2)); },
       {reply},
       repPath,
       AddStatus::kDamaged,
       "unsupported archive: " + repPath + ": it spans several disks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Cases leave different things under the same name, a file in one and a folder in another, so
    // REP is built anew each time.
    fs::remove_all(rep);
    fs::create_directories(rep);
    c.make();
    const Snapshot before = Snap(rep);
    std::vector<std::string> files;
    for (const auto& f : c.files) files.push_back(f.string());
    std::ostringstream err;
    const AddResult result = AddToArchive(c.archive, files, err, Options());
    EXPECT_EQ(result.status, c.status) << err.str();
    EXPECT_EQ(result.reason, c.reason);
    // The error stream must hold the reason and a line end and nothing more.
    EXPECT_EQ(err.str(), c.reason + "\n");
    EXPECT_EQ(Snap(rep), before);
    // One case makes this file; in the others remove finds nothing, which is no error.
    fs::remove(temp / "WORK" / "HUGE.DAT");
  }
}

TEST_P(Failing, UnwritableFolderIsReportedAndLeftAlone) {
  TempDir temp;
  const fs::path rep = temp / "REP";
  fs::create_directories(rep);
  WriteBytes(temp / "MYBBS.MSG", "reply");
  ASSERT_EQ(Add(rep / "MYBBS.REP", {temp / "MYBBS.MSG"}).status, AddStatus::kOk);
  // The child may run as another user, who has to be able to enter the scratch folder and read
  // what is in it.
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  // For a user other than root, the owner's write permission is what has to go. It is taken away
  // after the old archive is made, as that needs it.
  if (geteuid() != 0) fs::permissions(rep, fs::perms::owner_write, fs::perm_options::remove);
  const Snapshot before = Snap(rep);
  std::string why;
  const auto outcome = InChild(
      Unprivileged,
      [&] {
        std::ostringstream err;
        const AddResult result = AddToArchive((rep / "MYBBS.REP").string(),
                                              {(temp / "MYBBS.MSG").string()}, err, Options());
        // The folder is compared inside the child, right after the run, and only the verdict
        // travels back in the text.
        return Outcome(result, Snap(rep) == before);
      },
      why);
  // Given back before any return, including the skip below, so that the folder's contents can be
  // removed again.
  fs::permissions(rep, fs::perms::owner_write, fs::perm_options::add);
  // No outcome means that the child could not be set up as asked, which says nothing about
  // packing, so the test is skipped with the reason.
  if (!outcome) GTEST_SKIP() << why;
  AddResult expected;
  expected.status = AddStatus::kCannotWrite;
  expected.reason = "cannot write to " + rep.string() + ": Permission denied";
  EXPECT_EQ(*outcome, Outcome(expected, true));
}

// On a file system of its own: too small for the new archive beside the old one, read-only,
// and just large enough.
TEST_P(Failing, StopsCleanlyWhenTheDiskIsFull) {
  TempDir temp;
  const fs::path disk = temp / "DISK";
  fs::create_directory(disk);
  const fs::path rep = disk / "REP";
  // Noise, so that packing cannot make it fit. The new archive needs about 1,100,000 bytes beside
  // the old one's 300,000: too much for 1 MB (1,048,576 bytes), easily held by 8 MB.
  const std::string oldNews = Noise(300'000, 10);
  const std::string reply = Noise(800'000, 11);
  WriteBytes(temp / "NEWS.TXT", oldNews);
  WriteBytes(temp / "MYBBS.MSG", reply);
  const struct {
    const char* why;
    const char* options;
    bool readOnly;
    AddStatus status;
    std::string reason;
  } cases[] = {
      {"too-small", "size=1m", false, AddStatus::kDiskFull,
       "disk full: " + rep.string() + " has no room for " + (rep / "MYBBS.REP").string()},
      {"read-only", "size=8m", true, AddStatus::kCannotWrite,
       "cannot write to " + rep.string() + ": Read-only file system"},
      {"room-enough", "size=8m", false, AddStatus::kOk, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string why;
    const auto outcome = InChild(
        SmallDisk(disk, c.options),
        [&] {
          // REP is created inside the child, on the small file system, which starts without it.
          fs::create_directories(rep);
          std::ostringstream ignored;
          if (AddToArchive((rep / "MYBBS.REP").string(), {(temp / "NEWS.TXT").string()}, ignored)
                  .status != AddStatus::kOk) {
            return std::string("cannot make the old archive");
          }
          // Taken once the old archive is on the disk, so it is the state that a failed run must
          // leave.
          const Snapshot before = Snap(rep);
          if (c.readOnly &&
              mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return std::string("cannot remount");
          }
          std::ostringstream err;
          const AddResult result = AddToArchive((rep / "MYBBS.REP").string(),
                                                {(temp / "MYBBS.MSG").string()}, err, Options());
          std::string text = Outcome(result, Snap(rep) == before);
          if (result.status == AddStatus::kOk) {
            const auto names = NamesOf(Records(ReadBytes(rep / "MYBBS.REP")));
            // Checks the order too: the old entry keeps its place and the new one follows.
            text +=
                names == std::vector<std::string>{"NEWS.TXT", "MYBBS.MSG"} ? "both" : "not both";
          }
          // Added to the text only when there is something to tell, so a leftover temporary makes
          // the comparison in the parent fail, after a good run as well.
          return text + (HasTemporaries(rep) ? " temporaries left" : "");
        },
        why);
    if (!outcome) GTEST_SKIP() << why;
    AddResult expected;
    expected.status = c.status;
    expected.reason = c.reason;
    EXPECT_EQ(*outcome, c.status == AddStatus::kOk ? Outcome(expected, false) + "both"
                                                   : Outcome(expected, true));
  }
}

// ---- runs that are stopped -----------------------------------------------------------------

// The file descriptors of a process that lead into `dir` (a nameless file shows there as
// "DIR/#INODE (deleted)").
bool HasFileIn(pid_t pid, const fs::path& dir) {
  // The process may end or close a file while its list is being read. Errors go to `ec`, so a
  // missing folder gives an empty loop and an unreadable link is passed over.
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    // /proc shows resolved paths, so `dir` must be absolute and free of symbolic links to match.
    if (!ec && target.starts_with(dir.string() + "/#")) return true;
  }
  return false;
}

// Killed while it writes, the command leaves nothing: the new archive has no name yet.
TEST(Stopped, AKilledRunLeavesNothing) {
  TempDir temp;
  const fs::path rep = temp / "REP";
  fs::create_directory(rep);
  WriteBytes(temp / "NEWS.TXT", "news");
  ASSERT_EQ(Add(rep / "MYBBS.REP", {temp / "NEWS.TXT"}).status, AddStatus::kOk);
  // 48 * 2^20 bytes, about 50 MB, keep the command busy long enough to be caught while it writes.
  WriteBytes(temp / "MYBBS.MSG", MixedData(48u << 20, 12));
  const Snapshot before = Snap(rep);

  std::vector<std::string> args = {PKZIP_COMMAND, (rep / "MYBBS.REP").string(),
                                   (temp / "MYBBS.MSG").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  bool writing = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!writing && std::chrono::steady_clock::now() < deadline) {
    // Polled every 200 microseconds, for 10 seconds at most; a command that never opens its file
    // cannot hang the test.
    writing = HasFileIn(pid, rep);
    if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Killed and waited for before the first ASSERT, which may leave the test, so no running command
  // or zombie is left behind.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(writing) << "the command was not seen writing";
  // If the command had finished by itself, the unchanged folder would prove nothing about being
  // killed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the command ended before it was killed";
  EXPECT_EQ(Snap(rep), before);
}

// Where the temporary has a name from the start, a signal that ends the run removes it.
TEST(Stopped, ASignalRemovesTheTemporary) {
  TempDir temp;
  const fs::path rep = temp / "REP";
  fs::create_directory(rep);
  WriteBytes(temp / "NEWS.TXT", "news");
  ASSERT_EQ(Add(rep / "MYBBS.REP", {temp / "NEWS.TXT"}).status, AddStatus::kOk);
  WriteBytes(temp / "MYBBS.MSG", MixedData(48u << 20, 13));
  const Snapshot before = Snap(rep);

  // The temporary is expected to be removed by the process that receives the signal, so the run
  // needs a process of its own that may die.
  const pid_t pid = fork();
  if (pid == 0) {
    // The run in a thread; this one stops the process once the temporary is there.
    std::thread run([&] {
      std::ostringstream err;
      AddToArchive((rep / "MYBBS.REP").string(), {(temp / "MYBBS.MSG").string()}, err,
                   {.unnamedTemporary = false});
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasTemporaries(rep) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The child must leave through _exit. Returning would carry it on into the tests of the
    // parent, and destroying the unjoined thread would end it with an abort. Status 3 means that
    // no temporary was seen, 4 that SIGTERM did not end the process.
    if (!HasTemporaries(rep)) _exit(3);
    kill(getpid(), SIGTERM);
    // Time for the signal to do its work; the process should not live to see the end of it.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  // Having removed the temporary, the process must still die of the signal, so that whoever
  // started it can tell it was stopped.
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(Snap(rep), before);
}

// A second run on the same folder waits for the first, so neither loses the other's file.
TEST(Stopped, ASecondRunWaitsForTheFirst) {
  TempDir temp;
  const fs::path rep = temp / "REP";
  fs::create_directory(rep);
  WriteBytes(temp / "MYBBS.MSG", "reply");
  // Plays the first run by holding the folder's lock. O_CLOEXEC matters: a command that inherited
  // this descriptor would keep the lock alive after it is closed here.
  const int lock = open(rep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  std::string err;
  // flock belongs to the open file, not to the process, so a second opening of the folder is shut
  // out even from this same process. The short wait makes the refusal come after 50 milliseconds.
  const AddResult refused = Add(rep / "MYBBS.REP", {temp / "MYBBS.MSG"}, &err,
                                {.lockWait = std::chrono::milliseconds(50)});
  EXPECT_EQ(refused.status, AddStatus::kCannotWrite);
  EXPECT_EQ(err,
            "cannot write to " + rep.string() + ": another pkzip or pkunzip is working there\n");

  std::vector<std::string> args = {PKZIP_COMMAND, (rep / "MYBBS.REP").string(),
                                   (temp / "MYBBS.MSG").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  // Long enough for a command that ignored the lock to finish its few bytes. waitpid with WNOHANG
  // answers 0 while the child is still running, and no archive may be there yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the command did not wait";
  EXPECT_FALSE(fs::exists(rep / "MYBBS.REP"));
  // Closing the only descriptor releases the lock; from here on the command should go through and
  // end with status 0.
  close(lock);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(NamesOf(Records(ReadBytes(rep / "MYBBS.REP"))), std::vector<std::string>{"MYBBS.MSG"});
}

// ---- the command ---------------------------------------------------------------------------

TEST(PkzipCommand, AnswersWithItsExitStatus) {
  TempDir temp;
  const std::string rep = (temp / "REP DIR").string();
  const std::string zip = rep + "/MY BBS.REP";
  fs::create_directory(rep);
  WriteBytes(temp / "WORK DIR" / "MY BBS.MSG", "a reply with blanks in its name");
  const std::string reply = (temp / "WORK DIR" / "MY BBS.MSG").string();
  WriteBytes(temp / "NOTES.TXT", "no archive");
  const std::string notes = (temp / "NOTES.TXT").string();
  ASSERT_EQ(Add(temp / "GOOD.REP", {notes}).status, AddStatus::kOk);
  std::string damaged = ReadBytes(temp / "GOOD.REP");
  // The end record is at least 22 bytes long, so with 10 bytes gone it is incomplete, though its
  // signature may still be there.
  damaged.resize(damaged.size() - 10);
  WriteBytes(temp / "DAMAGED.REP", damaged);
  // The cases run in order on the same files. The first creates the archive and the second
  // replaces the same name in it, so one entry is left at the end. Each kind of failure has an
  // exit status of its own, from 1 to 6, for scripts to tell apart.
  const struct {
    const char* why;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"adds", {zip, reply}, 0, ""},
      {"adds-with-a", {"-a", zip, reply}, 0, ""},
      {"after-two-dashes", {"--", "-ODD.REP", reply}, 0, ""},
      {"no-arguments", {}, 2, "usage: pkzip [-a] ARCHIVE FILE...\n"},
      {"no-file", {zip}, 2, "usage: pkzip [-a] ARCHIVE FILE...\n"},
      {"an-unknown-option", {"-ex", zip, reply}, 2, "usage: pkzip [-a] ARCHIVE FILE...\n"},
      {"damaged-archive",
       {(temp / "DAMAGED.REP").string(), reply},
       1,
       "damaged archive: " + (temp / "DAMAGED.REP").string() +
           ": no central directory (cut short?)\n"},
      {"missing-file",
       {zip, reply + ".GONE"},
       3,
       "cannot read " + reply + ".GONE: No such file or directory\n"},
      {"not-an-archive", {notes, reply}, 4, "not an archive: " + notes + "\n"},
      {"archive-is-a-folder", {rep, reply}, 5, "cannot read " + rep + ": Is a directory\n"},
      {"no-folder",
       {rep + "/NOWHERE/X.REP", reply},
       6,
       "cannot write to " + rep + "/NOWHERE: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> args = {PKZIP_COMMAND};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Runs with the scratch folder as its current one, so that the relative name -ODD.REP ends up
    // there, where it is looked for below.
    const Ran ran = RunProgram(args, temp.path(), temp.path());
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.err, c.err);
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_EQ(NamesOf(Records(ReadBytes(zip))), std::vector<std::string>{"MY BBS.MSG"});
  EXPECT_EQ(NamesOf(Records(ReadBytes(temp / "-ODD.REP"))), std::vector<std::string>{"MY BBS.MSG"});
  // The unknown option must not have been taken for the name of an archive, whereas after two
  // dashes a name with a dash is one.
  EXPECT_FALSE(fs::exists(temp / "-ex"));
  Unzip unzip;
  SKIP_WITHOUT_UNZIP(unzip);
  EXPECT_EQ(unzip.Names(zip), std::vector<std::string>{"MY BBS.MSG"});
  EXPECT_EQ(unzip.Bytes(zip, "MY BBS.MSG"), "a reply with blanks in its name");
}

TEST(PkzipTemporaryName, IsRecognisedByItsPattern) {
  // Matches the prefix, something between it and the ending, and the ending. The bare prefix with
  // nothing after the dash is refused, and so is the similar name that begins with .pkunzip.
  EXPECT_TRUE(IsTemporaryName(".pkzip-1234-0.tmp"));
  EXPECT_FALSE(IsTemporaryName(".pkzip-.tmp"));
  EXPECT_FALSE(IsTemporaryName(".pkunzip-1-0.tmp"));
  EXPECT_FALSE(IsTemporaryName("MYBBS.REP"));
}

}  // namespace
}  // namespace wm::pkzip
