// QWKE lines and kludge lines at the top of message texts, and those of a reply.
#include "packets/qwke.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "packets/qwk.h"
#include "platform/ui/controls.h"

namespace wm {

namespace {

constexpr char kTerminator = '\xE3';
constexpr std::size_t kHeaderField = 25;
// What QWKE readers take of a "To:" or "Subject:" line, and a sane bound for HEADERS.DAT's
// values (boards read lines of a kilobyte and more).
constexpr std::size_t kLongestQwkeValue = 71;
constexpr std::size_t kLongestHeadersValue = 255;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         ui::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// "Subject: text" gives "text" when the line is that key's.
bool QwkeValue(std::string_view line, std::string_view key, std::string_view& value) {
  // The key must match in case, and value is left alone when it does not.
  if (!line.starts_with(key)) return false;
  value = TrimBlanks(line.substr(key.size()));
  return true;
}

// The key and value of a kludge line: "@MSGID: x" and "\x01MSGID: x" give MSGID and x.
void KludgeParts(std::string_view line, std::string_view& key, std::string_view& value) {
  // Drops the "@" or 0x01, so the line must not be empty. With no colon, the whole rest becomes
  // the key and the value is empty.
  line.remove_prefix(1);
  std::size_t colon = line.find(':');
  key = line.substr(0, colon);
  value = colon == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(colon + 1));
}

// Only the start is compared, so a value with more after the name, such as "UTF-8 4", counts too.
bool NamesUtf8(std::string_view value) {
  return StartsNoCase(value, "UTF-8") || StartsNoCase(value, "UTF8");
}

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// "MSGID:" after the line's first byte: a capital, more capitals, digits or hyphens, a colon.
bool KeywordAndColon(std::string_view line) {
  if (line.size() < 3 || !IsCapital(line[1])) return false;
  for (std::size_t i = 2; i < line.size(); ++i) {
    char c = line[i];
    if (c == ':') return true;
    if (!(IsCapital(c) || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return false;
}

}  // namespace

bool IsKludgeLine(std::string_view line) {
  if (line.empty()) return false;
  if (line.starts_with("SEEN-BY:")) return true;
  if (line.front() == '@') return KeywordAndColon(line);
  if (line.front() != '\x01') return false;
  if (KeywordAndColon(line)) return line[2] != ':';  // "\x01R:" is red and a colon
  // The kludges whose keyword a blank ends; a colour code and a word in capitals
  // ("\x01WNEWS FLASH") is none.
  constexpr std::string_view kBlankKeys[] = {"INTL ", "FMPT ", "TOPT ", "FLAGS ", "Via "};
  return std::ranges::any_of(kBlankKeys,
                             [&](std::string_view key) { return line.substr(1).starts_with(key); });
}

// The views in the result point into text, which must outlive them.
TextTop ReadTextTop(std::string_view text, std::string_view headerTo, std::string_view headerFrom,
                    std::string_view headerSubject) {
  TextTop top;
  std::vector<std::size_t> qwke;
  // The value must go on from the header's cut field.
  auto fits = [](std::string_view value, std::string_view field) {
    // An empty field is a prefix of every value, so then any value that is not empty passes.
    field = TrimBlanks(field.substr(0, std::min(field.size(), kHeaderField)));
    return !value.empty() && StartsNoCase(value, field);
  };
  std::size_t at = 0, lines = 0;
  while (at < text.size()) {
    std::size_t end = text.find(kTerminator, at);
    if (end == std::string_view::npos) break;  // the filler: no line
    std::string_view line = text.substr(at, end - at);
    std::string_view value;
    // A line whose key matches but whose value does not fit falls through to the last branch and
    // ends the top, as ordinary text.
    if (QwkeValue(line, "To:", value) && fits(value, headerTo)) {
      // The first value wins, but a repeated line is still listed and so hidden.
      if (top.to.empty()) top.to = value;
      qwke.push_back(lines);
    } else if (QwkeValue(line, "From:", value) && fits(value, headerFrom)) {
      if (top.from.empty()) top.from = value;
      qwke.push_back(lines);
    } else if (QwkeValue(line, "Subject:", value) && fits(value, headerSubject)) {
      if (top.subject.empty()) top.subject = value;
      qwke.push_back(lines);
    } else if (IsKludgeLine(line)) {
      std::string_view key;
      KludgeParts(line, key, value);
      if (key == "MSGID" && top.id.empty())
        top.id = value;
      else if (key == "REPLY" && top.replyTo.empty())
        top.replyTo = value;
      else if ((key == "CHRS" || key == "CHARSET") && NamesUtf8(value))
        top.utf8 = true;
    } else {
      // An empty line ends the top either way, but is listed only after a QWKE line. With "To:
      // Bob", a kludge, then an empty line, qwkeLines is 0 and 2.
      if (line.empty() && !qwke.empty()) qwke.push_back(lines);  // closes the QWKE lines
      break;
    }
    // Kludge lines are counted too, so the listed numbers match positions in the text.
    ++lines;
    at = end + 1;
  }
  top.qwkeLines = std::move(qwke);
  return top;
}

std::size_t LongestFieldBoardReads(const BoardReads& reads) {
  return reads.headersDat  ? kLongestHeadersValue
         : reads.qwkeLines ? kLongestQwkeValue
                           : kHeaderField;
}

std::vector<std::string> ReplyTopLines(std::string_view replyTo, std::string_view longTo,
                                       std::string_view longSubject, bool qwkeLines) {
  std::vector<std::string> lines;
  bool qwke = false;
  if (qwkeLines && longTo.size() > kHeaderField) {
    lines.push_back("To: " + std::string(longTo));
    qwke = true;
  }
  if (qwkeLines && longSubject.size() > kHeaderField) {
    lines.push_back("Subject: " + std::string(longSubject));
    qwke = true;
  }
  if (!replyTo.empty()) lines.push_back("@REPLY: " + std::string(replyTo));
  if (qwke) lines.emplace_back();
  return lines;
}

namespace {

// "Key: value" and its CR LF, the value on one line.
void AppendHeadersLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append(": ");
  for (char c : value) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  out += "\r\n";
}

}  // namespace

std::string ReplyHeadersSection(const ReplySection& section) {
  char name[16];
  std::snprintf(name, sizeof name, "[%x]\r\n", section.offset);
  std::string out = name;
  AppendHeadersLine(out, "Utf8", section.utf8 ? "true" : "false");
  AppendHeadersLine(out, "Conference", std::to_string(section.conference));
  AppendHeadersLine(out, "To", section.to);
  AppendHeadersLine(out, "Subject", section.subject);
  if (!section.inReplyTo.empty()) AppendHeadersLine(out, "In-Reply-To", section.inReplyTo);
  out += "\r\n";
  return out;
}

}  // namespace wm
