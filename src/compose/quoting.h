#pragma once
// Turning the message shown into a reply and finishing it: which text Quote takes, the
// quote prefix of the author's initials, the addressing of a reply or a new message, and
// the closing block of tearline and tagline. Pure: the caller holds the edit box, the
// header texts and the flags (editBusy), and applies the results.

#include <string>
#include <string_view>
#include <vector>

#include "packets/settings.h"
#include "platform/ui/controls.h"
#include "viewer/color_codes.h"

namespace wm {

inline constexpr std::string_view kQuoteWholeQuestion = "Quote entire message?";
inline constexpr std::string_view kSelectTextToQuote = "Use the mouse to select text to quote.";
inline constexpr std::string_view kClearQuestion = "Clear edit box?";
// The addressee of a message begun with Clear: "ALL" filled to 25 characters.
inline constexpr std::string_view kNewMessageAddressee = "ALL                      ";

// The tagline line is cut to this many characters.
constexpr std::size_t kMaxTaglineLine = 256;
// A quoted line longer than this is re-flowed; one this long or shorter stands as it is, so
// classic quotes of 79-column text look as before.
constexpr std::size_t kReflowAbove = 79;
// The right margin quotes are re-flowed to when the caller names none (Settings' default).
constexpr std::size_t kDefaultQuoteMargin = 70;
// More lines than this in the edit box, and nothing selected: ask before quoting it all.
constexpr int kQuoteWholeAskAbove = 15;

// What Quote takes from the edit box.
struct QuotePlan {
  // Ask kQuoteWholeQuestion first: OK quotes [start, end); Cancel shows kSelectTextToQuote
  // and nothing changes.
  bool askWholeMessage = false;
  int start = 0, end = 0;  // offsets in the edit box
};

// The range Quote takes:
// - a selection: that selection, whichever way it was made;
// - nothing selected and more than 15 lines (the message and the empty line after its last
//   line break): the whole message, once the user has said OK to kQuoteWholeQuestion;
// - nothing selected in a box of at most 15 lines: the whole message without asking (a
//   message that short fits the screen, and quoting just the caret's empty place would
//   leave nothing of it).
// The whole message is the box's whole text: for a message the display put there, up to
// the empty line after its last line break; a last line without a break is quoted too.
QuotePlan PlanQuote(const ui::EditControl& edit);

// The quoted text without the board's kludge lines ("@MSGID:", FidoNet's 0x01 lines; a line of
// colour codes is text and stays): control lines of the message answered, no text of it.
// Each line keeps its own line break.
std::string WithoutKludgeLines(std::string_view quoted);

// The quoted text without the colour codes of the message quoted ("@X", ANSI sequences,
// Ctrl-A codes and, where the view reads them, heart and pipe codes: `codes` as the view
// found them, FindColorCodes): the author's words, not his colours, which would colour the
// reply. Kludge lines stay whole; each line keeps its own line break.
std::string WithoutCodesQuoted(std::string_view quoted, const ColorCodes& codes);

// The quote initials: the first character of the author's name, then the character after
// its first blank when the name holds one ("JOHN SMITH" gives "JS"; "SYSOP" filled with
// blanks gives "S "; an empty name gives none). In a UTF-8 name a character is all its bytes.
std::string AuthorInitials(std::string_view from, bool utf8 = false);

// One quoted line: the initials, "> ", the line, whole.
std::string PrefixQuotedLine(std::string_view initials, std::string_view line);

// A line of the message as the reply quotes it, each piece with the prefix. A line of at
// most kReflowAbove characters is one piece, as it stands. A longer one (today's boards send
// a paragraph as one line) is broken at blanks so that each prefixed piece fits within
// `rightMargin` characters: the blanks at a break go, a word longer than the room stands
// whole on a piece of its own, and the line's own indent stays on its first piece. Colour
// codes are bytes of their words: no piece breaks inside one.
std::vector<std::string> QuotedPieces(std::string_view initials, std::string_view line,
                                      std::size_t rightMargin = kDefaultQuoteMargin);

// The edit box text after Quote: the quoted text followed by "\r\n\r\n", every line but
// the last two prefixed (and re-flowed as QuotedPieces does). So a quote that ends inside a
// line gives its prefixed lines, an empty line and the empty line the caret goes to; one
// that ends with a line break has one more line before those, holding the prefix alone.
std::string QuotedReplyText(std::string_view quoted, std::string_view initials,
                            std::size_t rightMargin = kDefaultQuoteMargin);

// The quote as the edit box takes it: QuotedReplyText within `limit` characters. What does
// not fit goes by whole lines from the end, and how many is told, never dropped silently.
struct FittedQuote {
  std::string text;
  std::size_t linesLeftOut = 0;  // prefixed lines of the quote that did not fit
};
FittedQuote QuoteForEditBox(std::string_view quoted, std::string_view initials,
                            std::size_t rightMargin, std::size_t limit);
// The message that says what did not fit.
std::string QuoteCutMessage(std::size_t linesLeftOut);

// A message private to its addressee, by its header's status byte ("+" unread, "*" read).
constexpr bool PrivateStatus(char status) {
  return status == '+' || status == '*';
}

// The header texts of a reply to the message shown: To becomes the author, From the user,
// and Reference the number of the message answered (`answeredNumber`, the Number field of
// the message shown, without its trailing blanks). Subject and conference stay.
void AddressReplyToAuthor(CurrentHeaderRecord& header, std::string_view userName,
                          std::string_view answeredNumber);

// The header texts of a new message (Clear): To "ALL" filled to 25, From the user, and no
// reference, since it answers nothing.
void AddressNewMessage(CurrentHeaderRecord& header, std::string_view userName);

// The tagline line: a blank, 0xFE, " WR 1.10 ", a blank, 0xFE, a blank (14 characters),
// then the tagline, cut to kMaxTaglineLine characters in all.
std::string TaglineLine(std::string_view tagline);

// What the closing block appends to the reply: "\r\n", "---", "\r\n" and the tagline line,
// with no line break after it.
std::string ClosingBlock(std::string_view tagline);

// Appends the closing block after the last character of the edit box, wherever the caret
// stood; the caret ends after it. The caller holds editBusy while it runs.
void AppendTearline(ui::EditControl& edit, std::string_view tagline);

}  // namespace wm
