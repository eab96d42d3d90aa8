// The QWK header block and the names formed from the board's identifier.
#include "packets/qwk.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace wm {

namespace {

// Overwrites in place, so the block keeps its length: text longer than the field is cut, and
// shorter text leaves the bytes already there standing after it.
void Put(std::string& out, header::Field f, std::string_view text) {
  std::size_t n = std::min(text.size(), f.width);
  out.replace(f.offset, n, text.substr(0, n));
}

// The parameter is unsigned so that bytes from 0x80 up are not taken for control characters. The
// test below 0x20 also settles a zero byte before strchr, which would match it against the set's
// own terminator.
bool UnsafeInName(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

}  // namespace

// The view points into the block, so it is valid only as long as those bytes are.
std::string_view HeaderField(const std::uint8_t* block, header::Field f) {
  return {reinterpret_cast<const char*>(block) + f.offset, f.width};
}

std::string_view HeaderFieldText(const std::uint8_t* block, header::Field f) {
  std::string_view field = HeaderField(block, f);
  return field.substr(0, field.find('\0'));
}

// The bytes are unsigned, so neither spreads a sign bit into the other: 0x34 then 0x12 gives
// 0x1234.
std::uint16_t HeaderConference(const std::uint8_t* block) {
  return static_cast<std::uint16_t>(block[header::Conference.offset] |
                                    block[header::Conference.offset + 1] << 8);
}

MessageHeader MessageHeader::Read(const std::uint8_t* block) {
  auto take = [block](header::Field f) { return std::string(HeaderField(block, f)); };
  MessageHeader h;
  h.status = take(header::Status);
  h.number = take(header::Number);
  h.date = take(header::Date);
  h.time = take(header::Time);
  h.to = take(header::To);
  h.from = take(header::From);
  h.subject = take(header::Subject);
  h.password = take(header::Password);
  h.reference = take(header::Reference);
  h.blocks = take(header::Blocks);
  h.active = take(header::Active);
  h.conference = HeaderConference(block);
  h.logicalNumber = take(header::LogicalNumber);
  h.netTag = take(header::NetTag);
  return h;
}

std::string MessageHeader::Write() const {
  // Starting from blanks is what fills short fields, since Put adds no padding. The conference
  // number is binary and is stored byte by byte instead.
  std::string out(kBlockSize, ' ');
  Put(out, header::Status, status);
  Put(out, header::Number, number);
  Put(out, header::Date, date);
  Put(out, header::Time, time);
  Put(out, header::To, to);
  Put(out, header::From, from);
  Put(out, header::Subject, subject);
  Put(out, header::Password, password);
  Put(out, header::Reference, reference);
  Put(out, header::Blocks, blocks);
  Put(out, header::Active, active);
  out[header::Conference.offset] = static_cast<char>(conference & 0xFF);
  out[header::Conference.offset + 1] = static_cast<char>(conference >> 8);
  Put(out, header::LogicalNumber, logicalNumber);
  Put(out, header::NetTag, netTag);
  return out;
}

std::string BBSID(std::string_view packetId) {
  auto comma = packetId.find(',');
  return std::string(comma == std::string_view::npos ? packetId : packetId.substr(comma + 1));
}

std::string BoardFileName(std::string_view bbsid, std::string_view extension) {
  std::string name = std::string(bbsid) + std::string(extension);
  std::string out = name;
  for (std::size_t i = 0; i < bbsid.size(); ++i) {
    // Neighbours are looked up in name, not in out, so replacing one dot does not hide it from the
    // next: "A..B" gives "A__B". At the last character, name[i + 1] is the extension's first, so
    // "AB." with ".MSG" gives "AB_.MSG".
    bool besideDot = (i > 0 && name[i - 1] == '.') || name[i + 1] == '.';
    auto c = static_cast<unsigned char>(name[i]);
    if (UnsafeInName(c) || (c == '.' && besideDot)) out[i] = '_';
  }
  return out;
}

int BlockCount(std::string_view blocksField) {
  std::string_view field = blocksField.substr(0, header::Blocks.width);
  // ParseDecimal refuses trailing blanks, so "12    " fails until it is cut to "12". A negative
  // count is returned as it stands; MessageFitsFile refuses it.
  for (std::size_t n = field.size(); n > 0; --n) {
    long value = 0;
    if (ParseDecimal(field.substr(0, n), value)) return static_cast<int>(value);  // 6 digits
  }
  return 0;
}

std::string_view TrimRightView(std::string_view text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string TrimRight(std::string_view text) {
  return std::string(TrimRightView(text));
}

bool ParseDecimal(std::string_view text, long& value) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  // Checked after one sign is removed, so a lone "-" and "--5" both fail; from_chars alone would
  // accept the second minus.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number too large for long ends here, and value keeps what the caller had in it, as on every
  // failure.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace wm
