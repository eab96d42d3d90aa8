/*
 * Describes the help, about and support dialogs as constant data. Each template is a
 * function-local static because Dialog stores a reference to its template, not a copy: the object
 * has to outlive every dialog made from it. Fixed wording carries the number -1, while controls
 * that code has to find by number have one of their own.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// Five numbered text lines, 150 to 154, in a frame, with a button that leads on to further help.
const ui::DialogTemplate& HelpDialog() {
  using ui::ControlKind;
  // The lines are 12 units apart and 11 high, so the last ends at 56 + 11 = 67, inside the frame's
  // lower edge at 72. A sixth line would end at 79 and run over the divider at 78.
  static const ui::DialogTemplate t{
      "WRHELP",
      "Wrenmail Help",
      {0, 0, 244, 112},
      {
          {103, ControlKind::GroupFrame, "", {4, 2, 236, 70}, 0},
          {150, ControlKind::StaticText, "", {10, 8, 226, 11}, 0},
          {151, ControlKind::StaticText, "", {10, 20, 226, 11}, 0},
          {152, ControlKind::StaticText, "", {10, 32, 226, 11}, 0},
          {153, ControlKind::StaticText, "", {10, 44, 226, 11}, 0},
          {154, ControlKind::StaticText, "", {10, 56, 226, 11}, 0},
          {104, ControlKind::Divider, "", {4, 78, 236, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {6, 86, 36, 20}, 0},
          {206, ControlKind::PushButton, "Help!", {50, 86, 36, 20}, 0},
          {-1, ControlKind::StaticText, "For Windows Program Help", {90, 92, 110, 10}, 0},
          {105, ControlKind::Divider, "", {206, 82, 1, 26}, 0},
          {530, ControlKind::Picture, "", {212, 84, 24, 24}, 0},
      }};
  return t;
}

// Fixed program information, with button 515 leading to support details; that number is not one
// the default Command ends the dialog for.
const ui::DialogTemplate& AboutDialog() {
  using ui::ControlKind;
  // kCentred centres a text in its own rectangle, so the lines share an axis at 70 + 132 / 2 = 136
  // because they have the same x and width. Lines of one paragraph are 10 units apart, and a new
  // paragraph starts after 14.
  static const ui::DialogTemplate t{
      "ABOUT",
      "About...",
      {0, 0, 210, 128},
      {
          {552, ControlKind::Picture, "", {4, 4, 56, 111}, 0},
          {518, ControlKind::GroupFrame, "", {66, 4, 140, 84}, 0},
          {-1, ControlKind::StaticText, "Wrenmail v1.10", {70, 10, 132, 10}, ui::style::kCentred},
          {-1,
           ControlKind::StaticText,
           "An offline reader for QWK mail",
           {70, 24, 132, 10},
           ui::style::kCentred},
          {-1,
           ControlKind::StaticText,
           "packets from bulletin boards.",
           {70, 34, 132, 10},
           ui::style::kCentred},
          {-1,
           ControlKind::StaticText,
           "Read, reply, keep folders,",
           {70, 48, 132, 10},
           ui::style::kCentred},
          {-1,
           ControlKind::StaticText,
           "and pack your replies.",
           {70, 58, 132, 10},
           ui::style::kCentred},
          {-1,
           ControlKind::StaticText,
           "Qt desktop edition",
           {70, 72, 132, 10},
           ui::style::kCentred},
          {521, ControlKind::Divider, "", {66, 94, 140, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {70, 102, 50, 20}, 0},
          {515, ControlKind::PushButton, "Support BBS", {128, 102, 74, 20}, 0},
      }};
  return t;
}

// The resource name is BBSINFO, and that is what Dialog::Name() returns for this dialog.
const ui::DialogTemplate& SupportDialog() {
  using ui::ControlKind;
  // The sentences are broken by hand into one control per line, so rewording one may mean breaking
  // it anew. Button 1 is centred: 92 + 36 / 2 = 110, half the width of 220.
  static const ui::DialogTemplate t{
      "BBSINFO",
      "Wrenmail Support",
      {0, 0, 220, 110},
      {
          {551, ControlKind::Picture, "", {4, 4, 40, 40}, 0},
          {-1, ControlKind::StaticText, "Wrenmail is supported in its own", {50, 6, 166, 10}, 0},
          {-1, ControlKind::StaticText, "conference, where the program's", {50, 16, 166, 10}, 0},
          {-1, ControlKind::StaticText, "authors answer questions and", {50, 26, 166, 10}, 0},
          {-1, ControlKind::StaticText, "collect wishes for new versions.", {50, 36, 166, 10}, 0},
          {-1,
           ControlKind::StaticText,
           "Ask your board's sysop to carry it,",
           {50, 52, 166, 10},
           0},
          {-1, ControlKind::StaticText, "or open the manual from any Help.", {50, 62, 166, 10}, 0},
          {1, ControlKind::DefaultButton, "OK", {92, 84, 36, 20}, 0},
      }};
  return t;
}

}  // namespace wm::resources
