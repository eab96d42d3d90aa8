#pragma once
// The rules of moving through a database: which view and which position each command of
// the Messages menu and the Next and Last buttons leads to, with the sound and the message
// that come first. The window plays, shows and reads; these only decide.

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/message_lists.h"

namespace wm {

// The lengths of the three views of the loaded database.
struct ViewCounts {
  long messages = 0, personal = 0, toAll = 0;
  long Of(ViewMode view) const;
};

// A position: the view read in, and the number (from 1) in it.
struct Place {
  ViewMode view = ViewMode::AllMessages;
  long number = 1;
  bool operator==(const Place&) const = default;
};

// What a command does, in this order: play the sound, show the message box (OK), move to
// `to`, show the message there. A step that shows nothing leaves the message as it is and
// repaints nothing.
struct NavigationStep {
  Place to;
  std::string_view sound;    // empty: none
  std::string_view message;  // empty: none
  bool show = false;
};

// The personal, to-ALL and all-messages views start at their first message; an empty view
// says so and changes nothing.
NavigationStep ViewStep(ViewMode wanted, Place at, const ViewCounts& counts);
// The first and the last message of the view read in.
NavigationStep FirstStep(Place at, const ViewCounts& counts);
NavigationStep LastStep(Place at, const ViewCounts& counts);
// Next: at the end of all messages only the sound; at the end of the personal or to-ALL
// messages the sound, a word, and message 1 of all messages.
NavigationStep NextStep(Place at, const ViewCounts& counts);
// Previous: at the first message only the sound; the view never changes.
NavigationStep PreviousStep(Place at, const ViewCounts& counts);

// The header offset of the message shown at `number` of a view's list, which is the one a
// deletion removes; none when the number lies outside the list or its entry is no offset.
std::optional<std::uint64_t> ShownOffset(const ui::ListControl& viewList, long number);

}  // namespace wm
