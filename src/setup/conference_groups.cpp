// Group files, conference ranges and door requests.
#include "setup/conference_groups.h"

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

bool Number(std::string_view text, long& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<ConferenceGroup> ParseGroupFile(std::string_view bytes) {
  std::vector<std::string_view> lines = Lines(bytes);
  if (lines.empty() || lines[0].empty() || HasControl(lines[0])) return std::nullopt;
  ConferenceGroup group;
  group.name = Cut(lines[0]);
  long count = -1;
  std::size_t wanted = lines.size();
  if (lines.size() > 1) {
    long value = 0;
    if (ParseDecimal(lines[1], value) && value >= 0) count = value;
  }
  if (count >= 0 && static_cast<std::size_t>(count) < lines.size() - 2) wanted = 2 + count;
  for (std::size_t i = 2; i < std::min(wanted, lines.size()); ++i)
    if (!lines[i].empty() && !HasControl(lines[i])) group.conferences.push_back(Cut(lines[i]));
  return group;
}

std::string GroupFileText(const ConferenceGroup& group) {
  std::string out = Cut(group.name) + "\r\n" + std::to_string(group.conferences.size()) + "\r\n";
  for (const std::string& c : group.conferences) out += Cut(c) + "\r\n";
  return out;
}

std::string GroupFileName(std::string_view groupName) {
  std::string name = TrimRight(groupName.substr(0, kGroupTextLimit));
  if (name == " ") name.clear();
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (name.empty()) name = "_";
  if (name.front() == '.') name.front() = '_';
  return name + ".grp";
}

std::optional<std::vector<std::pair<long, long>>> ParseConferenceRanges(std::string_view text) {
  if (text.find('-') == std::string_view::npos) return std::nullopt;
  std::vector<std::pair<long, long>> ranges;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',') {
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" ,", i);
    std::string_view part = text.substr(i, end == std::string_view::npos ? text.npos : end - i);
    i = end == std::string_view::npos ? text.size() : end;
    std::size_t dash = part.find('-');
    long low = 0, high = 0;
    if (dash == std::string_view::npos) {
      if (!Number(part, low)) return std::nullopt;
      high = low;
    } else if (!Number(part.substr(0, dash), low) || !Number(part.substr(dash + 1), high)) {
      return std::nullopt;
    }
    ranges.emplace_back(std::min(low, high), std::max(low, high));
  }
  if (ranges.empty()) return std::nullopt;
  return ranges;
}

long ConferenceEntryNumber(std::string_view entry) {
  std::size_t at = entry.rfind(" - ");
  long number = -1;
  if (at == std::string_view::npos || !Number(TrimRightView(entry.substr(at + 3)), number))
    return -1;
  return number;
}

bool InRanges(const std::vector<std::pair<long, long>>& ranges, long number) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const auto& r) { return number >= r.first && number <= r.second; });
}

std::vector<DoorRequest> DoorRequests(const std::vector<std::string>& before,
                                      const std::vector<std::string>& now) {
  auto numbers = [](const std::vector<std::string>& entries) {
    std::vector<long> out;
    for (const std::string& e : entries)
      if (long n = ConferenceEntryNumber(e);
          n >= 0 && std::find(out.begin(), out.end(), n) == out.end())
        out.push_back(n);
    return out;
  };
  std::vector<long> was = numbers(before), is = numbers(now);
  std::vector<DoorRequest> requests;
  for (long n : is)
    if (std::find(was.begin(), was.end(), n) == was.end()) requests.push_back({n, kAddRequest});
  for (long n : was)
    if (std::find(is.begin(), is.end(), n) == is.end()) requests.push_back({n, kDropRequest});
  return requests;
}

}  // namespace wm
