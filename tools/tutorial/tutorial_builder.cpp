/*
 * Turns the tutorial's source text into the bytes of a folder file in two steps. ParseSource reads
 * it line by line, resolves escapes through Unescape and stops at the first error. BuildFolder
 * then lays out the title block and each message's header and padded text. TextOf serves both, so
 * the size checked in parsing is that of the text as joined for writing.
 */
#include "tutorial_builder.h"

#include "packets/qwk.h"

namespace wm::tutorial {

namespace {

constexpr std::size_t kSubjectWidth = 25;
constexpr std::size_t kTitleWidth = 128;
constexpr std::size_t kLongestLine = 255;  // what the colour view reads of a line
constexpr long kMostBlocks = 150;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The line with its escapes resolved; false with a reason when one is not sound.
bool Unescape(std::string_view in, std::string& out, std::string& why) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    // A backslash that ends the line yields a zero here and falls through to the unknown escape
    // error.
    char next = i + 1 < in.size() ? in[i + 1] : '\0';
    if (next == 'e') {
      out += '\x1b';
      ++i;
    } else if (next == '\\') {
      out += '\\';
      ++i;
    } else if (next == 'x' && i + 3 < in.size() && HexValue(in[i + 2]) >= 0 &&
               HexValue(in[i + 3]) >= 0) {
      char byte = static_cast<char>(HexValue(in[i + 2]) * 16 + HexValue(in[i + 3]));
      // TextOf marks line ends with TextTerminator, so an escape producing that byte would split
      // the line in the folder.
      if (byte == '\0' || byte == TextTerminator) {
        why = "a zero byte or a line end cannot stand inside a line";
        return false;
      }
      out += byte;
      i += 3;
    } else {
      why = R"(unknown escape (use \e, \\ or \xHH))";
      return false;
    }
  }
  return true;
}

std::string TextOf(const Message& m) {
  std::string text;
  for (const auto& line : m.lines) text.append(line).append(1, TextTerminator);
  return text;
}

}  // namespace

ParseResult ParseSource(std::string_view text) {
  ParseResult result;
  // The returned result still carries whatever was parsed so far, so callers must check error
  // before using source.
  auto fail = [&](std::size_t lineNumber, const std::string& why) {
    result.error = "line " + std::to_string(lineNumber) + ": " + why;
    return result;
  };
  Source& source = result.source;
  std::size_t lineNumber = 0;
  std::string resolved, why;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos case, a last line lacking a newline would remove npos + 1, which wraps to
    // 0, and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);

    // Tested before escapes are resolved, so a message line can show this prefix by starting with
    // \x3D== instead.
    if (line.starts_with("=== ")) {
      std::string_view subject = line.substr(4);
      if (subject.empty() || subject.size() > kSubjectWidth)
        return fail(lineNumber, "a subject has 1 to 25 characters");
      source.messages.push_back({std::string(subject), {}});
      continue;
    }
    if (source.messages.empty()) {
      if (line.empty() || line.starts_with('#')) continue;
      if (line.starts_with("Title: ")) {
        source.title = std::string(line.substr(7));
        if (source.title.size() > kTitleWidth)
          return fail(lineNumber, "the title has at most 128 characters");
        continue;
      }
      return fail(lineNumber, "expected a comment, the title or \"=== Subject\"");
    }
    if (!Unescape(line, resolved, why)) return fail(lineNumber, why);
    // Measured after unescaping: \xE1 counts as one character, not four.
    if (resolved.size() > kLongestLine)
      return fail(lineNumber, "a line has at most 255 characters");
    source.messages.back().lines.push_back(resolved);
    // Checked after each added line so that the error names the line that went over; blank lines
    // trimmed later still count here.
    if (BlockCountForText(TextOf(source.messages.back()).size()) > kMostBlocks)
      return fail(lineNumber, "a message has at most 149 text blocks");
  }
  if (source.title.empty()) return fail(lineNumber, "no \"Title: \" line");
  if (source.messages.empty()) return fail(lineNumber, "no message");
  for (auto& m : source.messages) {
    while (!m.lines.empty() && m.lines.back().empty()) m.lines.pop_back();
    if (m.lines.empty()) return fail(lineNumber, "the message \"" + m.subject + "\" is empty");
  }
  return result;
}

std::string BuildFolder(const Source& source) {
  std::string out = source.title.substr(0, kTitleWidth);
  out.resize(kBlockSize, ' ');
  int number = 0;
  for (const auto& m : source.messages) {
    ++number;
    std::string text = TextOf(m);
    MessageHeader h;
    h.status = " ";
    h.number = std::to_string(number);
    h.date = "06-01-94";
    h.time = "12:00";
    h.to = "ALL";
    h.from = "Wrenmail";
    h.subject = m.subject;
    h.blocks = std::to_string(BlockCountForText(text.size()));
    h.active = "\xE1";
    h.conference = 0;
    // Low byte first: message 300 gives 0x2C, 0x01.
    h.logicalNumber = {static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)};
    h.netTag = " ";
    out += h.Write();
    out += text;
    // With 128-byte blocks, 300 bytes of text leave 44 in the last one and get 84 blanks; an exact
    // multiple gets none, so the next header starts on a block boundary.
    if (text.size() % kBlockSize) out.append(kBlockSize - text.size() % kBlockSize, ' ');
  }
  return out;
}

}  // namespace wm::tutorial
