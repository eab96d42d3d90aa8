#include "packets/control_dat.h"

#include <climits>
#include <optional>

#include "packets/qwk.h"

namespace wm {

namespace {

constexpr std::size_t kInfoWidth = 20;
constexpr std::size_t kLineWidth = 255;

class TextLines {
 public:
  explicit TextLines(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1A'))) {}

  // The next line cut to at most max characters; the rest of it is skipped. Past the end
  // of the text every line is empty.
  std::string Next(std::size_t max) {
    std::size_t end = bytes_.find('\n', pos_);
    if (end == std::string_view::npos) end = bytes_.size();
    std::string_view line = bytes_.substr(pos_, end - pos_);
    pos_ = end < bytes_.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line.substr(0, max));
  }

  bool AtEnd() const { return pos_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The integer at the start of a line, leading blanks skipped; the rest of the line is
// ignored ("  3 conferences" reads 3). nullopt when the line holds no number a 16-bit
// count can take.
std::optional<int> LeadingInteger(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = line[i] == '-';
  if (line[i] == '-' || line[i] == '+') ++i;
  long value = 0;
  std::size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (line[i] - '0');
    if (value > SHRT_MAX + 1L) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (negative) value = -value;
  if (value < SHRT_MIN || value > SHRT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

ControlDat ParseControlDat(std::string_view bytes) {
  TextLines lines(bytes);
  ControlDat c;
  for (std::string& text : c.texts) text = lines.Next(kInfoWidth);
  lines.Next(0);
  lines.Next(0);
  c.messages = lines.Next(kInfoWidth);
  c.lastConference = lines.AtEnd() ? 0 : LeadingInteger(lines.Next(kLineWidth)).value_or(-1);
  for (int k = 0; k <= c.lastConference; ++k) {
    ControlConference conference;
    conference.number = TrimRight(lines.Next(kLineWidth));
    conference.name = TrimRight(lines.Next(kLineWidth));
    c.conferences.push_back(std::move(conference));
  }
  if (c.lastConference >= 0)
    for (std::string* name : {&c.welcomeFile, &c.newsFile, &c.goodbyeFile})
      *name = TrimRight(lines.Next(kLineWidth));
  return c;
}

}  // namespace wm
