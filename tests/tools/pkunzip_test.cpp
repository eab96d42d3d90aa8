#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "extraction.h"
#include "unarchive.h"

namespace wm::unarchive {
namespace {

namespace fs = std::filesystem;

// ---- helpers -------------------------------------------------------------------------------

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "pkunzip-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Text that compresses like mail: words from a small vocabulary in varied lines.
std::string MailText(size_t size, unsigned seed) {
  static const char* const kWords[] = {"the",  "board",  "message", "reply", "sysop", "packet",
                                       "door", "modem",  "baud",    "file",  "area",  "net",
                                       "echo", "thanks", "upload",  "node",  "call",  "user",
                                       "mail", "list",   "tonight", "2400",  "node4", "QWK"};
  std::string text;
  uint32_t state = seed * 2654435761u + 1;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    text += (state >> 8) % 9 == 0 ? "\r\n" : " ";
  }
  text.resize(size);
  return text;
}

enum class Kind { kFile, kFolder, kSymlink, kHardlink, kFifo, kDevice };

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
  archive* a = archive_write_new();
  if (tar) {
    archive_write_set_format_pax(a);
  } else {
    archive_write_set_format_zip(a);
  }
  if (passphrase != nullptr) {
    ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_passphrase(a, passphrase), ARCHIVE_OK);
  }
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Entry& e : entries) {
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
        archive_entry_set_size(ae, static_cast<la_int64_t>(e.data.size()));
        break;
      case Kind::kFolder:
        archive_entry_set_filetype(ae, AE_IFDIR);
        break;
      case Kind::kSymlink:
        archive_entry_set_filetype(ae, AE_IFLNK);
        archive_entry_set_symlink(ae, e.data.c_str());
        break;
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
    if (e.kind == Kind::kFile && !e.data.empty()) {
      ASSERT_EQ(archive_write_data(a, e.data.data(), e.data.size()),
                static_cast<la_ssize_t>(e.data.size()));
    }
    archive_entry_free(ae);
  }
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Offset of the central directory header of `name` in ZIP bytes.
size_t CentralHeader(const std::string& zip, const std::string& name) {
  const size_t at = zip.find(std::string("PK\1\2", 4));
  for (size_t p = at; p != std::string::npos; p = zip.find(std::string("PK\1\2", 4), p + 1)) {
    if (zip.compare(p + 46, name.size(), name) == 0 && Le16(zip, p + 28) == name.size()) return p;
  }
  ADD_FAILURE() << "no central header for " << name;
  return 0;
}

// Offset and size of the compressed data of `name` in ZIP bytes.
std::pair<size_t, size_t> EntryData(const std::string& zip, const std::string& name) {
  const size_t central = CentralHeader(zip, name);
  const size_t local = Le32(zip, central + 42);
  return {local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28), Le32(zip, central + 20)};
}

ExtractResult Extract(const fs::path& archive, const fs::path& dir, std::string* errText = nullptr,
                      bool fastPath = true) {
  std::ostringstream err;
  const auto result = ExtractFlat(archive.string(), dir.string(), err, {.zipFastPath = fastPath});
  if (errText != nullptr) *errText = err.str();
  return result;
}

// ---- entry names ---------------------------------------------------------------------------

TEST(FlatName, KeepsOnlyTheLastComponentOfSafeNames) {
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

// Every ZIP test runs through the libdeflate path (param true) and through libarchive (false);
// both must leave the same files.
class ZipExtract : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !HaveZipFastPath()) GTEST_SKIP() << "built without libdeflate";
    fs::create_directory(work_);
  }
  ExtractResult Run(std::string* errText = nullptr) {
    return Extract(zip_, work_, errText, GetParam());
  }

  TempDir temp_;
  fs::path zip_ = temp_ / "PACKET.QWK";
  fs::path work_ = temp_ / "WORK";
};

INSTANTIATE_TEST_SUITE_P(Readers, ZipExtract, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "libdeflate" : "libarchive"; });

