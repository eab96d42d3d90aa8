#pragma once
// The one record of options, carried-over state and working storage. Its first 3584 bytes
// are wr.cfg and bytes 360 to 1639 are wr.pth, so this layout is the file format: every
// field sits at a fixed offset, checked below at compile time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wm {

// A zero-terminated text in a fixed area of N bytes: at most N - 1 characters. Bytes
// after the terminator are carried as they are.
template <std::size_t N>
struct FixedText {
  char bytes[N];

  std::string_view view() const {
    const void* end = std::memchr(bytes, 0, N);
    return std::string_view(
        bytes, end ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) : N);
  }
  std::string str() const { return std::string(view()); }
  // Stores text cut to N - 1 characters, followed by its terminator.
  void set(std::string_view text) {
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n > 0) std::memcpy(bytes, text.data(), n);  // an empty view may hold no pointer
    bytes[n] = 0;
  }
  bool empty() const { return bytes[0] == 0; }
  static constexpr std::size_t capacity() { return N - 1; }
};

// A 16-bit little-endian field.
struct Le16 {
  std::uint8_t b[2];
  std::int16_t get() const { return static_cast<std::int16_t>(b[0] | (b[1] << 8)); }
  void set(int v) {
    auto u = static_cast<std::uint16_t>(v);
    b[0] = static_cast<std::uint8_t>(u & 0xFF);
    b[1] = static_cast<std::uint8_t>(u >> 8);
  }
};

using PathText = FixedText<68>;
using InfoText = FixedText<21>;
using HeaderText = FixedText<32>;

struct PathTableRecord {
  PathText qwkDir, repDir, workDir, backupsDir, databaseDir;
  PathText archiver, unarchiver, terminal, editor, logFile;
  // Entry k (1 to 10) in the order of the Setup Paths dialog.
  PathText& Entry(int k) { return (&qwkDir)[k - 1]; }
  const PathText& Entry(int k) const { return (&qwkDir)[k - 1]; }
};

struct ControlInfoRecord {
  InfoText bbsName, location, dataNumber, sysOpName, packetId, creation, userName, messages,
      conferences;
};

struct CurrentHeaderRecord {
  HeaderText status, number, date, time, to, from, subject, password, reference, blocks, active,
      conference, logicalNumber, netTag;
};

struct SettingsRecord {
  FixedText<256> currentTagline;
  std::uint8_t reserved256[52];
  FixedText<16> databaseFile;
  FixedText<6> asciiMask;
  std::uint8_t reserved330[2];
  Le16 currentNumber;
  Le16 windowX, windowY, windowWidth, windowHeight;
  std::uint8_t databaseKind;
  std::uint8_t backgroundColor, messageColor, quoteColor, tagColor;
  std::uint8_t leftMargin, rightMargin;
  std::uint8_t reserved349;
  std::uint8_t taglineKeep, taglineSequence, taglineRandom, taglineBestMatch, taglinePerConference;
  std::uint8_t spellWhileTyping, spellWhenSending;
  std::uint8_t noTaglineGrab, noTaglineAsk;
  std::uint8_t unused359;
  PathTableRecord pathTable;
  std::uint8_t unused1040[680];
  ControlInfoRecord controlInfo;
  std::uint8_t unused1909;
  CurrentHeaderRecord currentHeader;
  FixedText<32> entryTo, entryFrom, entrySubject, entryConference;
  FixedText<68> homeDir;
  FixedText<80> asciiFile;
  std::uint8_t searchRec[43];
  std::uint8_t unused2677;
  FixedText<256> listLine;
  std::uint8_t headerBlock[256];
  FixedText<256> summaryLine;
  std::uint8_t messageText[138];
};

static_assert(sizeof(SettingsRecord) == 3584);
static_assert(alignof(SettingsRecord) == 1);
static_assert(offsetof(SettingsRecord, reserved256) == 256);
static_assert(offsetof(SettingsRecord, databaseFile) == 308);
static_assert(offsetof(SettingsRecord, asciiMask) == 324);
static_assert(offsetof(SettingsRecord, currentNumber) == 332);
static_assert(offsetof(SettingsRecord, windowX) == 334);
static_assert(offsetof(SettingsRecord, windowHeight) == 340);
static_assert(offsetof(SettingsRecord, databaseKind) == 342);
static_assert(offsetof(SettingsRecord, backgroundColor) == 343);
static_assert(offsetof(SettingsRecord, tagColor) == 346);
static_assert(offsetof(SettingsRecord, leftMargin) == 347);
static_assert(offsetof(SettingsRecord, rightMargin) == 348);
static_assert(offsetof(SettingsRecord, taglineKeep) == 350);
static_assert(offsetof(SettingsRecord, noTaglineAsk) == 358);
static_assert(offsetof(SettingsRecord, pathTable) == 360);
static_assert(sizeof(PathTableRecord) == 680);
static_assert(offsetof(SettingsRecord, unused1040) == 1040);
static_assert(offsetof(SettingsRecord, controlInfo) == 1720);
static_assert(sizeof(ControlInfoRecord) == 189);
static_assert(offsetof(SettingsRecord, currentHeader) == 1910);
static_assert(sizeof(CurrentHeaderRecord) == 448);
static_assert(offsetof(SettingsRecord, entryTo) == 2358);
static_assert(offsetof(SettingsRecord, entryFrom) == 2390);
static_assert(offsetof(SettingsRecord, entrySubject) == 2422);
static_assert(offsetof(SettingsRecord, entryConference) == 2454);
static_assert(offsetof(SettingsRecord, homeDir) == 2486);
static_assert(offsetof(SettingsRecord, asciiFile) == 2554);
static_assert(offsetof(SettingsRecord, searchRec) == 2634);
static_assert(offsetof(SettingsRecord, listLine) == 2678);
static_assert(offsetof(SettingsRecord, headerBlock) == 2934);
static_assert(offsetof(SettingsRecord, summaryLine) == 3190);
static_assert(offsetof(SettingsRecord, messageText) == 3446);

// The file images.
constexpr std::size_t kSettingsFileSize = 3584;  // wr.cfg
constexpr std::size_t kPathFileOffset = 360;     // wr.pth starts at the pathTable
constexpr std::size_t kPathFileSize = 1280;      // the pathTable and 600 bytes after it

enum class DatabaseKind : std::uint8_t { Folder = 0, Inbox = 1, Outbox = 2 };

// The record plus the 19,200-character message buffer that follows it in memory; the
// buffer's first 138 bytes are the record's messageText and go to wr.cfg with it.
struct Settings : SettingsRecord {
  Settings() : SettingsRecord{} {}

  std::uint8_t* Bytes() {
    return reinterpret_cast<std::uint8_t*>(static_cast<SettingsRecord*>(this));
  }
  const std::uint8_t* Bytes() const {
    return reinterpret_cast<const std::uint8_t*>(static_cast<const SettingsRecord*>(this));
  }
  wm::DatabaseKind Kind() const { return static_cast<wm::DatabaseKind>(databaseKind); }
  void SetKind(wm::DatabaseKind k) { databaseKind = static_cast<std::uint8_t>(k); }
};

}  // namespace wm
