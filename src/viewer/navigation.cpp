// Navigation rules: views, first, last, next and previous.
#include "viewer/navigation.h"

#include "packets/qwk.h"

namespace wm {

namespace {

constexpr std::string_view kEndSound = "bigcukoo.wav";
constexpr std::string_view kNoMessages = "No messages to show!";

// The window stores the returned place even when nothing is shown, so `at` has to come back
// unchanged.
NavigationStep Stay(Place at, std::string_view sound, std::string_view message = {}) {
  return {at, sound, message, false};
}

NavigationStep Show(Place to) {
  return {to, {}, {}, true};
}

}  // namespace

long ViewCounts::Of(ViewMode view) const {
  switch (view) {
    case ViewMode::Personal:
      return personal;
    case ViewMode::ToAll:
      return toAll;
    default:
      return messages;
  }
}

NavigationStep ViewStep(ViewMode wanted, Place at, const ViewCounts& counts) {
  // Tested before the view changes, so position 1 exists in the view entered and a refusal leaves
  // the user in the old one.
  if (counts.Of(wanted) <= 0) {
    switch (wanted) {
      case ViewMode::Personal:
        return Stay(at, {}, "No Personal Mail!");
      case ViewMode::ToAll:
        return Stay(at, {}, "No mail to all!");
      default:
        return Stay(at, {}, kNoMessages);
    }
  }
  return Show({wanted, 1});
}

NavigationStep FirstStep(Place at, const ViewCounts& counts) {
  if (counts.messages <= 0) return Stay(at, {}, kNoMessages);
  // A view left empty (as none of the commands leaves one) reads all messages instead.
  if (counts.Of(at.view) <= 0) return Show({ViewMode::AllMessages, 1});
  return Show({at.view, 1});
}

NavigationStep LastStep(Place at, const ViewCounts& counts) {
  if (counts.messages <= 0) return Stay(at, {}, kNoMessages);
  if (counts.Of(at.view) <= 0) return Show({ViewMode::AllMessages, counts.messages});
  // Numbers count from 1, so a view's length is also the number of its last message.
  return Show({at.view, counts.Of(at.view)});
}

NavigationStep NextStep(Place at, const ViewCounts& counts) {
  if (at.view == ViewMode::AllMessages) {
    // A number below 1 restarts at 1 rather than stepping up through positions that do not exist:
    // -3 leads to 1, not -2.
    if (at.number < counts.messages) return Show({at.view, at.number < 1 ? 1 : at.number + 1});
    return Stay(at, kEndSound);
  }
  if (at.number < counts.Of(at.view)) return Show({at.view, at.number < 1 ? 1 : at.number + 1});
  // Leaving a finished view resets the number as well, since a position there means nothing among
  // all messages: after 4 of 4 personal messages comes message 1 of all.
  NavigationStep end{
      {ViewMode::AllMessages, 1},
      kEndSound,
      at.view == ViewMode::Personal ? "End of personal messages." : "End of mail to all.",
      counts.messages > 0};
  return end;
}

NavigationStep PreviousStep(Place at, const ViewCounts& counts) {
  if (at.number < 2) return Stay(at, kEndSound);
  // A number beyond its view (a list shortened behind it) goes to the view's last message.
  long count = counts.Of(at.view);
  // With 3 messages left, number 5 leads to 3, where subtracting one would give 4, still outside
  // the view.
  if (at.number > count) return count > 0 ? Show({at.view, count}) : Stay(at, kEndSound);
  return Show({at.view, at.number - 1});
}

std::optional<std::uint64_t> ShownOffset(const ui::ListControl& viewList, long number) {
  long offset = -1;
  // The range test must come first, as it guards both the narrowing to int and the list index,
  // which counts from 0. A negative offset is refused before the cast below could turn it into a
  // huge unsigned one.
  if (number < 1 || number > viewList.Count() ||
      !ParseDecimal(viewList.Text(static_cast<int>(number - 1)), offset) || offset < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(offset);
}

}  // namespace wm
