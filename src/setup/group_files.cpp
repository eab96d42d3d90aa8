// Group files and door requests.
#include "setup/group_files.h"

#include <algorithm>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

namespace {

bool HasControl(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The views point into bytes and live no longer than it does. Empty lines are kept, so that a
// line's position tells its role, but a final line end adds none.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size() && lines.size() < kGroupLineLimit) {
    std::size_t end = bytes.find('\n', start);
    std::string_view line =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::string Cut(std::string_view text) {
  return std::string(text.substr(0, kGroupTextLimit));
}

}  // namespace

std::optional<ConferenceGroup> ParseGroupFile(std::string_view bytes) {
  std::vector<std::string_view> lines = Lines(bytes);
  if (lines.empty() || lines[0].empty() || HasControl(lines[0])) return std::nullopt;
  ConferenceGroup group;
  group.name = Cut(lines[0]);
  // -1 stands for no usable count, and then every line is wanted.
  long count = -1;
  std::size_t wanted = lines.size();
  if (lines.size() > 1) {
    long value = 0;
    if (ParseDecimal(lines[1], value) && value >= 0) count = value;
  }
  // The count is tested first because it is only set when a second line exists; with one line the
  // unsigned size - 2 would wrap. With five lines, a count of 2 gives wanted = 4, while a count of
  // 9 leaves it at 5.
  if (count >= 0 && static_cast<std::size_t>(count) < lines.size() - 2)
    wanted = 2 + static_cast<std::size_t>(count);
  // A line skipped here still uses up one place of the count.
  for (std::size_t i = 2; i < std::min(wanted, lines.size()); ++i)
    if (!lines[i].empty() && !HasControl(lines[i])) group.conferences.push_back(Cut(lines[i]));
  return group;
}

std::string GroupFileText(const ConferenceGroup& group) {
  std::string out = Cut(group.name) + "\r\n" + std::to_string(group.conferences.size()) + "\r\n";
  for (const std::string& c : group.conferences) out += Cut(c) + "\r\n";
  return out;
}

// The first CONTROLNAME line decides: when its value is unusable the search ends with an empty
// name, even if a later line has a good one.
std::string DoorControlName(std::string_view doorId) {
  for (std::string_view line : Lines(doorId)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        !dos::EqualNoCase(TrimBlanks(line.substr(0, equals)), "CONTROLNAME"))
      continue;
    std::string_view name = TrimBlanks(line.substr(equals + 1));
    if (name.empty() || HasControl(name)) return {};
    return std::string(name.substr(0, 25));
  }
  return {};
}

// The additions come before the drops. Before {1, 2} and now {2, 3, 3} give ADD 3, then DROP 1.
std::vector<DoorRequest> DoorRequests(const std::vector<long>& before,
                                      const std::vector<long>& now) {
  auto has = [](const std::vector<long>& list, long n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  std::vector<DoorRequest> requests;
  // Numbers already requested, so that one listed twice gives a single request.
  std::vector<long> seen;
  for (long n : now)
    if (!has(before, n) && !has(seen, n)) {
      seen.push_back(n);
      requests.push_back({n, kAddRequest});
    }
  for (long n : before)
    if (!has(now, n) && !has(seen, n)) {
      seen.push_back(n);
      requests.push_back({n, kDropRequest});
    }
  return requests;
}

}  // namespace wm
