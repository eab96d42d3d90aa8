#pragma once
// The long fields of the messages of a loaded database: To, From and Subject whole where the
// header cuts them at 25 characters, the message's id, the id it answers, and whether its
// text is UTF-8. They come from HEADERS.DAT (read once at load) and from the QWKE and
// kludge lines at the top of each text. The header blocks stay as they are: these fields
// live only here, in memory.
//
// Memory: one buffer holds every value kept, and each message that has any costs one small
// entry (12 bytes) beside the bytes of its values; messages without long fields cost nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

namespace dos {
class FileSystem;
}
struct ScannedMessage;

struct LongFields {
  std::string_view to, from, subject, id, replyTo;
  bool utf8 = false;
};

class LongFieldsTable {
 public:
  // A value is kept to this many bytes (never cutting a UTF-8 character), and up to its
  // first zero byte: a damaged file cannot make one message cost megabytes.
  static constexpr std::size_t kMaxValue = 512;

  void Clear();
  // Takes the sections of a HEADERS.DAT. The first value of a key counts; a section that
  // comes twice adds only the fields the first lacked. "From" wins over "Sender".
  void ReadHeadersDat(std::string_view bytes);
  // The same, read piece by piece (`read` fills up to n bytes, 0 at the end): a big file then
  // costs a small buffer, not a copy of itself in memory. `size`, where known, is the file's.
  void ReadHeadersDat(const std::function<std::size_t(char* out, std::size_t n)>& read,
                      std::uint64_t size = 0);
  // The same from a file of `size` bytes read at any place (`readAt` fills up to n bytes from
  // `at`, fewer only at the end, and may be called from several threads at once). A big file
  // is read in parts at the same time, a thread a part, each part from a line that begins a
  // section to the next part's: what is filed is the same as from one read of the whole.
  // A part is at least `partBytes` (a board's usual file of a megabyte or two is read on
  // this thread alone, as a thread would cost more than it saves), and there are at most
  // sixteen, one a processor.
  void ReadHeadersDatAt(
      const std::function<std::size_t(std::uint64_t at, char* out, std::size_t n)>& readAt,
      std::uint64_t size, std::uint64_t partBytes = std::uint64_t{4} << 20);
  // The fields HEADERS.DAT gave the message at this header offset (none: all empty), and
  // marks them as met by a message.
  LongFields Take(std::uint32_t headerOffset);
  // The message's own fields, from the top of its text: they fill what HEADERS.DAT lacks.
  // Offsets come in rising order, as a walk meets them.
  void Supply(std::uint32_t headerOffset, const LongFields& fields);
  // After the walk: drops the sections no message had and files the supplied fields, so
  // Find answers for every message.
  void Finish();

  // The fields of the message at this header offset; all empty when it has none.
  LongFields Find(std::uint32_t headerOffset) const;
  std::size_t Count() const { return file_.entries.size(); }
  // The bytes the table holds (buffer and entries, as allocated).
  std::size_t MemoryBytes() const;

 private:
  enum Field { kTo, kFrom, kSubject, kId, kReplyTo, kFields };
  // The values of an entry follow those of the entry before it in the buffer, so an entry
  // holds no place of its own: the place of every kStep-th entry is kept apart, the others'
  // are summed from there. The lengths (at most kMaxValue, 10 bits each) and the flags share
  // 64 bits, held as two halves so that an entry is 12 bytes.
  static constexpr std::size_t kStep = 32;
  struct Entry {
    std::uint32_t offset = 0;
    std::uint32_t low = 0, high = 0;
    std::uint64_t Bits() const { return low | (std::uint64_t{high} << 32); }
    std::size_t Length(int f) const { return (Bits() >> (10 * f)) & 0x3FF; }
    std::size_t Total() const {
      const std::uint64_t b = Bits();
      return (b & 0x3FF) + ((b >> 10) & 0x3FF) + ((b >> 20) & 0x3FF) + ((b >> 30) & 0x3FF) +
             ((b >> 40) & 0x3FF);
    }
    std::uint8_t Flags() const { return static_cast<std::uint8_t>(high >> 18); }
    void AddFlags(std::uint8_t flags) { high |= std::uint32_t{flags} << 18; }
  };
  static_assert(kMaxValue < 1024, "a length is 10 bits");
  static constexpr std::uint8_t kUtf8 = 1, kMet = 2;
  // Entries with their values' buffer and the places of every kStep-th: the file's, and the
  // ones a walk supplies (kept apart, so views handed out by Take stay good while it appends).
  struct Entries {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> starts;
    std::string arena;
    std::size_t Start(std::size_t i) const;
    LongFields View(std::size_t i, std::size_t start) const;
    // Appends an entry whose values are these, each cut as kMaxValue says.
    void Push(std::uint32_t offset, const std::string_view (&values)[kFields], std::uint8_t flags);
    // Appends the entries of another, in their order, with their values.
    void Append(const Entries& more);
    void Clear();
    std::size_t MemoryBytes() const;
  };

  // Takes the sections of whole sections' bytes into `into`, without filing them yet.
  static void AddSections(std::string_view bytes, Entries& into);
  // Takes the sections of bytes read piece by piece into `into` (`size`: the bytes to come,
  // where known), without filing them yet.
  static void ReadPieces(const std::function<std::size_t(char* out, std::size_t n)>& read,
                         std::uint64_t size, Entries& into);
  // Sorts by offset (the file's entries before the supplied ones, keeping the order of equal
  // ones), merges entries of one offset (the first value of each field counts) and rebuilds
  // the buffer to fit; `metOnly` drops entries no message met.
  void Compact(bool metOnly);

  Entries file_;
  Entries supplied_;            // during a walk
  std::size_t taken_ = 0;       // the entry after the one Take found last
  std::size_t takenStart_ = 0;  // and the place of its values
};

// A message's long fields as a walk meets it (its text read): HEADERS.DAT's, taken from the
// table, and where the file gives none, those the QWKE and kludge lines at the top of its text
// give. `own` is what the text alone gave, for Supply.
struct WalkedFields {
  LongFields fields, own;
};
WalkedFields TakeWalkedFields(LongFieldsTable& table, const ScannedMessage& m);

// The From, To and Subject the lists show of a message: the long forms where it has them,
// else its header's fields (up to a zero byte).
struct ListedFields {
  std::string_view from, to, subject;
};
ListedFields ListedFieldsOf(const std::uint8_t* header, const LongFields& fields);

// Empties the table and reads the HEADERS.DAT of this directory into it. A missing, damaged
// or unreadable one leaves the table empty, with no message: the messages still load.
void ReadHeadersDatIn(const dos::FileSystem& fs, const std::string& directory,
                      LongFieldsTable& table);

}  // namespace wm