TEST_P(ZipExtract, WritesStoredAndDeflatedEntriesFlat) {
  const std::string messages = MailText(200'000, 1);
  WriteArchive(zip_, {{"CONTROL.DAT", "Test Board\r\n", Kind::kFile, /*stored=*/true},
                      {"MAIL/", "", Kind::kFolder},
                      {"MAIL/MESSAGES.DAT", messages},
                      {"EMPTY.TXT", ""},
                      {"EMPTY.BIN", "", Kind::kFile, /*stored=*/true}});
  const auto result = Run();
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  EXPECT_EQ(result.usedZipFastPath, GetParam());
  EXPECT_EQ(result.filesWritten, 4);
  EXPECT_EQ(Listing(work_),
            (std::vector<std::string>{"CONTROL.DAT", "EMPTY.BIN", "EMPTY.TXT", "MESSAGES.DAT"}));
  EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "Test Board\r\n");
  EXPECT_TRUE(ReadBytes(work_ / "MESSAGES.DAT") == messages);
  EXPECT_EQ(fs::file_size(work_ / "EMPTY.TXT"), 0u);
}

TEST_P(ZipExtract, SkipsEntriesThatWouldLeaveTheDirectory) {
  const fs::path outside = temp_ / "outside";
  fs::create_directory(outside);
  WriteArchive(zip_, {{"../evil", "climbed out"},
                      {(outside / "x").string(), "absolute"},
                      {"LINK", (outside / "target").string(), Kind::kSymlink},
                      {"GOOD.TXT", "good"}});
  std::string err;
  const auto result = Run(&err);
  EXPECT_EQ(result.status, ExtractStatus::kOk);
  EXPECT_EQ(result.filesWritten, 1);
  EXPECT_EQ(result.entriesSkipped, 3);
  EXPECT_EQ(Listing(work_), std::vector<std::string>{"GOOD.TXT"});
  EXPECT_EQ(Listing(temp_.path()), (std::vector<std::string>{"PACKET.QWK", "WORK", "outside"}));
  EXPECT_TRUE(Listing(outside).empty());
  EXPECT_NE(err.find("../evil: skipped"), std::string::npos) << err;
  EXPECT_NE(err.find("LINK: skipped"), std::string::npos) << err;
}

