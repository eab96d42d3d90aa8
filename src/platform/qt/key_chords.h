#pragma once
// Qt's key events as the core's key chords (resources/shortcuts.h), and the chords as Qt
// shows them.

#include <QKeyEvent>
#include <optional>

#include "resources/shortcuts.h"

namespace wm::qt {

// The chord of a key press; none for a key the shortcuts never name (a modifier alone, a
// character outside A to Z and 0 to 9).
std::optional<keys::Chord> ChordOf(const QKeyEvent& event);

}  // namespace wm::qt
