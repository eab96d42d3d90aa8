// Mail-like text and QWK records for the benchmarks' packets, databases and OUTBOXes.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace wm::bench {

// `text` cut or padded with blanks to `width`.
std::string Field(std::string text, std::size_t width);

// The twelve words of the plain message texts.
extern const char* const kPlainWords[12];

// Words of mail drawn with a skew toward the common ones.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  std::string Word();
  // Words up to at least `width` characters, without the last blank.
  std::string Line(std::size_t width);
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

// The codes a benchmark's message is coloured with.
enum CodeKind { kPlainCodes, kAtCodes, kAnsiCodes, kCtrlACodes };

// A message of 19,000 characters (codes not counted) as boards send one today: paragraphs
// of one line each (300 to 900 characters), empty lines between them, a block of four quoted
// lines after every third paragraph, a tagline; coloured with a code at each paragraph and
// around every ninth word.
std::vector<std::string> LongMessageLines(CodeKind kind);

// "FIRST LAST" for 60 first names and 50 last names: 3,000 names.
std::vector<std::string> BoardNames();

// "MM-DD-94hh:mm" for the i-th message.
std::string DateOf(int i);

// Pads `text` with blanks to whole blocks of 128 bytes; returns how many.
std::size_t PadToBlocks(std::string& text);

// A message of the databases: the header block (dated 06-05-94 09:07, no reference, an
// active message in `conference`) before `text`, which is padded to whole blocks.
std::string MessageWithText(const std::string& number, const std::string& to,
                            const std::string& from, const std::string& subject, int conference,
                            std::string text);

// A message whose text is about 3 KB of lines of plain words ended by 0xE3.
std::string PlainMessage(const std::string& number, const std::string& to, const std::string& from,
                         const std::string& subject, int conference, std::mt19937& random);

// CONTROL.DAT of a bench board.
struct Board {
  std::string sysop;  // "Name, Sysop"
  std::string date;   // "MM-DD-YYYY,hh:mm:ss"
  std::string user;
  int messages = 0;
  int conferences = 0;
  std::string trailer;  // the lines after the conference list
};
std::string ControlDat(const Board& board);

}  // namespace wm::bench
