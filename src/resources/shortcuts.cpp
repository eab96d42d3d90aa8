/*
 * Maps keys to commands and commands to the key texts shown for them, both from one constant
 * table. RouteKey first leaves the key to an open dialog or the focused control, then scans the
 * table from the top; ShortcutText and ButtonTooltip search it by target. A row's chord and its
 * shown text are separate fields and must be changed together. No state is kept here: the caller
 * passes in focus and view with each key.
 */
#include "resources/shortcuts.h"

#include <algorithm>
#include <array>

#include "resources/ids.h"

namespace wm::keys {

namespace {

// Desktop habits where there are some (Ctrl+F finds, Ctrl+P prints, Ctrl+Q quits, F1 helps,
// F7 checks spelling, Ctrl+Page Down and Up move to the next and the previous message), and
// chords no edit box takes for the rest.
constexpr std::array kShortcuts = {
    Shortcut{{kPageDown, kCtrl}, ButtonPress(ids::kNextButton), "Ctrl+PgDown"},
    Shortcut{{kSpace, 0}, ButtonPress(ids::kNextButton), "Space at the end", When::AtMessageEnd},
    Shortcut{{kPageUp, kCtrl}, ButtonPress(ids::kPreviousButton), "Ctrl+PgUp"},
    Shortcut{{'U', kCtrl}, MenuCommand(menu::kNextUnread), "Ctrl+U"},
    Shortcut{{'R', kCtrl}, ButtonPress(ids::kQuoteButton), "Ctrl+R"},
    Shortcut{{'N', kCtrl}, ButtonPress(ids::kClearButton), "Ctrl+N"},
    Shortcut{{kReturn, kCtrl}, ButtonPress(ids::kSendButton), "Ctrl+Return"},
    Shortcut{{'F', kCtrl}, MenuCommand(menu::kSearchQuery), "Ctrl+F"},
    Shortcut{{FunctionKey(7), 0}, ButtonPress(ids::kSpellButton), "F7"},
    Shortcut{{'P', kCtrl}, MenuCommand(menu::kPrintBuffer), "Ctrl+P"},
    Shortcut{{'Q', kCtrl}, MenuCommand(menu::kExit), "Ctrl+Q"},
    Shortcut{{FunctionKey(1), 0}, MenuCommand(menu::kManual), "F1"},
    Shortcut{{'1', kCtrl}, MenuCommand(menu::kPersonal), "Ctrl+1"},
    Shortcut{{'2', kCtrl}, MenuCommand(menu::kAll), "Ctrl+2"},
    Shortcut{{'3', kCtrl}, MenuCommand(menu::kOther), "Ctrl+3"},
    Shortcut{{'T', kCtrl}, MenuCommand(menu::kColorText), "Ctrl+T"},
    Shortcut{{'E', kCtrl}, MenuCommand(menu::kEditBoxView), "Ctrl+E"},
};

// What each button of the main window does, for its tooltip.
struct ButtonTitle {
  int id;
  std::string_view title;
};
// Searched by id, so the order of rows is free; a button without a row gets an empty title.
constexpr std::array kButtonTitles = {
    ButtonTitle{ids::kNextButton, "Next message"},
    ButtonTitle{ids::kPreviousButton, "Last message"},
    ButtonTitle{ids::kQuoteButton, "Quote the message in a reply"},
    ButtonTitle{ids::kClearButton, "Clear: a new message to ALL"},
    ButtonTitle{ids::kSendButton, "Send the reply"},
    ButtonTitle{ids::kDatabaseButton, "Database manager"},
    ButtonTitle{ids::kDeleteButton, "Trash the message"},
    ButtonTitle{ids::kStealButton, "Steal the marked text as a tagline"},
    ButtonTitle{ids::kSearchButton, "Find: search query"},
    ButtonTitle{ids::kResultsButton, "Search results"},
    ButtonTitle{ids::kSpellButton, "Check spelling"},
    ButtonTitle{ids::kPhoneButton, "Phone list"},
    ButtonTitle{ids::kExitButton, "Exit"},
    ButtonTitle{ids::kPersonalButton, "Personal messages"},
    ButtonTitle{ids::kAllButton, "Messages to ALL"},
    ButtonTitle{ids::kOtherButton, "All messages"},
};

// Looks at the key alone; the caller has already settled that Ctrl is held and Alt is not.
bool IsEditChord(int key) {
  switch (key) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
    case 'Z':
    case 'K':
    case kHome:
    case kEnd:
    case kLeft:
    case kRight:
    case kUp:
    case kDown:
    case kBackspace:
    case kDelete:
    case kInsert:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::span<const Shortcut> Shortcuts() {
  return kShortcuts;
}

bool ControlNeedsKey(Focus focus, Chord chord) {
  if (focus == Focus::MessageArea) return false;
  // Shift doesn't count here, so Shift+A is still typing and stays with the control.
  const bool plain = (chord.modifiers & (kCtrl | kAlt)) == 0;
  if (plain) return !IsFunctionKey(chord.key);
  // Ctrl+C stays with the edit box, while Ctrl+R is not in the list and goes on to the shortcuts.
  return focus == Focus::EditBox && (chord.modifiers & kAlt) == 0 && IsEditChord(chord.key);
}

std::optional<Target> RouteKey(Chord chord, const KeyState& state) {
  if (state.dialogOpen || ControlNeedsKey(state.focus, chord)) return std::nullopt;
  for (const Shortcut& s : kShortcuts) {
    // Modifiers must match exactly: Ctrl+Shift+F does not run the row for Ctrl+F.
    if (s.chord != chord) continue;
    // A row whose condition fails is passed over rather than ending the search, so a later row
    // with the same chord could still apply.
    if (s.when == When::AtMessageEnd &&
        !(state.colorView && state.atMessageEnd && state.focus == Focus::MessageArea))
      continue;
    return s.target;
  }
  return std::nullopt;
}

std::string_view ShortcutText(Target target) {
  // The button flag is compared along with the id, as the numbers overlap: 505 is both the Send
  // button and the menu's Route.
  const auto* it = std::ranges::find(kShortcuts, target, &Shortcut::target);
  return it == kShortcuts.end() ? std::string_view() : it->shown;
}

std::string ButtonTooltip(int buttonId, int sameAsMenu) {
  const auto* it = std::ranges::find(kButtonTitles, buttonId, &ButtonTitle::id);
  std::string text(it == kButtonTitles.end() ? std::string_view() : it->title);
  // The button's own shortcut wins. The Search button has none, so given kSearchQuery it borrows
  // that command's and reads "Find: search query (Ctrl+F)".
  const Target target = ShortcutText(ButtonPress(buttonId)).empty() && sameAsMenu != 0
                            ? MenuCommand(sameAsMenu)
                            : ButtonPress(buttonId);
  std::string shortcuts;
  for (const Shortcut& s : kShortcuts)
    if (s.target == target) shortcuts.append(shortcuts.empty() ? "" : ", ").append(s.shown);
  if (!shortcuts.empty()) text.append(" (").append(shortcuts).append(")");
  return text;
}

}  // namespace wm::keys
