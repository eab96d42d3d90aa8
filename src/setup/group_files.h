#pragma once
// Conference groups kept between uses of the Setup Conferences dialog: one NAME.grp file a
// group in the home directory (line 1 the name, line 2 the count of conference lines, then
// one conference entry a line, at most 14 characters each); and the add and drop requests
// for the board's mail door.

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
// (The file name of a group is GroupFileName, setup/conference_groups.h.)

// The door of the board that takes add and drop requests, and its request subjects.
inline constexpr std::string_view kDoorName = "CAMMAIL";
inline constexpr std::string_view kAddRequest = "ADD";
inline constexpr std::string_view kDropRequest = "DROP";

// The name a packet's DOOR.ID gives its door's control messages ("CONTROLNAME = VMAIL"),
// blanks around it cut and at most 25 characters, as a header's To field holds; empty when the
// file names none, or one with control bytes.
std::string DoorControlName(std::string_view doorId);

struct DoorRequest {
  long conference = 0;
  std::string_view subject;  // kAddRequest or kDropRequest
  bool operator==(const DoorRequest&) const = default;
};

// One request a changed conference: ADD for every conference selected now that was not
// before, DROP for every one selected before that is not now; in the order of the lists.
// The conferences are given by number.
std::vector<DoorRequest> DoorRequests(const std::vector<long>& before,
                                      const std::vector<long>& now);

}  // namespace wm
