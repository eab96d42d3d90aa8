#pragma once
// The phone list wr.phn in the home directory: one-line notes such as the numbers of
// boards, one a line, kept in alphabetical order (letters compared without regard to case).

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

namespace wm {

inline constexpr std::string_view kPhoneFile = "wr.phn";
inline constexpr std::string_view kPhoneFileMissing =
    "No wr.phn phone file found!\r\nCreating default phone file!";
// The two lines of a new wr.phn: the program's project (voice) and its sample board (data),
// each a name, five blanks and a number. 555-01xx numbers belong to no one.
inline constexpr std::array<std::string_view, 2> kDefaultPhoneLines = {
    "Wrenmail (project)     (555) 555-0100", "Wren's Nest BBS, data     (555) 555-0199"};
// The entry selected when the list opens: the sample board's.
inline constexpr std::string_view kDefaultPhoneEntry = "Wren's Nest";
// What the entry field takes from the edit box's selection, from an entry, and for Add
// and Erase.
constexpr std::size_t kMaxMarkedText = 250, kMaxShownEntry = 249, kMaxPhoneEntry = 254;

// The entry Erase removes for this text: the one equal to it (letter case aside), else the
// first that begins with it; -1 when none begins with it.
int PhoneEntryToErase(const ui::ListControl& list, std::string_view text);

}  // namespace wm
