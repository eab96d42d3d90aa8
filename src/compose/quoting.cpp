// Quoting the message shown and the closing block of a reply.
#include "compose/quoting.h"

#include <algorithm>

#include "packets/qwk.h"
#include "packets/qwke.h"

namespace wm {

QuotePlan PlanQuote(const ui::EditControl& edit) {
  QuotePlan plan;
  plan.start = std::min(edit.SelectionStart(), edit.SelectionEnd());
  plan.end = std::max(edit.SelectionStart(), edit.SelectionEnd());
  if (plan.start != plan.end) return plan;
  const int lines = edit.LineCount();
  plan.askWholeMessage = lines > kQuoteWholeAskAbove;
  // The whole text: up to the empty line after the last line break when the display put
  // the message there, and the last line too when the box does not end with a break.
  plan.start = 0;
  plan.end = edit.Length();
  return plan;
}

std::string AuthorInitials(std::string_view from) {
  std::string initials;
  if (from.empty()) return initials;
  initials += from.front();
  std::size_t blank = from.find(' ');
  if (blank != std::string_view::npos && blank + 1 < from.size()) initials += from[blank + 1];
  return initials;
}

std::string PrefixQuotedLine(std::string_view initials, std::string_view line) {
  std::string out;
  out.reserve(std::min(kMaxQuotedLine, initials.size() + 2 + line.size()));
  out.append(initials).append("> ").append(line);
  if (out.size() > kMaxQuotedLine) out.resize(kMaxQuotedLine);
  return out;
}

std::string QuotedReplyText(std::string_view quoted, std::string_view initials) {
  std::string out;
  out.reserve(quoted.size() + quoted.size() / 8 + 16);
  // Every line of the quoted text, the empty one after a final line break included, gets
  // the prefix; the two lines that "\r\n\r\n" adds do not.
  std::size_t start = 0;
  for (;;) {
    std::size_t end = quoted.find("\r\n", start);
    out += PrefixQuotedLine(initials, quoted.substr(start, end - start));
    if (end == std::string_view::npos) break;
    out += "\r\n";
    start = end + 2;
  }
  out += "\r\n\r\n";
  return out;
}

void AddressReplyToAuthor(CurrentHeaderRecord& header, std::string_view userName,
                          std::string_view answeredNumber) {
  header.to.set(header.from.view());
  header.from.set(userName);
  std::string_view number = answeredNumber.substr(0, answeredNumber.find('\0'));
  number = TrimRightView(number);
  header.reference.set(number == " " ? std::string_view() : number);
}

void AddressNewMessage(CurrentHeaderRecord& header, std::string_view userName) {
  header.to.set(kNewMessageAddressee);
  header.from.set(userName);
  header.reference.set({});
}

std::string TaglineLine(std::string_view tagline) {
  std::string line = " \xFE WR 1.10  \xFE ";
  line.append(tagline.substr(0, kMaxQuotedLine - line.size()));
  return line;
}

std::string ClosingBlock(std::string_view tagline) {
  return "\r\n---\r\n" + TaglineLine(tagline);
}

void AppendTearline(ui::EditControl& edit, std::string_view tagline) {
  edit.AppendText(ClosingBlock(tagline));
}

namespace {

// Calls `line(text, lineEnd)` for each line of the text: its characters and its "\r\n" (empty
// after a last line without one).
template <typename Line>
void ForEachLine(std::string_view text, Line&& line) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    const std::size_t next = std::min(end + 2, text.size());
    line(text.substr(at, end - at), text.substr(end, next - end));
    at = next;
  }
}

}  // namespace

std::string WithoutKludgeLines(std::string_view quoted) {
  std::string out;
  out.reserve(quoted.size());
  ForEachLine(quoted, [&](std::string_view text, std::string_view lineEnd) {
    if (!IsKludgeLine(text)) out.append(text).append(lineEnd);
  });
  return out;
}

std::string WithoutCodesQuoted(std::string_view quoted, const ColorCodes& codes) {
  std::string out;
  out.reserve(quoted.size());
  // Line by line: a code's digits never take a line break.
  ForEachLine(quoted, [&](std::string_view text, std::string_view lineEnd) {
    out.append(WithoutColorCodes(text, codes)).append(lineEnd);
  });
  return out;
}

}  // namespace wm
