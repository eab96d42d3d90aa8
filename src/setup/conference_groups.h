#pragma once
// The rules of the Setup Conferences dialog: the conference ranges the Range button takes,
// the number of a conference entry, and the names of groups and of their files.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wm {

// Inclusive ranges of conference numbers.
using ConferenceRanges = std::vector<std::pair<long, long>>;

// "100-200 350" gives 100 to 200 and 350 to 350. Numbers and ranges stand apart by blanks or
// commas; a conference number is 0 to 65535. Anything else (a letter, a "-" without a number
// on each side, a range whose low end is above its high end, nothing at all) gives none.
std::optional<ConferenceRanges> ParseConferenceRanges(std::string_view text);
bool InRanges(const ConferenceRanges& ranges, long number);

// The number of a conference entry "Main Board - 12": the digits after its last " - ".
std::optional<long> ConferenceEntryNumber(std::string_view entry);

// A group's name becomes a file name of the home directory: at most 14 characters, made
// safe as folder names are (blanks, path separators and control characters become "_", a
// leading dot too), with ".grp" after it. "Fido/Net" gives "Fido_Net.grp".
std::string GroupFileName(std::string_view name);

// Why a new name for a group cannot be taken, or empty when it can: an empty name, or one
// that another group has (letter case aside) or whose file would be another group's file.
// `except` is the position of the group being renamed, -1 for a new one.
std::string RefuseGroupName(std::string_view name, const std::vector<std::string>& groups,
                            int except = -1);

}  // namespace wm