TEST_P(ZipExtract, WritesOverFilesOfTheSameNameWithoutRegardToCase) {
  WriteBytes(work_ / "CONTROL.DAT", "old control");
  WriteBytes(work_ / "news.txt", "old news");
  WriteArchive(zip_, {{"CONTROL.DAT", "first"},
                      {"OLD/CONTROL.DAT", "second", Kind::kFile, /*stored=*/true},
                      {"NEWS.TXT", "new news"}});
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  EXPECT_EQ(Listing(work_), (std::vector<std::string>{"CONTROL.DAT", "news.txt"}));
  EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "second");
  EXPECT_EQ(ReadBytes(work_ / "news.txt"), "new news");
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
  WriteArchive(zip_, {{"CONTROL.DAT", "x", Kind::kFile, false, when},
                      {"DOOR.ID", "y", Kind::kFile, true, when + 2}});
  ASSERT_EQ(Run().status, ExtractStatus::kOk);
  struct stat st {};
  ASSERT_EQ(stat((work_ / "CONTROL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, when);
  ASSERT_EQ(stat((work_ / "DOOR.ID").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, when + 2);
}

// A damaged entry is reported and left out; the good file of that name stays, the other
// entries are written, and no temporary file remains.
TEST_P(ZipExtract, DamagedEntryLeavesTheOldFile) {
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    fs::remove_all(work_);
    fs::create_directory(work_);
    WriteBytes(work_ / "MESSAGES.DAT", "good old messages");
    WriteArchive(zip_, {{"MESSAGES.DAT", MailText(50'000, 2), Kind::kFile, stored},
                        {"CONTROL.DAT", "new control"}});
    std::string bytes = ReadBytes(zip_);
    const auto [offset, size] = EntryData(bytes, "MESSAGES.DAT");
    bytes[offset + size / 2] ^= 0x55;
    WriteBytes(zip_, bytes);

    std::string err;
    const auto result = Run(&err);
    EXPECT_EQ(result.status, ExtractStatus::kEntriesFailed);
    EXPECT_EQ(result.entriesFailed, 1);
    EXPECT_EQ(Listing(work_), (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    EXPECT_EQ(ReadBytes(work_ / "MESSAGES.DAT"), "good old messages");
    EXPECT_EQ(ReadBytes(work_ / "CONTROL.DAT"), "new control");
    EXPECT_NE(err.find("MESSAGES.DAT: "), std::string::npos) << err;
  }
}

// The central directory states the size that an entry is inflated into whole. A size that
// disagrees with the data descriptor sends the packet to libarchive, which reads the entry
// to the end of its stream and checks the CRC. Where both state the same wrong size, the
// whole-entry inflater reports the entry damaged. Either way no file comes out short or
// padded, and no buffer of the stated size is allocated.
TEST_P(ZipExtract, WrongSizesAreNotTrusted) {
  const std::string messages = MailText(20'000, 3);
  const auto n = static_cast<uint32_t>(messages.size());
  const struct {
    const char* why;
    uint32_t size;
    bool inDescriptorToo;
    bool fastPathWritesIt;
  } cases[] = {
      {"directory-claims-512-mib", 512u << 20, false, true},
      {"directory-one-short", n - 1, false, true},
      {"directory-one-long", n + 1, false, true},
      {"both-claim-512-mib", 512u << 20, true, true},
      {"both-one-short", n - 1, true, false},
      {"both-one-long", n + 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(work_);
    fs::create_directory(work_);
    WriteBytes(work_ / "MESSAGES.DAT", "good old messages");
    WriteArchive(zip_, {{"MESSAGES.DAT", messages}});
    std::string bytes = ReadBytes(zip_);
    std::vector<size_t> sizeFields = {CentralHeader(bytes, "MESSAGES.DAT") + 24};
    if (c.inDescriptorToo) {
      const auto [offset, size] = EntryData(bytes, "MESSAGES.DAT");
      ASSERT_EQ(Le32(bytes, offset + size), 0x08074b50u) << "the writer left out the descriptor";
      sizeFields.push_back(offset + size + 12);
    }
    for (const size_t at : sizeFields) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(c.size >> (8 * i));
    }
    WriteBytes(zip_, bytes);

    std::string err;
    const auto result = Run(&err);
    const bool written = !GetParam() || c.fastPathWritesIt;
    EXPECT_EQ(result.status, written ? ExtractStatus::kOk : ExtractStatus::kEntriesFailed) << err;
    EXPECT_TRUE(ReadBytes(work_ / "MESSAGES.DAT") == (written ? messages : "good old messages"));
    EXPECT_EQ(Listing(work_), std::vector<std::string>{"MESSAGES.DAT"});
    if (c.size > 1'000'000) {
      EXPECT_FALSE(result.usedZipFastPath);
    }
  }
}

TEST_P(ZipExtract, EncryptedEntryIsNotWritten) {
  WriteBytes(work_ / "MESSAGES.DAT", "good old messages");
  archive* probe = archive_write_new();
  archive_write_set_format_zip(probe);
  const bool canEncrypt = archive_write_set_options(probe, "zip:encryption=zipcrypt") == ARCHIVE_OK;
  archive_write_free(probe);
  if (!canEncrypt) GTEST_SKIP() << "libarchive cannot write encrypted ZIPs here";
  WriteArchive(zip_, {{"MESSAGES.DAT", MailText(5'000, 4)}}, false, "secret");

  const auto result = Run();
  EXPECT_EQ(result.status, ExtractStatus::kEntriesFailed);
  EXPECT_FALSE(result.usedZipFastPath);
  EXPECT_EQ(Listing(work_), std::vector<std::string>{"MESSAGES.DAT"});
  EXPECT_EQ(ReadBytes(work_ / "MESSAGES.DAT"), "good old messages");
}

// ---- damaged and wrong input ---------------------------------------------------------------

TEST(ExtractFlat, TruncatedPacketKeepsWhatWasWholeAndTheOldFiles) {
  TempDir temp;
  const fs::path zip = temp / "PACKET.QWK";
  const fs::path work = temp / "WORK";
  const std::string messages = MailText(100'000, 5);
  WriteArchive(zip, {{"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", messages}});
  const std::string whole = ReadBytes(zip);
  const auto [offset, size] = EntryData(whole, "MESSAGES.DAT");

  const struct {
    const char* why;
    size_t keep;
    ExtractStatus status;
    const char* messagesAfter;
  } cases[] = {
      {"in-the-messages", offset + size / 2, ExtractStatus::kArchiveUnreadable, "old messages"},
      {"in-the-directory", CentralHeader(whole, "MESSAGES.DAT") + 10, ExtractStatus::kOk, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(work);
    fs::create_directory(work);
    WriteBytes(work / "MESSAGES.DAT", "old messages");
    WriteBytes(zip, whole.substr(0, c.keep));

    std::string err;
    const auto result = Extract(zip, work, &err);
    EXPECT_EQ(result.status, c.status) << err;
    EXPECT_EQ(Listing(work), (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    EXPECT_EQ(ReadBytes(work / "CONTROL.DAT"), "new control");
    EXPECT_TRUE(ReadBytes(work / "MESSAGES.DAT") == (c.messagesAfter ? c.messagesAfter : messages));
  }
}

TEST(ExtractFlat, WhatIsNoArchiveIsReportedInOneLine) {
  TempDir temp;
  WriteBytes(temp / "NOTES.TXT", "Dear sysop,\r\nthis is no packet.\r\n");
  WriteBytes(temp / "EMPTY.QWK", "");
  fs::create_directory(temp / "FOLDER.QWK");
  fs::create_directory(temp / "WORK");
  for (const char* name : {"NOTES.TXT", "EMPTY.QWK", "FOLDER.QWK", "MISSING.QWK"}) {
    SCOPED_TRACE(name);
    std::string err;
    const auto result = Extract(temp / name, temp / "WORK", &err);
    EXPECT_EQ(result.status, ExtractStatus::kArchiveUnreadable);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("pkunzip: ", 0), 0u) << err;
    EXPECT_TRUE(Listing(temp / "WORK").empty());
  }
}

TEST(ExtractFlat, MissingDirectoryIsReported) {
  TempDir temp;
  WriteArchive(temp / "PACKET.QWK", {{"CONTROL.DAT", "x"}});
  std::string err;
  const auto result = Extract(temp / "PACKET.QWK", temp / "NOWHERE", &err);
  EXPECT_EQ(result.status, ExtractStatus::kNoDirectory);
  EXPECT_NE(err.find("NOWHERE"), std::string::npos) << err;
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
    EXPECT_EQ(fast.usedZipFastPath, HaveZipFastPath());
    ASSERT_EQ(Extract(packet, temp / "libarchive", &err, false).status, ExtractStatus::kOk) << err;

    const auto names = Listing(temp / "fast");
    EXPECT_EQ(names, Listing(temp / "libarchive"));
    EXPECT_NE(std::find(names.begin(), names.end(), "CONTROL.DAT"), names.end());
    EXPECT_EQ(fs::file_size(temp / "fast" / "MESSAGES.DAT") % 128, 0u);
    for (const auto& name : names) {
      EXPECT_TRUE(ReadBytes(temp / "fast" / name) == ReadBytes(temp / "libarchive" / name)) << name;
      // These packets carry DOS date 0 or a real date; neither may come out before 1980.
      for (const char* reader : {"fast", "libarchive"}) {
        struct stat st {};
        ASSERT_EQ(stat((temp / reader / name).c_str(), &st), 0);
        EXPECT_GE(st.st_mtime, 315532800 - 14 * 3600) << reader << " " << name;
      }
    }
  }
}

// ---- the command ---------------------------------------------------------------------------

struct CommandRun {
  int status;
  std::string err;
};

CommandRun RunCommand(const std::vector<std::string>& args, const fs::path& errFile) {
  std::vector<char*> argv;
  std::string program = PKUNZIP_COMMAND;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "cannot start " + program};
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(errFile)};
}

TEST(Command, UnpacksAndAnswersWithItsExitStatus) {
  TempDir temp;
  const std::string zip = (temp / "PACKET.QWK").string();
  const std::string work = (temp / "WORK").string();
  fs::create_directory(work);
  WriteArchive(zip, {{"MAIL/CONTROL.DAT", "control"}});
  WriteBytes(temp / "NOTES.TXT", "no packet");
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
      {"no-directory", {zip, work + "/NOWHERE"}, 1, "pkunzip: "},
      {"no-archive", {(temp / "NOTES.TXT").string(), work}, 1, "pkunzip: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto run = RunCommand(c.args, temp / "stderr.txt");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadBytes(temp / "WORK" / "CONTROL.DAT"), "control");
}

}  // namespace
}  // namespace wm::unarchive
