/*
 * Turns typed ranges and list entries into conference numbers, and group names into file names,
 * and tells whether a new group name is free. Both number paths go through one strict decimal
 * reader, so a single bad item fails the whole result rather than being dropped. The name check
 * builds file names with the same function that names the stored file, so it compares what would
 * meet on disk.
 */
#include "setup/conference_groups.h"

#include <algorithm>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

namespace {

constexpr long kLastConference = 65535;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<long> Number(std::string_view text) {
  // Five digits reach 65535 and keep the sum at 99999 or less, so it cannot overflow; "000012" is
  // refused for its length.
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kLastConference) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ConferenceRanges> ParseConferenceRanges(std::string_view text) {
  ConferenceRanges ranges;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" ,\t", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(i, end - i);
    i = end;
    std::size_t dash = item.find('-');
    // Without a dash this is the whole item. "-5" leaves the low end empty and "1-2-3" leaves
    // "2-3" as the high end, so both fail.
    std::optional<long> low = Number(item.substr(0, dash));
    std::optional<long> high = dash == std::string_view::npos ? low : Number(item.substr(dash + 1));
    if (!low || !high || *low > *high) return std::nullopt;
    ranges.emplace_back(*low, *high);
  }
  if (ranges.empty()) return std::nullopt;
  return ranges;
}

bool InRanges(const ConferenceRanges& ranges, long number) {
  return std::ranges::any_of(ranges, [number](const auto& range) {
    return number >= range.first && number <= range.second;
  });
}

std::optional<long> ConferenceEntryNumber(std::string_view entry) {
  std::size_t dash = entry.rfind(" - ");
  if (dash == std::string_view::npos) return std::nullopt;
  return Number(TrimRightView(entry.substr(dash + 3)));
}

std::string GroupFileName(std::string_view name) {
  std::string file = TrimRight(name);
  if (file.size() > 14) file.resize(14);
  for (char& c : file) {
    // A plain char may be signed, and bytes above 127 would then test as below 0x20.
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (file.empty()) file = "_";
  if (file.front() == '.') file.front() = '_';
  return file + ".grp";
}

std::string RefuseGroupName(std::string_view name, const std::vector<std::string>& groups,
                            int except) {
  if (name.find_first_not_of(' ') == std::string_view::npos) return "A group needs a name.";
  std::string file = GroupFileName(name);
  for (std::size_t k = 0; k < groups.size(); ++k) {
    if (static_cast<int>(k) == except) continue;
    if (dos::EqualNoCase(groups[k], name))
      return "There is a group named " + groups[k] + " already.";
    // Different names can meet here: "A B" and "A/B" both give "A_B.grp".
    if (dos::EqualNoCase(GroupFileName(groups[k]), file))
      return "The group " + groups[k] + " would share the file " + file + " with it.";
  }
  return {};
}

}  // namespace wm
