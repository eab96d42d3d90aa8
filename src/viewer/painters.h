#pragma once
// The painters of the message display: the header panel and the three colour views of the
// message area. Pure: everything they show comes in as parameters, and they draw on a
// Canvas only. Positions are on the 8 x 12 cell grid of the main window's client area.
//
// Geometry, for a client area of W x H pixels:
//   message area  (0, 67) to (W - 64, H - 24) for plain text, to (W - 65, H - 24) for the
//                 coded views; the rightmost 64 pixels hold the button bar, the lowest 24
//                 the combo boxes;
//   rows          (H - 93) / 12 lines, line i of the view at y = 70 + 12 i (plain) or
//                 71 + 12 i (coded);
//   columns       (W - 66) / 8 characters, column c at x = 3 + 8 c (plain, "@X"),
//                 6 + 8 c (ANSI).
// A painter draws runs of characters of one colour in one Text call; each character still
// lands in its own 8-pixel cell. Lines wider than the area are cut at its edge, reading at
// most their first 255 characters, or, wrapped, broken into rows at word boundaries and read
// whole. In a UTF-8 message a character of several bytes takes one cell, and so does each
// byte that is no part of a character (drawn as U+FFFD).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"
#include "setup/colors.h"
#include "viewer/color_codes.h"

namespace wm {

// The palette and the four colour settings (indices into it).
struct MessageColors {
  ColorScheme scheme = ColorScheme::Standard();
  int background = 0, message = 15, quote = 3, tag = 4;
};

// What a painting of the message area needs.
struct MessagePaint {
  // The lines to show, as the edit box holds them (SplitEditBoxText), so edits and quotes
  // are painted too.
  std::span<const std::string> lines;
  ui::Size client;  // W x H
  MessageColors colors;
  // The To text of the shown message, padded or not: the plain view colours lines that
  // hold the addressee's initials as quotes.
  std::string_view to;
  // The first row shown, for scrolling; kept within 0 .. MaxFirstLine of the rows. A row is
  // a line unless `wrap` or `terminal` make it otherwise (MessageRows).
  int first = 0;
  // The text is UTF-8: a character of several bytes takes one cell.
  bool utf8 = false;

