/*
 * Builds repeatable mail text and the fixed-width records around it. TextMaker draws words from a
 * seeded generator, and LongMessageLines uses it for one long coloured message. PlainMessage draws
 * from the caller's generator instead and hands its text to MessageWithText, which relies on Field
 * and PadToBlocks to keep each part at its exact size. The same seeds and the same order of calls
 * give the same bytes, so a change in the number of draws changes all the text after it.
 */
#include "qwk_text.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace wm::bench {

namespace {

// The order matters: Word favours low indexes, so words near the top are drawn most often. Moving
// or adding entries changes the generated texts.
const char* const kWords[] = {
    "the",      "of",       "and",      "to",         "a",       "in",      "is",      "it",
    "you",      "that",     "he",       "was",        "for",     "on",      "are",     "with",
    "as",       "I",        "his",      "they",       "be",      "at",      "one",     "have",
    "this",     "from",     "or",       "had",        "by",      "not",     "but",     "what",
    "some",     "we",       "can",      "out",        "other",   "were",    "all",     "there",
    "when",     "up",       "use",      "your",       "how",     "said",    "an",      "each",
    "she",      "which",    "do",       "their",      "time",    "if",      "will",    "way",
    "about",    "many",     "then",     "them",       "would",   "write",   "like",    "so",
    "these",    "her",      "long",     "make",       "thing",   "see",     "him",     "two",
    "has",      "look",     "more",     "day",        "could",   "go",      "come",    "did",
    "number",   "sound",    "no",       "most",       "people",  "my",      "over",    "know",
    "water",    "than",     "call",     "first",      "who",     "may",     "down",    "side",
    "been",     "now",      "find",     "any",        "new",     "work",    "part",    "take",
    "get",      "place",    "made",     "live",       "where",   "after",   "back",    "little",
    "only",     "round",    "man",      "year",       "came",    "show",    "every",   "good",
    "board",    "sysop",    "message",  "reply",      "packet",  "modem",   "baud",    "upload",
    "download", "file",     "area",     "conference", "echo",    "netmail", "node",    "caller",
    "door",     "game",     "BBS",      "QWK",        "offline", "reader",  "mail",    "zip",
    "thanks",   "anyone",   "know",     "where",      "driver",  "card",    "printer", "disk",
    "drive",    "megabyte", "computer", "program",    "version", "update",  "release", "patch",
    "weekend",  "tonight",  "tomorrow", "Friday",     "meeting", "club",    "users",   "group",
    "question", "answer",   "problem",  "works",      "fine",    "again",   "system",  "memory",
    "DOS",      "Windows",  "config",   "autoexec",   "batch",   "setup",   "install", "screen",
    "colour",   "ANSI",     "terminal", "phone",      "line",    "busy",    "connect", "speed",
};

const char* const kFirst[] = {
    "JOHN",   "MARY",     "JAMES",  "LINDA",   "ROBERT",  "SUSAN",    "DAVID",   "KAREN",
    "PAUL",   "NANCY",    "MARK",   "BETTY",   "GARY",    "HELEN",    "ERIC",    "SANDRA",
    "FRANK",  "DONNA",    "SCOTT",  "CAROL",   "JACK",    "RUTH",     "DENNIS",  "SHARON",
    "JERRY",  "MICHELLE", "TERRY",  "LAURA",   "CARL",    "SARAH",    "ROGER",   "KIM",
    "KEITH",  "DEBORAH",  "SAM",    "JESSICA", "WAYNE",   "SHIRLEY",  "RALPH",   "CYNTHIA",
    "ROY",    "ANGELA",   "EUGENE", "MELISSA", "RUSSELL", "BRENDA",   "BOBBY",   "AMY",
    "VICTOR", "ANNA",     "MARTIN", "REBECCA", "ERNEST",  "VIRGINIA", "PHILLIP", "KATHLEEN",
    "TODD",   "PAMELA",   "JESSE",  "MARTHA"};
const char* const kLast[] = {
    "SMITH",    "JOHNSON",  "WILLIAMS", "BROWN",    "JONES",    "MILLER",   "DAVIS",   "GARCIA",
    "WILSON",   "ANDERSON", "TAYLOR",   "THOMAS",   "MOORE",    "MARTIN",   "JACKSON", "WHITE",
    "HARRIS",   "CLARK",    "LEWIS",    "ROBINSON", "WALKER",   "YOUNG",    "ALLEN",   "KING",
    "WRIGHT",   "SCOTT",    "HILL",     "GREEN",    "ADAMS",    "BAKER",    "NELSON",  "CARTER",
    "MITCHELL", "PEREZ",    "ROBERTS",  "TURNER",   "PHILLIPS", "CAMPBELL", "PARKER",  "EVANS",
    "EDWARDS",  "COLLINS",  "STEWART",  "MORRIS",   "ROGERS",   "REED",     "COOK",    "MORGAN",
    "BELL",     "MURPHY"};

}  // namespace

