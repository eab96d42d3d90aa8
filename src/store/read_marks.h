#pragma once
// Which messages the user has read, kept across runs in a file of our own in the home
// directory (wrread.dat), so no file a board or another reader reads is changed.
//
// A message is known by a key made of the board's identifier and the message's id (the
// Message-ID HEADERS.DAT gives it, or its @MSGID line) or, where it has none, its conference
// and the board's message number from its header. Neither is where the message stands in
// the file, so a mark follows its message through a sort or a pack, and is found again in
// another copy of the packet. The key is a 64-bit digest of those texts (XXH3, its seed made
// of the board's identifier and, for a number, the conference): with a
// million marks kept, a packet of 100,000 messages holds one whose key is another's with a
// chance below one in 10^8, and that message then shows read.
//
// Growth is bounded: each load of the packet is numbered, and the walk renews the mark of
// every message it meets. A mark not renewed in the last kKeptLoads loads (its message left
// with an old packet, its board is no longer called) is not written back.
//
// The file: a first line "WRREAD 1", a line "LOAD <n>", then one line a mark, "<16 hex
// digits> <the load that last met it>", all with CR LF. A file that does not begin so is
// ignored whole (no marks); a line of another form is stepped over.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

namespace dos {
class FileSystem;
}

using ReadKey = std::uint64_t;

// The keys of one board's messages: by the message's id where it has one, else by its
// conference and its number (the header's; blanks around it do not count).
class ReadKeys {
 public:
  explicit ReadKeys(std::string_view bbsid);
  ReadKey operator()(std::string_view messageId, std::uint16_t conference,
                     std::string_view number) const;
  // The key of the message whose header block this is (its conference bytes and Number
  // field), with the id the walk found for it (LongFields::id): what the walk calls.
  ReadKey OfHeader(const std::uint8_t* header, std::string_view messageId) const;

 private:
  std::uint64_t seed_ = 0;  // the board's: ids and numbers of another board key otherwise
};

// The same for one message.
inline ReadKey MakeReadKey(std::string_view bbsid, std::string_view messageId,
                           std::uint16_t conference, std::string_view number) {
  return ReadKeys(bbsid)(messageId, conference, number);
}

class ReadMarks {
 public:
  static constexpr std::uint32_t kKeptLoads = 16;
  static constexpr std::string_view kFileName = "wrread.dat";
  // A file larger than this is no file of ours (a million marks take 25 MB).
  static constexpr std::uint64_t kFileLimit = std::uint64_t{64} << 20;

  void Clear();
  // Takes a file's content; false (and no marks) when it is not such a file.
  bool Parse(std::string_view bytes);
  // The file's content: the marks met in the last kKeptLoads loads, in the order of their
  // keys (so the same marks give the same file).
  std::string Format() const;

  // Reads wrread.dat of the home directory; a missing, unreadable or foreign one gives no
  // marks, with no message.
  void Load(const dos::FileSystem& fs, const std::string& home);
  // Writes it through a temporary file and a rename, so a failure leaves the old file as it
  // was. Throws dos::IoError.
  void Save(const dos::FileSystem& fs, const std::string& home) const;

  // A load of the packet begins: the marks its walk renews are kept from this load on.
  void BeginLoad();
  // The walk met the message: its mark, if any, is renewed. Whether it is read.
  bool Renew(ReadKey key);
  // Starts fetching the place of a key from memory, for a Renew soon after: a walk renews a
  // hundred thousand keys in no order, and each one waits for memory otherwise.
  void Prefetch(ReadKey key) const {
    if (keys_.empty()) return;
    const std::size_t at = buckets_[Bucket(key)];
    __builtin_prefetch(keys_.data() + at);
    __builtin_prefetch(keys_.data() + at + 8);  // the cache line after, where a bucket runs on
    __builtin_prefetch(seen_.data() + at, 1);   // where Renew writes
  }
  bool IsRead(ReadKey key) const { return Find(key) != kNone; }
  // True when the mark changed.
  bool MarkRead(ReadKey key);
  bool MarkUnread(ReadKey key);
  // Marks all these read at once (a conference): one pass, where one MarkRead each moves
  // every mark after it. How many were not read.
  std::size_t MarkAllRead(std::span<const ReadKey> keys);

