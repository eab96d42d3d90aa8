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
};

}  // namespace wm
