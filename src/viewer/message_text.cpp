/*
 * Turns stored message text and board text files into lines, and lines into the edit box's CR LF
 * text and back. Display::PrepareText splits a message here and fills the box through EditBoxText;
 * the colour view later reads its lines back with SplitEditBoxText. The functions keep no state:
 * what a split finds besides lines travels in MessageLines.
 */
#include "viewer/message_text.h"

#include "packets/qwk.h"

namespace wm {

namespace {

bool IsFiller(char c) {
  return c == ' ' || c == '\0';
}

void AddLine(MessageLines& out, std::string_view bytes) {
  std::string line(bytes);
  for (char& c : line) {
    if (c == '\0') {
      c = ' ';
      out.warnZeroByte = true;
    }
  }
  // A line with both kinds counts as @ codes only, yet different lines can set both flags.
  if (ContainsAtCode(line))
    out.hasAtCodes = true;
  else if (ContainsAnsiCode(line))
    out.hasAnsiCodes = true;
  out.lines.push_back(std::move(line));
}

}  // namespace

bool ContainsAtCode(std::string_view line) {
  return line.find("@X") != std::string_view::npos;
}

bool ContainsAnsiCode(std::string_view line) {
  return line.find("\x1b[") != std::string_view::npos;
}

namespace {

// Past the end counts as no continuation, so a terminator closing the text still ends its line.
bool Continuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Where the line that begins at `from` ends in a UTF-8 text; npos for none.
std::size_t Utf8LineEnd(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '\n') return at;
    // Followed by two continuation bytes, the terminator's byte is the lead of a three-byte
    // character and must not split it.
    if (text[at] == TextTerminator && !(Continuation(text, at + 1) && Continuation(text, at + 2)))
      return at;
  }
  return std::string_view::npos;
}

}  // namespace

MessageLines SplitMessageText(std::string_view text, bool utf8) {
  MessageLines out;
  std::size_t start = 0;
  auto next = [&](std::size_t from) {
    return utf8 ? Utf8LineEnd(text, from) : text.find(TextTerminator, from);
  };
  for (std::size_t end = next(0); end != std::string_view::npos; end = next(start)) {
    std::string_view line = text.substr(start, end - start);
    if (utf8 && text[end] == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    AddLine(out, line);
    start = end + 1;
  }
  // Padding goes before AddLine sees it, so zero bytes there raise no warning; a tail of padding
  // alone adds no line.
  std::string_view tail = text.substr(start);
  while (!tail.empty() && IsFiller(tail.back())) tail.remove_suffix(1);
  if (!tail.empty()) AddLine(out, tail);
  return out;
}

std::vector<std::string> SplitTextFile(std::string_view bytes) {
  constexpr std::size_t kLineLimit = 255;
  std::vector<std::string> out;
  bytes = bytes.substr(0, bytes.find('\x1A'));
  if (bytes.empty()) return {std::string()};
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    // Bytes past the limit are dropped, not carried to another line.
    out.emplace_back(line.substr(0, kLineLimit));
    if (end == std::string_view::npos) break;
    // CR LF is one break: "a\r\n\r\nb" gives "a", "" and "b".
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

std::string EditBoxText(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  // The last line is ended too, so trailing empty lines survive SplitEditBoxText.
  for (const auto& l : lines) out.append(l).append("\r\n");
  return out;
}

std::vector<std::string> SplitEditBoxText(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string_view::npos;
       end = text.find("\r\n", start)) {
    out.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

}  // namespace wm
