// The QWK header block and the names formed from the board's identifier.
#include "packets/qwk.h"

#include <algorithm>
#include <cstring>

namespace wm {

namespace {

std::string Take(const std::uint8_t* block, header::Field f) {
  return std::string(reinterpret_cast<const char*>(block) + f.offset, f.width);
}

void Put(std::string& out, header::Field f, std::string_view text) {
  std::size_t n = std::min(text.size(), f.width);
  out.replace(f.offset, n, text.substr(0, n));
}

bool UnsafeInName(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

}  // namespace

MessageHeader MessageHeader::Read(const std::uint8_t* block) {
  MessageHeader h;
  h.Status = Take(block, header::Status);
  h.Number = Take(block, header::Number);
  h.Date = Take(block, header::Date);
  h.Time = Take(block, header::Time);
  h.To = Take(block, header::To);
  h.From = Take(block, header::From);
  h.Subject = Take(block, header::Subject);
  h.Password = Take(block, header::Password);
  h.Reference = Take(block, header::Reference);
  h.Blocks = Take(block, header::Blocks);
  h.Active = Take(block, header::Active);
  // Low byte first.
  h.Conference = static_cast<std::uint16_t>(block[header::Conference.offset] |
                                            block[header::Conference.offset + 1] << 8);
  h.LogicalNumber = Take(block, header::LogicalNumber);
  h.NetTag = Take(block, header::NetTag);
  return h;
}

std::string MessageHeader::Write() const {
  std::string out(kBlockSize, ' ');
  Put(out, header::Status, Status);
  Put(out, header::Number, Number);
  Put(out, header::Date, Date);
  Put(out, header::Time, Time);
  Put(out, header::To, To);
  Put(out, header::From, From);
  Put(out, header::Subject, Subject);
  Put(out, header::Password, Password);
  Put(out, header::Reference, Reference);
  Put(out, header::Blocks, Blocks);
  Put(out, header::Active, Active);
  out[header::Conference.offset] = static_cast<char>(Conference & 0xFF);
  out[header::Conference.offset + 1] = static_cast<char>(Conference >> 8);
  Put(out, header::LogicalNumber, LogicalNumber);
  Put(out, header::NetTag, NetTag);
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
    bool besideDot = (i > 0 && name[i - 1] == '.') || name[i + 1] == '.';
    auto c = static_cast<unsigned char>(name[i]);
    if (UnsafeInName(c) || (c == '.' && besideDot)) out[i] = '_';
  }
  return out;
}

}  // namespace wm