  std::size_t Count() const { return keys_.size(); }
  std::uint32_t LoadNumber() const { return load_; }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  // Takes the lines of a file as `next` gives them (false at the end); `size`: its bytes.
  bool TakeLines(const std::function<bool(std::string_view& line)>& next, std::uint64_t size);
  std::size_t Bucket(ReadKey key) const { return bits_ == 0 ? 0 : key >> (64 - bits_); }
  std::size_t Find(ReadKey key) const;
  // Sorts the marks by key (a repeated key once, met last as its latest says) and makes the
  // buckets again.
  void Order();
  void Index();

  // The marks sorted by key, and the load that last met each. Keys are digests, spread evenly
  // over their range, so the first `bits_` bits of a key name its bucket (about 8 marks) and
  // buckets_[b] is where bucket b begins: a lookup searches one bucket. Twelve bytes a mark,
  // and a file read in the order it was written fills them front to back.
  std::vector<ReadKey> keys_;
  std::vector<std::uint32_t> seen_;
  std::vector<std::uint32_t> buckets_ = {0, 0};
  unsigned bits_ = 0;
  std::uint32_t load_ = 0;
};

// The read marks of the loaded database's messages, by header offset, in the order the walk
// listed them (rising offsets), with the unread messages of each conference counted in step
// with every change. A mark set here is set in the ReadMarks too.
class LoadedMarks {
 public:
  void Clear();
  // The walk lists the message at `offset` (after every one added before).
  void Add(std::uint32_t offset, ReadKey key, std::uint16_t conference) {
    entries_.push_back({key, offset, conference, false});
  }
  // After the walk: every message added is given its mark (renewed in `marks`) and counted.
  // The marks are looked up all at once, each fetched from memory a few messages ahead.
  void Resolve(ReadMarks& marks);

  std::size_t Size() const { return entries_.size(); }
  // Whether the listed message at `offset` is read; false for an offset not listed.
  bool IsRead(std::uint32_t offset) const;
  // Its conference; none for an offset not listed.
  std::optional<std::uint16_t> ConferenceOf(std::uint32_t offset) const;
  // Mark the message at `offset` read or unread, and every listed message of the same key
  // with it. True when a mark changed.
  bool MarkRead(ReadMarks& marks, std::uint32_t offset) { return Mark(marks, offset, true); }
  bool MarkUnread(ReadMarks& marks, std::uint32_t offset) { return Mark(marks, offset, false); }
  // Marks every message of the conference read; how many were unread.
  long MarkConferenceRead(ReadMarks& marks, std::uint16_t conference);

  long Unread(std::uint16_t conference) const;
  long Unread() const { return unread_; }

  // The first unread message after the one at `after` (none: from the first), in the order of
  // the file and across conferences; from the start again when there is none after it (then
  // `wrapped`). With `inView`, only messages it holds for true count. None when every such
  // message is read.
  struct Found {
    std::uint32_t offset = 0;
    bool wrapped = false;
  };
  std::optional<Found> NextUnread(std::optional<std::uint32_t> after,
                                  const std::function<bool(std::uint32_t)>& inView = {}) const;

 private:
  struct Entry {
    ReadKey key;
    std::uint32_t offset;
    std::uint16_t conference;
    bool read;
  };
  Entry* Find(std::uint32_t offset);
  const Entry* Find(std::uint32_t offset) const;
  bool Mark(ReadMarks& marks, std::uint32_t offset, bool read);
  // Sets every listed message of this key read or unread; true when one changed.
  bool SetAll(ReadKey key, bool read);

  std::vector<Entry> entries_;
  std::map<std::uint16_t, long> unreadByConference_;
  long unread_ = 0;
};

}  // namespace wm
