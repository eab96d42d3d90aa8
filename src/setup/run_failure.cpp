// The Run menu's failure box.
#include "setup/run_failure.h"

#include <algorithm>

#include "setup/system_setup.h"

namespace wm {

// Walks the report line by line, keeping a view of the last matching line, then splits that view
// at spaces. The copies in the result outlive the report.
std::vector<std::string> TriedPrograms(std::string_view report) {
  constexpr std::string_view kTried = "tried: ";
  std::string_view names;
  bool found = false;
  std::size_t start = 0;
  while (start < report.size()) {
    // A last line without a newline makes find return npos; min turns that into the report's size,
    // and end + 1 then stops the loop.
    std::size_t end = std::min(report.find('\n', start), report.size());
    std::string_view line = report.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(kTried)) {
      // There is no break, so a later match replaces an earlier one, even when it names nothing.
      names = line.substr(kTried.size());
      found = true;
    }
    start = end + 1;
  }
  std::vector<std::string> out;
  if (!found) return out;
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t next = std::min(names.find(' ', at), names.size());
    std::string_view name = names.substr(at, next - at);
    // Two spaces in a row give an empty name, which is dropped.
    if (!name.empty() && std::ranges::find(out, name) == out.end()) out.emplace_back(name);
    at = next + 1;
  }
  return out;
}

std::string RunFailureText(std::string_view failure, std::string_view report, int pathField) {
  std::vector<std::string> tried = TriedPrograms(report);
  std::string text(failure);
  if (tried.empty()) return text;
  text += "\r\nLooked for ";
  for (std::size_t i = 0; i < tried.size(); ++i) {
    // Two names give "a and b", three give "a, b and c".
    if (i > 0) text += i + 1 == tried.size() ? " and " : ", ";
    text += tried[i];
  }
  const bool one = tried.size() == 1;
  text += one ? ": install it" : ": install one of them";
  std::string_view label = PathLabel(pathField);
  // Without a label the advice ends after the install part.
  if (!label.empty()) {
    text += one ? ", or name another" : ", or name your own";
    text += " in Setup, Paths, \"";
    text += label;
    text += '"';
  }
  text += '.';
  return text;
}

}  // namespace wm
