// The small text files of words and phone notes.
#include "compose/line_file.h"

namespace wm {

namespace {

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::vector<std::string> ParseLineFile(std::string_view fileBytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < fileBytes.size()) {
    // The scan stops on the first CR or LF, or at the end of the text when the last line has no
    // break.
    std::size_t end = start;
    while (end < fileBytes.size() && !IsLineBreak(fileBytes[end])) ++end;
    // Only the stored copy is cut: end still stands at the real line break, so the rest of an
    // overlong line is dropped. A line of 300 characters gives one entry of 255, not a second one
    // of 45.
    lines.emplace_back(fileBytes.substr(start, std::min(end - start, kMaxLineFileLine)));
    // For CR LF, end moves on to the LF so that the next line starts after both; otherwise each
    // pair would add an empty entry. In "a\r\nb", end goes from 1 to 2 and start becomes 3.
    if (end < fileBytes.size() && fileBytes[end] == '\r' && end + 1 < fileBytes.size() &&
        fileBytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

std::string LineFileText(const ui::ListControl& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    std::string_view entry = list.Text(i);
    std::size_t end = 0;
    while (end < entry.size() && end < kMaxLineFileLine && !IsLineBreak(entry[end])) ++end;
    out.append(entry.substr(0, end)).append("\r\n");
  }
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLineBreak(text[i])) {
      out += text[i];
      continue;
    }
    out += ' ';
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::optional<std::vector<std::string>> LoadLineFile(dos::FileSystem& fs, std::string_view home,
                                                     std::string_view name) {
  fs.ChangeDir(home);
  // Joined as well, so a home that cannot be entered never means another file of that name.
  std::optional<std::string> bytes = fs.ReadAll(dos::FileSystem::Join(home, name));
  // An empty file still gives a list, one without entries, so callers can tell it from a missing
  // file.
  if (!bytes) return std::nullopt;
  return ParseLineFile(*bytes);
}

void SaveLineFile(dos::FileSystem& fs, std::string_view home, std::string_view name,
                  const ui::ListControl& list) {
  fs.ChangeDir(home);
  fs.WriteReplacing(dos::FileSystem::Join(home, name), LineFileText(list));
}

}  // namespace wm
