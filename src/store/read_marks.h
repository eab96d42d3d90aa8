#pragma once
// Which messages the user has read, kept across runs in a file of our own in the home
// directory (wrread.dat), so no file a board or another reader reads is changed.
//
// A message is known by a key made of the board's identifier and the message's id (the
// Message-ID HEADERS.DAT gives it, or its @MSGID line) or, where it has none, its conference
// and the board's message number from its header. Neither is where the message stands in
// the file, so a mark follows its message through a sort or a pack, and is found again in
// another copy of the packet. The key is a 64-bit digest of those texts (XXH3): with a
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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wm {

namespace dos {
class FileSystem;
}

using ReadKey = std::uint64_t;

// The key of a message of board `bbsid`: by `messageId` where it is not empty, else by
// `conference` and `number` (the header's message number; blanks around it do not count).
ReadKey MakeReadKey(std::string_view bbsid, std::string_view messageId, std::uint16_t conference,
                    std::string_view number);

// The same for the message whose header block this is (its conference bytes and Number
// field), with the id the walk found for it (LongFields::id), for the walk to call.
ReadKey ReadKeyOfHeader(std::string_view bbsid, const std::uint8_t* header,
                        std::string_view messageId);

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
  bool IsRead(ReadKey key) const { return marks_.find(key) != marks_.end(); }
  // True when the mark changed.
  bool MarkRead(ReadKey key);
  bool MarkUnread(ReadKey key);

  std::size_t Count() const { return marks_.size(); }
  std::uint32_t LoadNumber() const { return load_; }

 private:
  std::unordered_map<ReadKey, std::uint32_t> marks_;  // the load that last met each mark
  std::uint32_t load_ = 0;
};

// The read marks of the loaded database's messages, by header offset, in the order the walk
// listed them (rising offsets), with the unread messages of each conference counted in step
// with every change. A mark set here is set in the ReadMarks too.
class LoadedMarks {
 public:
  void Clear();
  // The walk lists the message at `offset` (after every one added before): its mark is
  // renewed; whether it is read.
  bool Add(ReadMarks& marks, std::uint32_t offset, ReadKey key, std::uint16_t conference);

  std::size_t Size() const { return entries_.size(); }
  // Whether the listed message at `offset` is read; false for an offset not listed.
  bool IsRead(std::uint32_t offset) const;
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
