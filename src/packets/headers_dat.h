#pragma once
// HEADERS.DAT, the file some boards add beside MESSAGES.DAT: one section per message, named
// by the hexadecimal offset of the message's header block in MESSAGES.DAT ("[80]" is the
// first message), holding lines such as "Subject: ..." or "Utf8 = true".
//
// The reader is tolerant: keys it does not know are handed on like the others, a key may
// repeat, a line that begins with a blank or a tab continues the value above it, lines end in
// CR LF, LF or a lone CR, sections may come in any order or twice, and lines that fit no
// form (binary bytes, a section name that is no number) are stepped over. Nothing it meets
// is an error.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wm {

struct HeadersField {
  std::string_view key;    // blanks around it cut
  std::string_view value;  // blanks around it cut; spans its continuation lines, if any
  bool continued = false;  // the value runs on over continuation lines: see UnfoldValue
};

// Calls `section` for every section whose name is a hexadecimal offset below 4 GiB, with
// its fields in file order. The fields point into `bytes`. With `initials` given, only keys
// that begin with one of those letters (without regard to case) are handed on, and the other
// lines are stepped over unread: "TFS" for To, From and Subject.
void ForEachHeadersSection(
    std::string_view bytes,
    const std::function<void(std::uint32_t offset, std::span<const HeadersField> fields)>& section,
    std::string_view initials = {});

// The same reading for files whose sections carry other names (VOTING.DAT's "[poll:<id>]"):
// `section` is called for every "[name]" line, whatever the name, with the name (blanks
// around it cut) and its fields in file order, and every key is handed on.
void ForEachNamedSection(std::string_view bytes,
                         const std::function<void(std::string_view name,
                                                  std::span<const HeadersField> fields)>& section);

// The file again with each section named by the new offset `renumber` gives its old one,
// and the sections it gives none left out (with their lines); every other byte as it was.
// After a message is removed from MESSAGES.DAT the messages after it move up, and their
// sections must move with them. With `pairs`, the section right after an offset section
// left out is left out too (VOTING.DAT says what a record is in the section after its
// offset's).
std::string RenumberHeadersDat(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber,
    bool pairs = false);
// The same, read piece by piece (`read` fills up to n bytes, 0 at the end) and handed on in
// pieces to `write`, so a big file costs a few pieces of memory, not two copies of itself.
void RenumberHeadersDat(
    const std::function<std::size_t(char* out, std::size_t n)>& read,
    const std::function<void(std::string_view bytes)>& write,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber,
    std::size_t pieceBytes = std::size_t{1} << 22);

// The offset a section name gives: "80" gives 0x80; anything but 1 to 8 hexadecimal digits
// (blanks around them aside) gives none.
std::optional<std::uint32_t> OffsetOfSectionName(std::string_view name);

// A value's continuation lines joined with one blank each: "Re: a long\r\n  subject" gives
// "Re: a long subject". A value that was not continued comes back as it is.
std::string UnfoldValue(const HeadersField& field);

// The key names the field, without regard to case ("subject" is "Subject"). Inline, and by
// the length first: a reader tries each key it meets against several names.
inline bool IsKey(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto fold = [](char c) {
      return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    if (fold(key[i]) != fold(name[i])) return false;
  }
  return true;
}

// The value of a yes-or-no key: "true", "yes", "on" and "1" are yes, without regard to case;
// anything else (false, a typo, nothing) is no.
bool TrueValue(std::string_view value);

}  // namespace wm
