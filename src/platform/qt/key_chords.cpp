/*
 * Turns a Qt key press into the program's own chord, a key code plus a set of modifier bits. The
 * key is settled first: letters and digits pass through, function keys are computed by number, and
 * the named keys are mapped one by one. A key outside these groups gives no chord, nor does a
 * press with Meta held.
 */
#include "platform/qt/key_chords.h"

namespace wm::qt {

std::optional<keys::Chord> ChordOf(const QKeyEvent& event) {
  const int key = event.key();
  int chordKey = 0;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    chordKey = key;  // Qt's codes of letters and digits are their capitals' and digits'
  } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    // Qt numbers the function keys consecutively, so Key_F5 - Key_F1 + 1 gives 5.
    chordKey = keys::FunctionKey(key - Qt::Key_F1 + 1);
  } else {
    switch (key) {
      case Qt::Key_Space:
        chordKey = keys::kSpace;
        break;
      case Qt::Key_Return:
      // Key_Enter is the keypad's key; both count as Return.
      case Qt::Key_Enter:
        chordKey = keys::kReturn;
        break;
      case Qt::Key_Tab:
      // Qt reports Shift+Tab as Key_Backtab. It becomes Tab here, and the Shift bit added below
      // tells the two apart.
      case Qt::Key_Backtab:
        chordKey = keys::kTab;
        break;
      case Qt::Key_Escape:
        chordKey = keys::kEscape;
        break;
      case Qt::Key_Backspace:
        chordKey = keys::kBackspace;
        break;
      case Qt::Key_Delete:
        chordKey = keys::kDelete;
        break;
      case Qt::Key_Insert:
        chordKey = keys::kInsert;
        break;
      case Qt::Key_Home:
        chordKey = keys::kHome;
        break;
      case Qt::Key_End:
        chordKey = keys::kEnd;
        break;
      case Qt::Key_Left:
        chordKey = keys::kLeft;
        break;
      case Qt::Key_Right:
        chordKey = keys::kRight;
        break;
      case Qt::Key_Up:
        chordKey = keys::kUp;
        break;
      case Qt::Key_Down:
        chordKey = keys::kDown;
        break;
      case Qt::Key_PageUp:
        chordKey = keys::kPageUp;
        break;
      case Qt::Key_PageDown:
        chordKey = keys::kPageDown;
        break;
      // Punctuation ends here, and so does a modifier pressed alone.
      default:
        return std::nullopt;
    }
  }
  const Qt::KeyboardModifiers m = event.modifiers();
  // The bits combine, so Ctrl+Shift+F5 carries kCtrl | kShift. Other Qt modifiers, such as the
  // keypad flag, are ignored: a keypad 5 equals the 5 above the letters.
  unsigned modifiers = 0;
  if (m & Qt::ControlModifier) modifiers |= keys::kCtrl;
  if (m & Qt::ShiftModifier) modifiers |= keys::kShift;
  if (m & Qt::AltModifier) modifiers |= keys::kAlt;
  if (m & Qt::MetaModifier) return std::nullopt;  // the desktop's own keys
  return keys::Chord{chordKey, modifiers};
}

}  // namespace wm::qt