const char* const kPlainWords[12] = {"the",   "packet", "board", "reply", "mail",   "door",
                                     "modem", "sysop",  "file",  "night", "thanks", "upload"};

// Text longer than the width loses its tail without notice, which keeps the fields after it at
// their offsets. "JOHN SMITH" at width 25 gains 15 blanks.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string TextMaker::Word() {
  // Squaring a number from 0 up to but not including 1 pulls it toward 0. With 192 words, 0.5
  // gives 0.25 * 192 = index 48, so half of the draws fall in the first quarter of the table.
  const double u = unit_(random_);
  return kWords[static_cast<std::size_t>(u * u * std::size(kWords))];
}

// The blank after each word counts toward the width, so the result can be one character shorter:
// "the " satisfies a width of 4 and comes back as "the". The width must be at least 1, since
// pop_back needs a non-empty line.
std::string TextMaker::Line(std::size_t width) {
  std::string line;
  while (line.size() < width) line.append(Word()).push_back(' ');
  line.pop_back();
  return line;
}

// The last name changes fastest: index 0 is "JOHN SMITH", index 1 "JOHN JOHNSON" and index 50
// "MARY SMITH".
std::vector<std::string> BoardNames() {
  std::vector<std::string> names;
  for (const char* first : kFirst)
    for (const char* last : kLast) names.push_back(std::string(first) + " " + last);
  return names;
}

// Date and time stand together without a blank, 13 characters for two adjoining header fields: 13
// gives "02-14-9413:13". Days stop at 28, so each date exists in its month. The values repeat
// after 840 messages, and i must not be negative.
std::string DateOf(int i) {
  char dateTime[40];
  std::snprintf(dateTime, sizeof dateTime, "%02d-%02d-94%02d:%02d", 1 + i % 12, 1 + i % 28, i % 24,
                i % 60);
  return dateTime;
}

std::size_t PadToBlocks(std::string& text) {
  // Rounds up: 128 bytes make 1 block, 129 make 2 and grow to 256, and an empty text stays empty
  // with 0 blocks.
  const std::size_t blocks = (text.size() + 127) / 128;
  text.resize(blocks * 128, ' ');
  return blocks;
}

std::string MessageWithText(const std::string& number, const std::string& to,
                            const std::string& from, const std::string& subject, int conference,
                            std::string text) {
  // The count written to the header includes the header block itself: 300 bytes of text take 3
  // blocks, so the field says 4. This call also pads the text that is appended at the end.
  const std::size_t blocks = 1 + PadToBlocks(text);
  // The header must come to exactly 128 bytes or the text would start off a block boundary: 1 + 7
  // + 13 + 3 * 25 + 20 + 6 + 1 = 123, then 2 for the conference and 3 to close.
  std::string h(" ");
  for (const std::string& f :
       {Field(number, 7), std::string("06-05-9409:07"), Field(to, 25), Field(from, 25),
        Field(subject, 25), Field("", 20), Field(std::to_string(blocks), 6), std::string("\xE1")})
    h += f;
  // Low byte first: conference 300 is stored as 0x2C, 0x01. Two bytes hold 0 to 65535.
  h.push_back(static_cast<char>(conference & 0xFF));
  h.push_back(static_cast<char>(conference >> 8));
  h.append(2, '\0').push_back(' ');
  return h + text;
}

