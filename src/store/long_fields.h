#pragma once
// The long fields of the messages of a loaded database: To, From and Subject whole where the
// header cuts them at 25 characters, the message's id, the id it answers, and whether its
// text is UTF-8. They come from HEADERS.DAT (read once at load) and from the QWKE and
// kludge lines at the top of each text. The header blocks stay as they are: these fields
// live only here, in memory.
//
// Memory: one buffer holds every value kept, and each message that has any costs one small
// entry (20 bytes) beside the bytes of its values; messages without long fields cost nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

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
  std::size_t Count() const { return entries_.size(); }
  // The bytes the table holds (buffer and entries, as allocated).
  std::size_t MemoryBytes() const;

 private:
  enum Field { kTo, kFrom, kSubject, kId, kReplyTo, kFields };
  struct Entry {
    std::uint32_t offset = 0;
    std::uint32_t start = 0;  // of its values in the buffer, one after the other
    std::uint16_t length[kFields] = {};
    std::uint8_t flags = 0;
  };
  // kSupplied: the values lie in suppliedArena_ (a walk's, so views handed out by Take stay
  // good while it appends).
  static constexpr std::uint8_t kUtf8 = 1, kMet = 2, kSupplied = 4;

  LongFields View(const Entry& e) const;
  // Takes the sections of whole sections' bytes, without filing them yet.
  void AddSections(std::string_view bytes);
  // Appends an entry whose values are these, each cut as kMaxValue says.
  static void Push(std::vector<Entry>& into, std::string& arena, std::uint32_t offset,
                   const std::string_view (&values)[kFields], std::uint8_t flags);
  // Sorts by offset (keeping the order of equal ones), merges entries of one offset (the
  // first value of each field counts) and rebuilds the buffer to fit; `metOnly` drops
  // entries no message met.
  void Compact(bool metOnly);

  std::string arena_;
  std::vector<Entry> entries_;
  std::vector<Entry> supplied_;  // during a walk
  std::string suppliedArena_;
  std::size_t taken_ = 0;  // the entry after the one Take found last
};

}  // namespace wm
