// Quoting the message shown and the closing block of a reply.
#include "compose/quoting.h"

#include <algorithm>

#include "packets/qwk.h"
#include "packets/qwke.h"
#include "platform/ui/cp437.h"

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

std::string AuthorInitials(std::string_view from, bool utf8) {
  auto character = [&](std::size_t at) {
    if (!utf8) return from.substr(at, 1);
    const std::size_t n = static_cast<std::size_t>(std::max(1, ui::DecodeUtf8(from, at).length));
    return from.substr(at, n);
  };
  std::string initials;
  if (from.empty()) return initials;
  initials += character(0);
  std::size_t blank = from.find(' ');
  if (blank != std::string_view::npos && blank + 1 < from.size()) initials += character(blank + 1);
  return initials;
}

std::string PrefixQuotedLine(std::string_view initials, std::string_view line) {
  std::string out;
  out.reserve(initials.size() + 2 + line.size());
  out.append(initials).append("> ").append(line);
  return out;
}

std::vector<std::string> QuotedPieces(std::string_view initials, std::string_view line,
                                      std::size_t rightMargin) {
  if (line.size() <= kReflowAbove) return {PrefixQuotedLine(initials, line)};
  // The room a piece has beside the prefix; a margin too narrow for the prefix still leaves
  // some, so words go one to a piece rather than nowhere.
  const std::size_t prefix = initials.size() + 2;
  const std::size_t room = rightMargin > prefix + 10 ? rightMargin - prefix : 10;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.size();
    if (end - at > room) {
      // The last blank that leaves the piece within the room, else the word's end.
      std::size_t cut = at + room;
      while (cut > at && !blank(line[cut])) --cut;
      if (cut == at) {
        while (cut < line.size() && blank(line[cut])) ++cut;
        while (cut < line.size() && !blank(line[cut])) ++cut;
      }
      end = cut;
    }
    std::size_t stop = end;
    while (stop > at && blank(line[stop - 1])) --stop;
    if (stop > at) pieces.push_back(PrefixQuotedLine(initials, line.substr(at, stop - at)));
    at = end;
    while (at < line.size() && blank(line[at])) ++at;
  }
  if (pieces.empty()) pieces.push_back(PrefixQuotedLine(initials, {}));
  return pieces;
}

namespace {

// Every line of the quoted text, the empty one after a final line break included, as its
// prefixed pieces, in order.
template <class Each>
void ForEachQuotedPiece(std::string_view quoted, std::string_view initials, std::size_t rightMargin,
                        Each each) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = quoted.find("\r\n", start);
    for (const std::string& piece :
         QuotedPieces(initials, quoted.substr(start, end - start), rightMargin))
      if (!each(piece)) return;
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
}

}  // namespace

std::string QuotedReplyText(std::string_view quoted, std::string_view initials,
                            std::size_t rightMargin) {
  std::string out;
  out.reserve(quoted.size() + quoted.size() / 8 + 16);
  // The two lines that "\r\n\r\n" adds get no prefix.
  bool first = true;
  ForEachQuotedPiece(quoted, initials, rightMargin, [&](const std::string& piece) {
    if (!first) out += "\r\n";
    first = false;
    out += piece;
    return true;
  });
  out += "\r\n\r\n";
  return out;
}

FittedQuote QuoteForEditBox(std::string_view quoted, std::string_view initials,
                            std::size_t rightMargin, std::size_t limit) {
  FittedQuote fitted;
  constexpr std::string_view kTail = "\r\n\r\n";
  bool first = true, full = false;
  ForEachQuotedPiece(quoted, initials, rightMargin, [&](const std::string& piece) {
    const std::size_t grows = (first ? 0 : 2) + piece.size();
    if (full || fitted.text.size() + grows + kTail.size() > limit) {
      full = true;
      ++fitted.linesLeftOut;
      return true;
    }
    if (!first) fitted.text += "\r\n";
    first = false;
    fitted.text += piece;
    return true;
  });
  fitted.text += kTail;
  return fitted;
}

std::string QuoteCutMessage(std::size_t linesLeftOut) {
  return "The quote is longer than the edit box holds (19,199 characters):\r\nits last " +
         std::to_string(linesLeftOut) + (linesLeftOut == 1 ? " line was" : " lines were") +
         " left out.";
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
  line.append(tagline.substr(0, kMaxTaglineLine - line.size()));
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