  // What PaintMessage obeys (PaintColorText and the three views choose for themselves): the
  // codes the text holds (FindColorCodes), or none for the plain view.
  ColorCodes codes;
  // A line wider than the rows is broken at word boundaries (a word wider than a row where
  // it must), the rest going on in the next rows, and read whole; else it is cut.
  bool wrap = false;
  // ANSI art (ArtRuns) is drawn as an 80-column terminal draws it, never wrapped and cut at
  // the area's edge; the text around it counts ESC[nC as n cells left empty, and blink as a
  // bright ground. Else every ANSI sequence but colours is dropped.
  bool terminal = false;
  // The cells of a row when wrapping: 0 for the area's (CharsPerLine), else at most those.
  int columns = 0;
};

constexpr int kMaxLineRead = 255;

// The bytes of the well-formed UTF-8 character that begins at `at` (1 to 4), or 0 for a byte
// that begins none: a continuation byte, a character cut short, an overlong form, a surrogate,
// a value past U+10FFFF. The canvas draws such a byte as a replacement character of its own.
std::size_t Utf8Length(std::string_view text, std::size_t at);

// The cells a text takes: one a byte, or in UTF-8 one a character, and one each byte that is
// no part of a character, as the canvas draws them.
std::size_t CellCount(std::string_view text, bool utf8);
// The longest beginning of the text that takes at most `cells` cells, never ending inside a
// UTF-8 character.
std::string_view CellPrefix(std::string_view text, std::size_t cells, bool utf8);
// The text whole when it takes at most `cells` cells, else cut with "..." so that it does.
std::string FitCells(std::string_view text, std::size_t cells, bool utf8);

// Rows and columns of the message area; never below 0 (a window too small shows nothing).
int LinesThatFit(ui::Size client);
int CharsPerLine(ui::Size client);
// The last sensible first line: the one that shows the message's end at the bottom.
int MaxFirstLine(int lineCount, ui::Size client);

// The first character of the To text and, when it holds a blank, the character after its
// first blank ("JOHN DOE" gives "JD", "SYSOP" padded gives "S "); "0Z" when the To text
// holds "ALL". Empty for an empty or blank To text, and then no line counts as quoted by it.
std::string QuoteInitials(std::string_view to);

// A quote to the plain view: a ">" before any "<", or the addressee's initials anywhere.
bool QuotedLine(std::string_view line, std::string_view initials);

// The line from which on the plain view paints in the tag colour, or -1. A tagline begins
// with "---" (never "----" anywhere in the line), is no quote, and is one of the message's
// last five lines: the count is taken against the whole message, not the rows that happen to
// be shown, so scrolling never changes a line's colour and a "---" line in the middle of a
// long message stays message-coloured.
int TagStart(std::span<const std::string> lines, std::string_view quoteInitials);

// The plain view: lines in the message colour, quotes (a ">" before any "<", or the
// addressee's initials) in the quote colour, the tagline and all lines after it in the tag
// colour, on the background colour.
void PaintPlainText(ui::Canvas& canvas, const MessagePaint& paint);

// "@X" colour codes: "@X" + background digit + foreground digit, capital hex digits, set the
// colours of what follows, carried from line to line, starting white on black. A code whose
// foreground digit is no capital hex digit ("@X1c") changes nothing; its four characters
// are never drawn. An "@X" with fewer than two digits left in the line is drawn as text. In
// UTF-8 the digits are two characters: a letter of several bytes in their place is one.
void PaintAtCodes(ui::Canvas& canvas, const MessagePaint& paint);

// ANSI escape sequences: ESC "[" parameters and a final byte (0x40 to 0x7E) are read whole
// and never drawn. "m" sets colours: 0 (or none) white on black, 1 bright, 22 not bright,
// 30-37 and 40-47 in ANSI order (red, green, yellow, blue...) on the PC palette, 90-97 and
// 100-107 their bright forms, 39 and 49 the defaults; several in one sequence. Every other
// sequence (cursor moves, clears) is dropped. An ESC not followed by "[" is dropped alone; a
// sequence cut by the line's end is dropped. Colours carry from line to line.
//
// In both coded views only the characters drawn take columns, and the codes after the last
// column are still obeyed, so the colour a line hands on does not depend on the window's
// width. Lines scrolled past are read for their codes too.
void PaintAnsiCodes(ui::Canvas& canvas, const MessagePaint& paint);

// The colour view: PaintAtCodes, else PaintAnsiCodes, else PaintPlainText.
void PaintColorText(ui::Canvas& canvas, const MessagePaint& paint, bool hasAtCodes,
                    bool hasAnsiCodes);

// The colour view obeying `paint.codes` (all those the text holds at once), or the plain view
// where it holds none; wrapped and with its art drawn as `paint` says. Where the views above
// read one kind of code, this reads every kind: a Ctrl-A message is drawn in its colours.
// The coded view stands where the views above put it: ANSI codes read (and "@X" codes not)
// put the columns at x = 6 + 8 c.
void PaintMessage(ui::Canvas& canvas, const MessagePaint& paint);

// The rows the message takes as PaintMessage shows it at the area's width (or `columns`):
// what the scroll bar and Page Up and Down count. `paint.first` plays no part.
int MessageRows(const MessagePaint& paint);
// The last sensible first row: the one that shows the message's end at the bottom.
int MaxFirstRow(const MessagePaint& paint);

// Where PaintMessage draws byte `at` of line `line`: its row from the message's top and its
// column, codes taking no cells; `row` -1 for a line of art or one past the end.
struct ShownPlace {
  int row = -1, column = 0;
  bool operator==(const ShownPlace&) const = default;
};
ShownPlace PlaceOf(const MessagePaint& paint, std::size_t line, std::size_t at);
// That view's cell (column, row), the row counted from the first shown, in the client area.
ui::Rect ShownCell(int column, int row, const ColorCodes& codes);

// The rows as text, for printing: what PaintMessage draws in each (the codes gone, an empty
// cell a blank, no blanks at a row's end), at `paint.columns` cells a row (80 when 0), art at
// 80 whatever the width. `paint.client` plays no part.
std::vector<std::string> MessageRowTexts(const MessagePaint& paint);

// The line (its first 255 bytes) with every byte of its codes made a blank, as the coded
// views leave them undrawn: what a reader sees of it, at the same places. The codes are "@X"
// codes, ANSI sequences, Ctrl-A codes (not in a kludge line) and, where switched on, heart
// and pipe codes. A code's digit of several bytes is taken as one character, as in UTF-8;
// DOS text has no such digits worth the name.
std::string WithoutCodes(std::string_view line, CodeSwitches switches = {});

// The cell in which the colour view (the one PaintColorText chooses) draws byte `at` of a
// line: the codes before it take none, and in UTF-8 a character takes one.
int ShownColumn(std::string_view line, std::size_t at, bool utf8, bool hasAtCodes,
                bool hasAnsiCodes);
// That view's cell (column, row) in the client area.
ui::Rect ShownCell(int column, int row, bool hasAtCodes, bool hasAnsiCodes);

// What the header panel shows of the current message.
struct HeaderPanelValues {
  int width = 0;            // W of the client area
  bool hasMessage = false;  // the loaded database holds a message: else labels only
  std::string_view date, time, to, from, subject;
  std::string_view number;       // the header's message-number text, as stored
  long position = 0, count = 0;  // the current number and the length of the view's list
  std::string_view conference;   // the conference name
  std::string_view reference, status;
  // Whether the message is read, where the database keeps read marks; none: the status says.
  std::optional<bool> read;
  // Its up and down votes ("+3 -1", VotesText), after the status; empty for none.
  std::string_view votes;
  // To, From and Subject are UTF-8 (HEADERS.DAT said so of the message).
  bool utf8 = false;
  ColorScheme colors = ColorScheme::Standard();
};

// Where the right-hand column of the panel (Num, Conf, Ref, Status) stands: at x 300, or,
// when a To, From or Subject value is longer than the 27 cells before it, as far right as
// the value needs and the panel allows, keeping the right column's 26 cells of values (a conference
// name is at most 25).
int HeaderRightColumn(const HeaderPanelValues& values);
// The panel's width with its right column at x 300 and all 26 cells of its values shown.
int HeaderPanelFullWidth();

// "Public, Read" for "-", "Private, Unread" for "+", "Private, Read" for "*", otherwise
// "Public, Unread".
std::string_view StatusWords(std::string_view status);
// The same with the reader's own mark in place of the board's: "Private, Read" for a "+"
// the user has read. None: as above.
std::string_view StatusWords(std::string_view status, std::optional<bool> read);
// "1      " with 1 of 2 gives "1 1 of 2": the number's trailing blanks become one blank, so
// a number of seven digits never runs into the position.
std::string PositionText(std::string_view number, long position, long count);

// The navy panel above the message area: white labels, yellow values. A To, From or Subject
// value too long for the room left of the right column is cut with "...".
void PaintHeaderPanel(ui::Canvas& canvas, const HeaderPanelValues& values);

}  // namespace wm
