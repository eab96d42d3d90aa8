/*
 * Builds the main window's menu bar as a constant tree: a template holding pop-ups, each holding
 * its commands and separators. Four small helpers fill in the MenuItem fields, so the tree itself
 * shows only ids, texts and the few flags that differ. The command ids are those of ids.h, and the
 * keyboard table uses the same numbers, which ties a menu item to its shortcut. Shortcut texts are
 * not written here, so the item texts hold just the caption and its & mark.
 */
#include "resources/menu.h"

#include "resources/ids.h"

namespace wm::resources {

namespace {

// The values go in by position, in the order MenuItem declares its fields. Three bools stand side
// by side, so reordering them in the struct would still compile and silently change what each item
// means. The last field, checkable, is left at its default of false.
ui::MenuItem Item(int id, const char* text, bool greyed = false) {
  return ui::MenuItem{id, text, greyed, false, false, {}};
}
// An item whose check mark is asked for while the program runs. The template holds no on or off
// state, only that the item can be checked.
ui::MenuItem Switch(int id, const char* text) {
  ui::MenuItem item = Item(id, text);
  item.checkable = true;
  return item;
}
// Id 0 is shared by separators and pop-ups, so it can't identify a command; a lookup by id has to
// leave 0 out.
ui::MenuItem Separator() {
  return ui::MenuItem{0, "", false, true, false, {}};
}
// The list is taken by value and moved into the item, which saves a second copy of all its
// strings. The flag for the right end of the bar is set for Help alone.
ui::MenuItem Popup(const char* text, std::vector<ui::MenuItem> items, bool right = false) {
  return ui::MenuItem{0, text, false, false, right, std::move(items)};
}

}  // namespace

const ui::MenuTemplate& MainMenu() {
  // Built on the first call, which C++ makes happen once even if several threads arrive together,
  // and constant from then on. Position in these lists sets the order, not the id: kFetch (108)
  // comes before kImportAscii (102). Undo, Select All and the forward command start greyed. A new
  // command needs an id in ids.h that no other menu item has, though it may equal a control's id,
  // as kRoute and kSendButton are both 505.
  static const ui::MenuTemplate menu{
      "MENU_1",
      {
          Popup("&File",
                {Item(menu::kOpenQwk, "&Open QWK..."), Item(menu::kSaveRep, "&Save REP..."),
                 Separator(), Item(menu::kBoards, "&Boards..."), Item(menu::kFetch, "&Fetch"),
                 Item(menu::kSendReplies, "Sen&d"), Separator(),
                 Item(menu::kImportAscii, "&Import Ascii..."),
                 Item(menu::kExportAscii, "&Export Ascii..."), Separator(),
                 Item(menu::kPrintBuffer, "&Print Buffer..."), Separator(),
                 Item(menu::kExit, "E&xit")}),
          Popup("&Edit", {Item(menu::kUndo, "&Undo", true), Item(menu::kCut, "&Cut"),
                          Item(menu::kCopy, "C&opy"), Item(menu::kPaste, "&Paste"),
                          Item(menu::kSelectAll, "Select &All", true)}),
          Popup("&View",
                {Item(menu::kWelcome, "&Welcome"), Item(menu::kBulletins, "&Bulletins..."),
                 Item(menu::kNews, "&News"), Item(menu::kNewFiles, "New &Files"),
                 Item(menu::kGoodbye, "&Goodbye"), Separator(),
                 Item(menu::kPacketInfo, "Packet &Info..."),
                 Item(menu::kCharacterPicker, "C&haracter Picker..."),
                 Item(menu::kPhoneList, "&Phone List..."), Separator(),
                 Item(menu::kColorText, "&Color Text"), Item(menu::kEditBoxView, "&Edit Box"),
                 // The switches kept in wrview.cfg.
                 Separator(), Switch(menu::kKludgeLines, "&Kludge Lines"),
                 Switch(menu::kThreadView, "&Thread View"),
                 Switch(menu::kReplyHeaders, "HEADERS.DAT in &Replies"),
                 Switch(menu::kHeartCodes, "He&art Codes"), Switch(menu::kPipeCodes, "Pipe Co&des"),
                 Switch(menu::kWrapLines, "Wrap &Long Lines")}),
          Popup("&Messages",
                {Item(menu::kPersonal, "&Personal"), Item(menu::kAll, "&All"),
                 Item(menu::kOther, "&Other"), Separator(),
                 Item(menu::kSearchQuery, "&Search Query..."), Item(menu::kResults, "&Results..."),
                 Separator(), Item(menu::kForward, "&Foward...", true),
                 Item(menu::kInternet, "&Internet..."), Separator(),
                 Item(menu::kFirstMessage, "Fi&rst"), Item(menu::kLastMessage, "&Last"),
                 Item(menu::kMessageListBox, "Li&st Box..."),
                 // Read marks, polls and votes.
                 Separator(), Item(menu::kNextUnread, "Next &Unread"),
                 Item(menu::kMarkUnread, "Mark U&nread"),
                 Item(menu::kMarkConferenceRead, "Mark &Conference Read"), Separator(),
                 Item(menu::kVote, "&Vote..."), Item(menu::kUpVote, "Up-vot&e"),
                 Item(menu::kDownVote, "Do&wn-vote")}),
          Popup("&Conferences",
                {Item(menu::kRoute, "&Route..."), Item(menu::kSelectConferences, "&Select..."),
                 Separator(), Item(menu::kFirstConference, "&First"),
                 Item(menu::kLastConference, "&Last"),
                 Item(menu::kConferenceListBox, "L&ist Box...")}),
          Popup("&Database",
                {Item(menu::kDatabaseManager, "&Manager..."), Item(menu::kPack, "&Pack..."),
                 Separator(), Item(menu::kFirstDatabase, "&First"),
                 Item(menu::kLastDatabase, "&Last"), Item(menu::kDatabaseListBox, "L&ist Box...")}),
          Popup("&Setup", {Item(menu::kPaths, "&Paths..."), Item(menu::kSystem, "&System..."),
                           Item(menu::kSounds, "S&ounds..."), Item(menu::kTaglines, "&Taglines..."),
                           Item(menu::kTwits, "T&wits..."), Item(menu::kSpelling, "&Spelling..."),
                           Item(menu::kColors, "C&olors..."), Separator(),
                           Switch(menu::kUtf8Replies, "&UTF-8 Replies")}),
          Popup("&Run",
                {Item(menu::kCalendar, "C&alendar"), Item(menu::kFileManager, "&File Manager"),
                 Item(menu::kProgramManager, "&Program Manager"), Item(menu::kNotepad, "&Notepad"),
                 Item(menu::kCalculator, "&Calculator"), Item(menu::kTaskManager, "T&ask Manager"),
                 Item(menu::kControlPanel, "C&ontrol Panel"), Separator(),
                 Item(menu::kUserTelecom, "User &Telecom"), Item(menu::kUserEditor, "User &Editor"),
                 Item(menu::kItem3, "Item 3")}),
          Popup("&Help",
                {Item(menu::kHelpIndex, "&Index"), Item(menu::kWriteHelp, "&Write Help"),
                 Item(menu::kManual, "&Manual"), Separator(), Item(menu::kAbout, "&About...")},
                true),
      }};
  return menu;
}

}  // namespace wm::resources
