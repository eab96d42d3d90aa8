#include "resources/menu.h"

namespace wm::resources {

namespace {

ui::MenuItem Item(int id, const char* text, bool greyed = false) {
  return ui::MenuItem{id, text, greyed, false, false, {}};
}
ui::MenuItem Separator() {
  return ui::MenuItem{0, "", false, true, false, {}};
}
ui::MenuItem Popup(const char* text, std::vector<ui::MenuItem> items, bool right = false) {
  return ui::MenuItem{0, text, false, false, right, std::move(items)};
}

}  // namespace

const ui::MenuTemplate& MainMenu() {
  static const ui::MenuTemplate menu{
      "MENU_1",
      {
          Popup("&File", {Item(101, "&Open QWK..."), Item(106, "&Save REP..."), Separator(),
                          Item(102, "&Import Ascii..."), Item(103, "&Export Ascii..."), Separator(),
                          Item(104, "&Print Buffer..."), Separator(), Item(105, "E&xit")}),
          Popup("&Edit", {Item(203, "&Undo", true), Item(204, "&Cut"), Item(205, "C&opy"),
                          Item(206, "&Paste"), Item(207, "Select &All", true)}),
          Popup("&View", {Item(252, "&Welcome"), Item(253, "&Bulletins..."), Item(257, "&News"),
                          Item(254, "New &Files"), Item(255, "&Goodbye"), Separator(),
                          Item(250, "Packet &Info..."), Item(251, "C&haracter Picker..."),
                          Item(256, "&Phone List..."), Separator(), Item(258, "&Color Text"),
                          Item(259, "&Edit Box")}),
          Popup("&Messages",
                {Item(401, "&Personal"), Item(402, "&All"), Item(403, "&Other"), Separator(),
                 Item(201, "&Search Query..."), Item(202, "&Results..."), Separator(),
                 Item(408, "&Foward...", true), Item(407, "&Internet..."), Separator(),
                 Item(404, "Fi&rst"), Item(405, "&Last"), Item(406, "Li&st Box...")}),
          Popup("&Conferences",
                {Item(505, "&Route..."), Item(501, "&Select..."), Separator(), Item(502, "&First"),
                 Item(503, "&Last"), Item(504, "L&ist Box...")}),
          Popup("&Database", {Item(601, "&Manager..."), Item(605, "&Pack..."), Separator(),
                              Item(602, "&First"), Item(603, "&Last"), Item(604, "L&ist Box...")}),
          Popup("&Setup", {Item(701, "&Paths..."), Item(702, "&System..."), Item(703, "S&ounds..."),
                           Item(704, "&Taglines..."), Item(705, "T&wits..."),
                           Item(706, "&Spelling..."), Item(707, "C&olors...")}),
          Popup("&Run",
                {Item(801, "C&alendar"), Item(802, "&File Manager"), Item(803, "&Program Manager"),
                 Item(804, "&Notepad"), Item(805, "&Calculator"), Item(806, "T&ask Manager"),
                 Item(807, "C&ontrol Panel"), Separator(), Item(810, "User &Telecom"),
                 Item(811, "User &Editor"), Item(812, "Item 3")}),
          Popup(
              "&Help",
              {Item(901, "&Index"), Item(903, "&Write Help"), Separator(), Item(902, "&About...")},
              true),
      }};
  return menu;
}

}  // namespace wm::resources
