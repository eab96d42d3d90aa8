/*
 * Turns small descriptions into the exact bytes of a packet's files. MessageBytes lays out one
 * header and its text blocks; MessageFile joins them behind block 0, and HeaderOffsets walks the
 * same sizes so that HeadersDat can name each message by its place. Blocks are 128 bytes
 * throughout, so a change to a header field's width moves everything after it.
 */
#include "support/packet_builder.h"

#include <cstdio>

namespace wm::testing {

namespace {

// Cuts a longer text and pads a shorter one, so the columns stay fixed.
std::string Field(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string MessageBytes(const TestMessage& m) {
  std::string text;
  for (const auto& line : m.lines) text += line + '\xE3';
  // The header counts as a block: 129 bytes of text give 1 + 1 + 1 = 3.
  std::size_t blocks = 1 + text.size() / 128 + (text.size() % 128 ? 1 : 0);
  if (text.size() % 128) text.append(128 - text.size() % 128, ' ');
  std::string h;
  h += m.status;
  h += Field(m.number, 7);
  h += Field(m.date, 8);
  h += Field(m.time, 5);
  h += Field(m.to, 25);
  h += Field(m.from, 25);
  h += Field(m.subject, 25);
  h += Field(m.password, 12);
  h += Field(m.reference, 8);
  h += Field(m.blocksField ? *m.blocksField : std::to_string(blocks), 6);
  h += '\xE1';
  // Low byte first: conference 300 is written as 2C 01.
  h += static_cast<char>(m.conference & 0xFF);
  h += static_cast<char>((m.conference >> 8) & 0xFF);
  h += std::string(2, '\0');
  h += ' ';
  return h + text;
}

std::string MessageFile(const std::vector<TestMessage>& messages, const std::string& block0) {
  std::string out = Field(block0, 128);
  for (const auto& m : messages) out += MessageBytes(m);
  return out;
}

std::string ControlDat(const TestControl& c) {
  const std::string& e = c.lineEnd;
  // The last number is the conference count less one: one conference gives "0".
  std::string out = c.bbsName + e + c.location + e + c.phone + e + c.sysop + e + c.packetId + e +
                    c.creation + e + c.userName + e + "" + e + "0" + e + c.messages + e +
                    std::to_string(static_cast<int>(c.conferences.size()) - 1) + e;
  for (const auto& [number, name] : c.conferences) out += number + e + name + e;
  out += "WELCOME" + e + "NEWS" + e + "GOODBYE" + e;
  return out;
}

std::vector<std::uint32_t> HeaderOffsets(const std::vector<TestMessage>& messages) {
  std::vector<std::uint32_t> out;
  std::uint32_t at = 128;
  for (const TestMessage& m : messages) {
    out.push_back(at);
    at += static_cast<std::uint32_t>(MessageBytes(m).size());
  }
  return out;
}

std::string HeadersDat(const std::vector<TestMessage>& messages,
                       const std::vector<TestHeadersSection>& sections,
                       const std::string& lineEnd) {
  std::vector<std::uint32_t> offsets = HeaderOffsets(messages);
  std::string out;
  for (const TestHeadersSection& s : sections) {
    // A raw offset wins; otherwise at() throws for an index outside the messages.
    std::uint32_t offset = s.offset ? *s.offset : offsets.at(static_cast<std::size_t>(s.message));
    char name[16];
    // Lower-case hex without padding: offset 128 gives [80].
    std::snprintf(name, sizeof name, "[%x]", offset);
    out += name + lineEnd;
    for (const std::string& line : s.lines) out += line + lineEnd;
    out += lineEnd;
  }
  return out;
}

}  // namespace wm::testing
