#pragma once
// How the message area shows the current text.

#include "setup/colors.h"
#include "viewer/color_codes.h"

namespace wm {

struct ViewState {
  bool colorTextView = true;  // the colour text view, else the edit box
  // What the text being shown holds: they choose the painter.
  bool hasAtCodes = false, hasAnsiCodes = false;
  // Every kind of code it holds, as the colour view obeys them (FindColorCodes).
  ColorCodes codes;
  // The conference whose change sound was played last.
  int announcedConference = 0;
  ColorScheme colorScheme = ColorScheme::Standard();
  // The first row the colour view shows (a line, or a row of a wrapped line or of art): a
  // message longer than the window scrolls. Every new text starts at its first row.
  int firstRow = 0;
};

}  // namespace wm
