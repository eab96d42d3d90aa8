#pragma once
// The keyboard's way through the program: the shortcut of each command as the menus and the
// buttons' tooltips show it, and which command a key pressed in the main window runs. A key
// runs nothing while a dialog is open, nor when the control that has the keyboard needs it
// (Space in the edit box is a blank typed).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wm::keys {

// Keys as the platform names them: a letter by its capital, a digit by itself ('R', '1'),
// the others by these codes.
enum Key : int {
  kSpace = ' ',
  kReturn = 0x100,  // either Return or the keypad's Enter
  kTab,
  kEscape,
  kBackspace,
  kDelete,
  kInsert,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kF1,  // kF1 + n - 1 for Fn
};
constexpr int FunctionKey(int n) {
  return kF1 + n - 1;
}
constexpr bool IsFunctionKey(int key) {
  return key >= kF1 && key < kF1 + 24;
}

enum Modifier : unsigned { kCtrl = 1, kShift = 2, kAlt = 4 };

struct Chord {
  int key = 0;
  unsigned modifiers = 0;
  friend bool operator==(const Chord&, const Chord&) = default;
};

// What a key runs: a menu command, or a button of the main window (as a click on it does).
struct Target {
  bool button = false;
  int id = 0;
  friend bool operator==(const Target&, const Target&) = default;
};
constexpr Target MenuCommand(int id) {
  return {false, id};
}
constexpr Target ButtonPress(int id) {
  return {true, id};
}

// When a shortcut applies, besides the main window having the keyboard: always, or only in
// the colour view while its message area has the keyboard and shows the message's last line
// (Space at the end of a message goes on to the next one, as in other readers).
enum class When { Always, AtMessageEnd };

struct Shortcut {
  Chord chord;
  Target target;
  std::string_view shown;  // as a menu shows it: "Ctrl+PgDown"
  When when = When::Always;
};

// Every shortcut, a command's first one the one its menu item and button show.
std::span<const Shortcut> Shortcuts();

// Where the keyboard is in the main window.
enum class Focus { MessageArea, EditBox, Control };  // Control: a button or a combo box

struct KeyState {
  bool dialogOpen = false;  // a dialog or a message box, or a menu or a list dropped down
  Focus focus = Focus::MessageArea;
  bool colorView = true;
  bool atMessageEnd = false;
};

// Whether the control that has the keyboard needs the key itself: the edit box every key
// without Ctrl or Alt but the function keys (letters, Space, Return, Tab, the moves), and
// its own chords with Ctrl (A, C, V, X, Y, Z, K, Home, End, Left, Right, Up, Down,
// Backspace, Delete, Insert); a button or a combo box every key without Ctrl or Alt but the
// function keys.
bool ControlNeedsKey(Focus focus, Chord chord);

// The command a key pressed in the main window runs; none while a dialog is open, for a key
// the focused control needs, or for a key without a shortcut.
std::optional<Target> RouteKey(Chord chord, const KeyState& state);

// The shortcut a menu item or button shows (its first); empty when it has none.
std::string_view ShortcutText(Target target);

// A button's tooltip: what it does, and its shortcuts, or else those of the menu command it
// stands for (sameAsMenu, 0 for none): "Next message (Ctrl+PgDown, Space at the end)".
std::string ButtonTooltip(int buttonId, int sameAsMenu);

}  // namespace wm::keys
