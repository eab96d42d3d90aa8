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
    std::memcpy(bytes, text.data(), n);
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
  PathText QwkDir, RepDir, WorkDir, BackupsDir, DatabaseDir;
  PathText Archiver, Unarchiver, Terminal, Editor, LogFile;
  // Entry k (1 to 10) in the order of the Setup Paths dialog.
  PathText& Entry(int k) { return (&QwkDir)[k - 1]; }
};

struct ControlInfoRecord {
  InfoText BbsName, Location, DataNumber, SysOpName, PacketId, Creation, UserName, Messages,
      Conferences;
};

struct CurrentHeaderRecord {
  HeaderText Status, Number, Date, Time, To, From, Subject, Password, Reference, Blocks, Active,
      Conference, LogicalNumber, NetTag;
};

struct SettingsRecord {
  FixedText<256> CurrentTagline;
  std::uint8_t reserved256[52];
  FixedText<16> DatabaseFile;
  FixedText<6> AsciiMask;
  std::uint8_t reserved330[2];
  Le16 CurrentNumber;
  Le16 WindowX, WindowY, WindowWidth, WindowHeight;
  std::uint8_t DatabaseKind;
  std::uint8_t BackgroundColor, MessageColor, QuoteColor, TagColor;
  std::uint8_t LeftMargin, RightMargin;
  std::uint8_t reserved349;
  std::uint8_t TaglineKeep, TaglineSequence, TaglineRandom, TaglineBestMatch, TaglinePerConference;
  std::uint8_t SpellWhileTyping, SpellWhenSending;
  std::uint8_t NoTaglineGrab, NoTaglineAsk;
  std::uint8_t unused359;
  PathTableRecord PathTable;
  std::uint8_t unused1040[680];
  ControlInfoRecord ControlInfo;
  std::uint8_t unused1909;
  CurrentHeaderRecord CurrentHeader;
  FixedText<32> EntryTo, EntryFrom, EntrySubject, EntryConference;
  FixedText<68> HomeDir;
  FixedText<80> AsciiFile;
  std::uint8_t SearchRec[43];
  std::uint8_t unused2677;
  FixedText<256> ListLine;
  std::uint8_t HeaderBlock[256];
  FixedText<256> SummaryLine;
  std::uint8_t MessageText[138];
};

static_assert(sizeof(SettingsRecord) == 3584);
static_assert(alignof(SettingsRecord) == 1);
static_assert(offsetof(SettingsRecord, reserved256) == 256);
static_assert(offsetof(SettingsRecord, DatabaseFile) == 308);
static_assert(offsetof(SettingsRecord, AsciiMask) == 324);
static_assert(offsetof(SettingsRecord, CurrentNumber) == 332);
static_assert(offsetof(SettingsRecord, WindowX) == 334);
static_assert(offsetof(SettingsRecord, WindowHeight) == 340);
static_assert(offsetof(SettingsRecord, DatabaseKind) == 342);
static_assert(offsetof(SettingsRecord, BackgroundColor) == 343);
static_assert(offsetof(SettingsRecord, TagColor) == 346);
static_assert(offsetof(SettingsRecord, LeftMargin) == 347);
static_assert(offsetof(SettingsRecord, RightMargin) == 348);
static_assert(offsetof(SettingsRecord, TaglineKeep) == 350);
static_assert(offsetof(SettingsRecord, NoTaglineAsk) == 358);
static_assert(offsetof(SettingsRecord, PathTable) == 360);
static_assert(sizeof(PathTableRecord) == 680);
static_assert(offsetof(SettingsRecord, unused1040) == 1040);
static_assert(offsetof(SettingsRecord, ControlInfo) == 1720);
static_assert(sizeof(ControlInfoRecord) == 189);
static_assert(offsetof(SettingsRecord, CurrentHeader) == 1910);
static_assert(sizeof(CurrentHeaderRecord) == 448);
static_assert(offsetof(SettingsRecord, EntryTo) == 2358);
static_assert(offsetof(SettingsRecord, EntryFrom) == 2390);
static_assert(offsetof(SettingsRecord, EntrySubject) == 2422);
static_assert(offsetof(SettingsRecord, EntryConference) == 2454);
static_assert(offsetof(SettingsRecord, HomeDir) == 2486);
static_assert(offsetof(SettingsRecord, AsciiFile) == 2554);
static_assert(offsetof(SettingsRecord, SearchRec) == 2634);
static_assert(offsetof(SettingsRecord, ListLine) == 2678);
static_assert(offsetof(SettingsRecord, HeaderBlock) == 2934);
static_assert(offsetof(SettingsRecord, SummaryLine) == 3190);
static_assert(offsetof(SettingsRecord, MessageText) == 3446);

// The file images.
constexpr std::size_t kSettingsFileSize = 3584;  // wr.cfg
constexpr std::size_t kPathFileOffset = 360;     // wr.pth starts at the PathTable
constexpr std::size_t kPathFileSize = 1280;      // the PathTable and 600 bytes after it

enum class DatabaseKind : std::uint8_t { Folder = 0, Inbox = 1, Outbox = 2 };

// The record plus the 19,200-character message buffer that follows it in memory; the
// buffer's first 138 bytes are the record's MessageText and go to wr.cfg with it.
struct Settings : SettingsRecord {
  Settings() : SettingsRecord{} {}

  std::uint8_t* Bytes() {
    return reinterpret_cast<std::uint8_t*>(static_cast<SettingsRecord*>(this));
  }
  const std::uint8_t* Bytes() const {
    return reinterpret_cast<const std::uint8_t*>(static_cast<const SettingsRecord*>(this));
  }
  wm::DatabaseKind Kind() const { return static_cast<wm::DatabaseKind>(DatabaseKind); }
  void SetKind(wm::DatabaseKind k) { DatabaseKind = static_cast<std::uint8_t>(k); }
};

}  // namespace wm