std::string PlainMessage(const std::string& number, const std::string& to, const std::string& from,
                         const std::string& subject, int conference, std::mt19937& random) {
  std::string text;
  // The target is 2800 to 2999 bytes, but only whole lines are added, so the text can reach 3065.
  // After padding it fills 22 to 24 blocks.
  const std::size_t target = 2800 + random() % 200;
  while (text.size() < target) {
    std::string line;
    while (line.size() < 60) line.append(kPlainWords[random() % 12]).append(" ");
    text.append(line).push_back('\xE3');
  }
  return MessageWithText(number, to, from, subject, conference, std::move(text));
}

std::string ControlDat(const Board& board) {
  // The lines are told apart by position alone, so their order and the empty one must stay. The
  // number before the list is one less than the count: 17 conferences write 16, then list 0 to 16.
  std::string c = "The Bench Board\r\nBenchtown, ST\r\n555-555-0100\r\n" + board.sysop +
                  "\r\n00000,BENCH\r\n" + board.date + "\r\n" + board.user + "\r\n\r\n0\r\n" +
                  std::to_string(board.messages) + "\r\n" + std::to_string(board.conferences - 1) +
                  "\r\n";
  for (int n = 0; n < board.conferences; ++n)
    c += std::to_string(n) + "\r\nConference " + std::to_string(n) + "\r\n";
  return c + board.trailer;
}

namespace {

// The colour code that begins a paragraph or a coloured word, and the one that ends it.
std::string Colour(CodeKind kind, int i) {
  const char* hex = "0123456789ABCDEF";
  switch (kind) {
    case kAtCodes:
      // The index runs from 9 to 15, so it stays inside the 16 digits: i = 3 gives "@X0C".
      return std::string("@X0") + hex[9 + i % 7];
    case kAnsiCodes:
      return "\x1b[1;" + std::to_string(31 + i % 7) + "m";
    case kCtrlACodes:
      return std::string("\x01h\x01") + "rgybmcw"[i % 7];
    default:
      return {};
  }
}
std::string Normal(CodeKind kind) {
  return kind == kAtCodes      ? "@X07"
         : kind == kAnsiCodes  ? "\x1b[0m"
         : kind == kCtrlACodes ? "\x01n"
                               : "";
}

}  // namespace

std::vector<std::string> LongMessageLines(CodeKind kind) {
  TextMaker words(23);
  std::vector<std::string> lines;
  std::size_t chars = 0;
  // Only visible characters count toward the total, without codes or empty lines. It is tested
  // between blocks, so the last block can run past 18900.
  for (int i = 0; chars < 18900; ++i) {
    if (i % 4 == 3) {
      for (int q = 0; q < 4; ++q) {
        lines.push_back("JD> " + words.Line(68));
        chars += lines.back().size();
      }
    } else {
      std::string paragraph = Colour(kind, i);
      // Here the codes do count, since the paragraph's whole size is compared with this length. A
      // coloured paragraph therefore needs fewer words, and the texts of two kinds drift apart
      // although the seed is the same.
      const std::size_t length = 300 + static_cast<std::size_t>(words.Below(600));
      for (int w = 0; paragraph.size() < length; ++w) {
        const std::string word = words.Word();
        chars += word.size() + 1;
        // Words 4, 13, 22 and so on get a colour of their own. The code after such a word returns
        // to normal, not to the paragraph's colour, which thus covers only the first four words.
        if (w % 9 == 4 && kind != kPlainCodes)
          paragraph += Colour(kind, i + w) + word + Normal(kind) + " ";
        else
          paragraph += word + " ";
      }
      lines.push_back(paragraph + Normal(kind));
    }
    lines.emplace_back();
  }
  lines.push_back("---");
  lines.push_back(" \xFE WR 1.10 \xFE Boards today send each paragraph as one line.");
  return lines;
}

}  // namespace wm::bench
