#pragma once
// Conference groups kept between uses of the Setup Conferences dialog: one NAME.grp file a
// group in the home directory (line 1 the name, line 2 the count of conference lines, then
// one conference entry a line, at most 14 characters each); the ranges the Range button
// selects; and the add and drop requests for the board's mail door.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wm {

constexpr std::size_t kGroupTextLimit = 14;
// Lines past these in a group file are not read: no packet has more conferences.
constexpr std::size_t kGroupLineLimit = 65536;

struct ConferenceGroup {
  std::string name;
  std::vector<std::string> conferences;  // entries "Name - number", as the lists hold them
  bool operator==(const ConferenceGroup&) const = default;
};

// A group file's contents. The name is line 1 cut to 14 characters; none when the file
// has no first line, or only an empty one. A count line that is no number, or names more
// lines than follow, does not lose conferences: every entry line that follows is taken
// (empty lines and lines with control bytes are not); a count smaller than the lines that
// follow takes that many.
std::optional<ConferenceGroup> ParseGroupFile(std::string_view bytes);
// The file: name, count, entries, CR LF after each; texts cut to 14 characters.
std::string GroupFileText(const ConferenceGroup& group);
// The file name of a group: its name (at most 14 characters, trailing blanks cut) with
// ".grp"; path separators, control bytes and a leading "." become "_", an empty name "_".
std::string GroupFileName(std::string_view groupName);

// The ranges typed for Range ("100-200 350" gives 100 to 200 and 350 to 350): numbers and
// low-high pairs parted by blanks or commas. None when the text holds no "-" at all, or any
// part is no such number or pair (a pair whose low is above its high is taken either way).
std::optional<std::vector<std::pair<long, long>>> ParseConferenceRanges(std::string_view text);

// The number of a conference entry: what follows its last " - "; -1 when that is no number.
long ConferenceEntryNumber(std::string_view entry);

// Whether the number lies in any of the ranges.
bool InRanges(const std::vector<std::pair<long, long>>& ranges, long number);

// The door of the board that takes add and drop requests, and its request subjects.
inline constexpr std::string_view kDoorName = "CAMMAIL";
inline constexpr std::string_view kAddRequest = "ADD";
inline constexpr std::string_view kDropRequest = "DROP";

struct DoorRequest {
  long conference = 0;
  std::string_view subject;  // kAddRequest or kDropRequest
  bool operator==(const DoorRequest&) const = default;
};

// One request a changed conference: ADD for every entry selected now that was not before,
// DROP for every entry selected before that is not now; in the order of the lists. Entries
// without a number are left out.
std::vector<DoorRequest> DoorRequests(const std::vector<std::string>& before,
                                      const std::vector<std::string>& now);

}  // namespace wm
