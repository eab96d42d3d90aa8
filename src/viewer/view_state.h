#pragma once
// How the message area shows the current text.

#include "setup/colors.h"

namespace wm {

struct ViewState {
  bool colorTextView = true;  // the colour text view, else the edit box
  // What the text being shown holds: they choose the painter.
  bool hasAtCodes = false, hasAnsiCodes = false;
  // The conference whose change sound was played last.
  int announcedConference = 0;
  ColorScheme colorScheme = ColorScheme::Standard();
  // The first line the colour view shows: a message longer than the window scrolls. Every
  // new text starts at its first line.
  int firstLine = 0;
};

}  // namespace wm
