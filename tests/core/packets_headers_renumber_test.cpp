// HEADERS.DAT renumbered after its messages moved: only the lines that begin with "[" are
// looked at, and the result is the one a walk of every line gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "packets/headers_dat.h"
#include "packets/qwk.h"

namespace wm {
namespace {

// Every line walked, as the renumbering first did: a section's name line renamed or its
// lines left out, every other line kept while the section it is in is.
std::string WalkedRenumber(std::string_view bytes,
                           const std::function<std::optional<std::uint32_t>(std::uint32_t)>& f) {
  // Takes "[hex]" with blanks allowed outside and inside the brackets, so "[ 81 ]" gives 0x81.
  // "[zz]" and "[]" are refused and the offset is left untouched.
  auto section = [](std::string_view line, std::uint32_t& offset) {
    line = TrimBlanks(line);
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
    std::string_view digits = TrimBlanks(line.substr(1, line.size() - 2));
    // Eight hex digits fill 32 bits exactly, so the value built below cannot overflow. A
    // nine-digit name such as "[123456789]" is no section.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    offset = value;
    return true;
  };
  std::string out;
  bool keep = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) stop = bytes.size();
    // CR LF counts as one line end, and a CR or LF alone as one too. The last line may have none.
    at = stop == bytes.size()                                                        ? stop
         : bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? stop + 2
                                                                                     : stop + 1;
    std::string_view line = bytes.substr(start, stop - start);
    std::string_view raw = bytes.substr(start, at - start);
    std::uint32_t offset = 0;
    // The bracket must be the very first character. "  [81]" would pass section(), which trims
    // blanks, but here it is an ordinary line.
    if (!line.empty() && line.front() == '[' && section(line, offset)) {
      std::optional<std::uint32_t> moved = f(offset);
      // A message that went takes its whole section along: everything up to the next line that
      // begins with "[" is left out.
      keep = moved.has_value();
      if (keep) {
        char name[16];
        std::snprintf(name, sizeof name, "[%x]", *moved);
        out += name;
        // The line keeps its own ending: "[ 80 ]" followed by CR LF becomes "[400]" and the same
        // CR LF.
        out += raw.substr(line.size());
      }
      continue;
    }
    // A bracket line that names no offset, like "[zz]", ends a dropped section, so it and the
    // lines after it are kept.
    if (!line.empty() && line.front() == '[') keep = true;
    if (keep) out += raw;
  }
  return out;
}

// 0x80 is 128, which 3 does not divide, so it becomes 128 * 7 + 128 = 1024 and "[80]" turns into
// "[400]", a longer name. 0x81 is 129, a multiple of 3, and is dropped.
std::optional<std::uint32_t> Shuffled(std::uint32_t offset) {
  if (offset % 3 == 0) return std::nullopt;  // that message went
  return offset * 7 + 0x80;
}

TEST(HeadersRenumber, TrickyLinesAsTheWalkOfEveryLineGivesThem) {
  const char* cases[] = {
      "",
      "[80]",
      "[80]\r\n",
      "[81]\r\nSubject: [80] in a value\r\n x[80]\r\n",
      "; top\r\n[81]\nSubject: a\r[82]\rTo: b\r\n[83]\n",
      "[zz]\r\nKept: since no offset\r\n[81]\r\nA: 1\r\n[84]\r\nGone: yes\r\n[zz]\nBack: on\n",
      "[ 81 ]\r\n[81] trailing\r\n  [81]\r\n[]\r\n[123456789]\r\n[FFFFFFFF]\r\n",
      "\r\n\r\n[\r\n[[81]]\r\n[84\r\n]\r\n",
      "[84]\r\nGone\r\n\n[85]\r\nKept\r\n",
  };
  for (const char* c : cases)
    EXPECT_EQ(RenumberHeadersDat(c, Shuffled), WalkedRenumber(c, Shuffled)) << c;
}

TEST(HeadersRenumber, RandomFilesAsTheWalkOfEveryLineGivesThem) {
  const std::vector<std::string> pieces = {"[80]",   "[81]", "[84]", "[zz]",  "[",
                                           "]",      "\r\n", "\n",   "\r",    " ",
                                           "Key: v", "x",    "[1A]", "[ 8 ]", "\t"};
  // The fixed seed makes the same files on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    std::string file;
    const int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) file += pieces[random() % pieces.size()];
    ASSERT_EQ(RenumberHeadersDat(file, Shuffled), WalkedRenumber(file, Shuffled)) << file;
  }
}

// The file read and handed on in pieces of `piece` bytes (read a few bytes fewer at times, as
// a read may give).
std::string PieceByPiece(std::string_view file, std::size_t piece) {
  std::size_t at = 0;
  std::string out;
  RenumberHeadersDat(
      [&](char* to, std::size_t n) {
        // Gives one to five bytes depending on the position, never more than asked for or left:
        // with room enough the first reads take 1, 2, 4 and 3. At the end of the file it gives 0.
        const std::size_t take = std::min({n, file.size() - at, 1 + at % 5});
        std::copy_n(file.data() + at, take, to);
        at += take;
        return take;
      },
      [&](std::string_view bytes) { out += bytes; }, Shuffled, piece);
  return out;
}

TEST(HeadersRenumber, PieceByPieceAsWhole) {
  const std::vector<std::string> pieces = {"[80]", "[81]", "[84]", "[zz]",   "[",    "]",
                                           "\r\n", "\n",   "\r",   "Key: v", "[1A]", "xx"};
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) file += pieces[random() % pieces.size()];
    // The tests above hold this form against the full walk, so it can serve as the measure here.
    const std::string whole = RenumberHeadersDat(file, Shuffled);
    // The smallest sizes put borders inside "[80]" and between CR and LF, where a name or line end
    // has to be carried over to the next piece.
    for (std::size_t piece : {1, 2, 3, 7, 64})
      ASSERT_EQ(PieceByPiece(file, piece), whole) << piece << " " << file;
  }
}

}  // namespace
}  // namespace wm
