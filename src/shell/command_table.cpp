// The command table: every menu command, button and combo-box choice, and the operation
// it runs.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/main_window.h"

namespace wm {

namespace {

using W = MainWindow;
using N = MainWindow::Notice;

// A command's one-line forward: the operation of the subsystem that does the work.
template <auto Part, auto Operation>
void To(MainWindow& w) {
  ((w.Parts().*Part).*Operation)();
}

// The main window's own commands.
template <auto Operation>
void Own(MainWindow& w) {
  (w.*Operation)();
}

}  // namespace

// The rows are built on the first call and the same vector is handed out from then on, so nothing
// depends on the order in which static objects of other files are set up. To calls an operation of
// the subsystem its first argument selects in Parts(), and Own calls a member of the window
// itself; both become plain function pointers that take the window. An id without a row is
// accepted and does nothing.
const std::vector<MainWindow::Route>& MainWindow::Routes() {
  // A row whose action is nullptr must carry a fourth value, the menu id it stands for, because
  // ButtonClicked calls the action whenever sameAsMenu is 0. The row for kSearchButton has
  // menu::kSearchQuery there, so a click on it runs Command(menu::kSearchQuery). Menu and combo
  // rows need a real action: Command and ComboSelected call it without looking. Of two rows with
  // the same notice and id, the later one would not be reached.
  static const std::vector<Route> routes = {
      // File
      {N::Menu, menu::kOpenQwk, To<&Subsystems::packets, &Packets::OpenQwk>},
      {N::Menu, menu::kSaveRep, Own<&W::SaveRepNotice>},
      {N::Menu, menu::kBoards, To<&Subsystems::packets, &Packets::Boards>},
      {N::Menu, menu::kFetch, To<&Subsystems::packets, &Packets::FetchPacket>},
      {N::Menu, menu::kSendReplies, To<&Subsystems::packets, &Packets::SendReplyPacket>},
      {N::Menu, menu::kExit, Own<&W::ClosingSequence>},
      // Edit
      {N::Menu, menu::kCut, Own<&W::Cut>},
      {N::Menu, menu::kCopy, Own<&W::Copy>},
      {N::Menu, menu::kPaste, Own<&W::Paste>},
      // View
      {N::Menu, menu::kWelcome, To<&Subsystems::files, &Files::ShowWelcome>},
      {N::Menu, menu::kPacketInfo, To<&Subsystems::packets, &Packets::ShowPacketInfo>},
      {N::Menu, menu::kColorText, To<&Subsystems::display, &Display::ShowColorText>},
      {N::Menu, menu::kEditBoxView, To<&Subsystems::display, &Display::ShowEditBox>},
      // View: the switches
      {N::Menu, menu::kKludgeLines, To<&Subsystems::display, &Display::ShowKludgeLines>},
      {N::Menu, menu::kThreadView, To<&Subsystems::display, &Display::ThreadView>},
      {N::Menu, menu::kReplyHeaders, To<&Subsystems::display, &Display::ReplyHeaders>},
      {N::Menu, menu::kUtf8Replies, To<&Subsystems::display, &Display::Utf8Replies>},
      {N::Menu, menu::kWrapLines, To<&Subsystems::display, &Display::WrapLongLines>},
      {N::Menu, menu::kHeartCodes, To<&Subsystems::display, &Display::HeartCodes>},
      {N::Menu, menu::kPipeCodes, To<&Subsystems::display, &Display::PipeCodes>},
      // Messages, Conferences, Database
      {N::Menu, menu::kPersonal, To<&Subsystems::display, &Display::PersonalView>},
      {N::Menu, menu::kAll, To<&Subsystems::display, &Display::ToAllView>},
      {N::Menu, menu::kOther, To<&Subsystems::display, &Display::AllMessagesView>},
      {N::Menu, menu::kFirstMessage, To<&Subsystems::display, &Display::FirstMessage>},
      {N::Menu, menu::kLastMessage, To<&Subsystems::display, &Display::LastMessage>},
      {N::Menu, menu::kMessageListBox, To<&Subsystems::store, &Store::DropSummaryList>},
      {N::Menu, menu::kConferenceListBox, To<&Subsystems::store, &Store::DropConferenceList>},
      {N::Menu, menu::kDatabaseListBox, To<&Subsystems::store, &Store::DropDatabaseList>},
      // Messages: read marks, polls and votes
      {N::Menu, menu::kNextUnread, To<&Subsystems::store, &Store::NextUnread>},
      {N::Menu, menu::kMarkUnread, To<&Subsystems::store, &Store::MarkUnread>},
      {N::Menu, menu::kMarkConferenceRead, To<&Subsystems::store, &Store::MarkConferenceRead>},
      {N::Menu, menu::kVote, To<&Subsystems::store, &Store::VoteOnPoll>},
      {N::Menu, menu::kUpVote, To<&Subsystems::store, &Store::UpVote>},
      {N::Menu, menu::kDownVote, To<&Subsystems::store, &Store::DownVote>},
      // Setup
      {N::Menu, menu::kColors, To<&Subsystems::setup, &Setup::SetupColors>},
      // Setup Paths, System, Sounds; search and results; conference groups
      {N::Menu, menu::kPaths, To<&Subsystems::setup, &Setup::SetupPaths>},
      {N::Menu, menu::kSystem, To<&Subsystems::setup, &Setup::SetupSystem>},
      {N::Menu, menu::kSounds, To<&Subsystems::setup, &Setup::SetupSounds>},
      {N::Menu, menu::kSearchQuery, To<&Subsystems::search, &Search::AskSearchQuery>},
      {N::Menu, menu::kResults, To<&Subsystems::search, &Search::ShowSearchResults>},
      {N::Menu, menu::kSelectConferences, To<&Subsystems::setup, &Setup::SelectConferences>},
      // Utilities: spelling, character picker, phone list, internet addressing
      {N::Menu, menu::kSpelling, To<&Subsystems::compose, &Compose::SetupSpelling>},
      {N::Menu, menu::kCharacterPicker, To<&Subsystems::compose, &Compose::CharacterPicker>},
      {N::Menu, menu::kPhoneList, To<&Subsystems::compose, &Compose::PhoneList>},
      {N::Menu, menu::kInternet, To<&Subsystems::compose, &Compose::InternetAddressDialog>},
      {N::Button, ids::kSpellButton, To<&Subsystems::compose, &Compose::CheckSpelling>},
      // Help
      {N::Menu, menu::kAbout, To<&Subsystems::files, &Files::ShowAbout>},
      // Database and Setup: folders, pack, router, twits, taglines
      {N::Menu, menu::kDatabaseManager, To<&Subsystems::store, &Store::DatabaseManager>},
      {N::Menu, menu::kPack, To<&Subsystems::store, &Store::PackCommand>},
      {N::Menu, menu::kRoute, To<&Subsystems::store, &Store::RouteCommand>},
      {N::Menu, menu::kTwits, To<&Subsystems::store, &Store::SetupTwits>},
      {N::Menu, menu::kTaglines, To<&Subsystems::taglines, &Taglines::SetupTaglines>},
      {N::Button, ids::kStealButton, To<&Subsystems::taglines, &Taglines::StealMarkedText>},
      // Text files, printing, the Run menu and help (setup/)
      {N::Menu, menu::kImportAscii, To<&Subsystems::files, &Files::ImportAscii>},
      {N::Menu, menu::kExportAscii, To<&Subsystems::files, &Files::ExportAscii>},
      {N::Menu, menu::kPrintBuffer, To<&Subsystems::files, &Files::PrintBuffer>},
      {N::Menu, menu::kBulletins, To<&Subsystems::files, &Files::ShowBulletins>},
      {N::Menu, menu::kNews, To<&Subsystems::files, &Files::ShowNews>},
      {N::Menu, menu::kNewFiles, To<&Subsystems::files, &Files::ShowNewFiles>},
      {N::Menu, menu::kGoodbye, To<&Subsystems::files, &Files::ShowGoodbye>},
      {N::Menu, menu::kCalendar, To<&Subsystems::files, &Files::RunCalendar>},
      {N::Menu, menu::kFileManager, To<&Subsystems::files, &Files::RunFileManager>},
      {N::Menu, menu::kProgramManager, To<&Subsystems::files, &Files::RunProgramManager>},
      {N::Menu, menu::kNotepad, To<&Subsystems::files, &Files::RunNotepad>},
      {N::Menu, menu::kCalculator, To<&Subsystems::files, &Files::RunCalculator>},
      {N::Menu, menu::kTaskManager, To<&Subsystems::files, &Files::RunTaskManager>},
      {N::Menu, menu::kControlPanel, To<&Subsystems::files, &Files::RunControlPanel>},
      {N::Menu, menu::kUserTelecom, To<&Subsystems::files, &Files::RunUserTelecom>},
      {N::Menu, menu::kUserEditor, To<&Subsystems::files, &Files::RunUserEditor>},
      {N::Menu, menu::kItem3, To<&Subsystems::files, &Files::AskItem3>},
      {N::Menu, menu::kHelpIndex, To<&Subsystems::files, &Files::HelpIndex>},
      {N::Menu, menu::kWriteHelp, To<&Subsystems::files, &Files::WriteHelp>},
      {N::Menu, menu::kManual, To<&Subsystems::files, &Files::ShowManual>},

      // The button bar: its own actions, or a menu command's.
      {N::Button, ids::kNextButton, To<&Subsystems::display, &Display::NextMessage>},
      {N::Button, ids::kPreviousButton, To<&Subsystems::display, &Display::PreviousMessage>},
      {N::Button, ids::kQuoteButton, To<&Subsystems::compose, &Compose::QuoteMessage>},
      {N::Button, ids::kClearButton, To<&Subsystems::compose, &Compose::ClearEditBox>},
      {N::Button, ids::kSendButton, To<&Subsystems::compose, &Compose::SendReply>},
      {N::Button, ids::kDeleteButton, To<&Subsystems::store, &Store::DeleteMessage>},
      {N::Button, ids::kExitButton, Own<&W::ExitButton>},
      {N::Button, ids::kDatabaseButton, nullptr, menu::kDatabaseManager},
      {N::Button, ids::kSearchButton, nullptr, menu::kSearchQuery},
      {N::Button, ids::kResultsButton, nullptr, menu::kResults},
      {N::Button, ids::kPhoneButton, nullptr, menu::kPhoneList},
      {N::Button, ids::kPersonalButton, nullptr, menu::kPersonal},
      {N::Button, ids::kAllButton, nullptr, menu::kAll},
      {N::Button, ids::kOtherButton, nullptr, menu::kOther},

      // The shown combo boxes.
      {N::Combo, ids::kSummaryList, To<&Subsystems::store, &Store::SummaryChosen>},
      {N::Combo, ids::kDbConferenceList, To<&Subsystems::store, &Store::ConferenceChosen>},
      {N::Combo, ids::kDatabaseList, To<&Subsystems::store, &Store::DatabaseChosen>},
  };
  return routes;
}

// Command does not consult this list. What makes an item inert is that Routes() has no row for it,
// so an item listed here that also had a row would still run.
const std::vector<int>& MainWindow::NotBuiltYet() {
  // One item a line, so each feature takes its own line out.
  // clang-format off
  static const std::vector<int> items = {
  };
  // clang-format on
  return items;
}

// None of these ids has a row in Routes(), which is why choosing them has no effect. Giving one of
// them a row means taking it out here too, or the list and the table would disagree.
const std::vector<int>& MainWindow::WithoutAction() {
  static const std::vector<int> items = {
      menu::kUndo,           menu::kSelectAll,     menu::kForward,     menu::kFirstConference,
      menu::kLastConference, menu::kFirstDatabase, menu::kLastDatabase};
  return items;
}

// Menu items, buttons and combo boxes are told apart by the notice as well as the id, so one
// number may serve in two of these groups without a clash. The result is nullptr when no row
// matches, and each caller has to allow for that.
const MainWindow::Route* MainWindow::FindRoute(Notice notice, int id) {
  const auto& routes = Routes();
  // The table is searched from the top, row by row, and the first match wins.
  auto it = std::find_if(routes.begin(), routes.end(),
                         [&](const Route& r) { return r.notice == notice && r.id == id; });
  // The pointer leads into the static vector, which is const and lives until the program exits, so
  // callers may keep it while the action runs.
  return it == routes.end() ? nullptr : &*it;
}

// Items whose features are not built yet, and those that have no action at all, are
// accepted and ignored.
void MainWindow::Command(int id) {
  context_.Guarded([&] {
    if (const Route* r = FindRoute(Notice::Menu, id)) r->action(*this);
  });
}

// Finds the button's row, plays its event sound if it has one, then either hands over to the menu
// command the button stands for or runs the button's own action. Shortcut keys that lead to a
// button come through here as well and so sound the same.
void MainWindow::ButtonClicked(int id) {
  // Buttons whose event in Setup Sounds has no sound of its own until the user gives one.
  static constexpr std::pair<int, std::string_view> kButtonEvents[] = {
      {ids::kDeleteButton, "+ Trash Button"},
      {ids::kStealButton, "+ Steal Button"},
      {ids::kSpellButton, "+ Spell Button"},
  };
  // For a button that acts as a menu command, Command enters Guarded a second time inside this
  // call, so Guarded has to bear nesting.
  context_.Guarded([&] {
    const Route* r = FindRoute(Notice::Button, id);
    // An unknown button leaves before the sound loop, so it is silent as well as without effect.
    if (!r) return;
    // The sound is started before the action. A click on kDeleteButton asks for the event "+ Trash
    // Button" and then runs Store::DeleteMessage; a button that is not in kButtonEvents goes
    // straight to its action.
    for (const auto& [button, event] : kButtonEvents)
      if (button == id) parts_.sounds.PlayEventSound(event);
    // A menu id other than 0 takes precedence over the action. Since 0 means no menu command, a
    // menu item numbered 0 could not be reached this way.
    if (r->sameAsMenu)
      Command(r->sameAsMenu);
    else
      r->action(*this);
  });
}

// Collects what the decision depends on, lets keys::RouteKey choose the target, and sends that
// target through the same entry points as a mouse click.
bool MainWindow::KeyPressed(keys::Chord chord, keys::Focus focus, bool dialogOpen) {
  const Display::MessageScroll scroll = parts_.display.MessageScrollRange();
  // The values are matched to the members of KeyState by position, so their order counts. The last
  // one is true when there is nothing to scroll: a range from 0 to 0 gives true, one from 0 to 12
  // gives false.
  const keys::KeyState state{dialogOpen, focus, parts_.display.State().colorTextView,
                             scroll.first >= scroll.last};
  std::optional<keys::Target> target = keys::RouteKey(chord, state);
  // Without a target the key has no shortcut in this state, and false tells the caller that it is
  // still free for other use.
  if (!target) return false;
  if (target->button)
    ButtonClicked(target->id);
  else
    Command(target->id);
  // The result rests on the target alone. Command and ButtonClicked report nothing back, so an id
  // without a row counts as handled too.
  return true;
}

// The menu id from the button's row goes along so that the text can name that command's shortcuts:
// kPhoneButton passes menu::kPhoneList. A button with its own action, or without a row, passes 0.
std::string MainWindow::ButtonTooltip(int id) {
  const Route* r = FindRoute(Notice::Button, id);
  return keys::ButtonTooltip(id, r ? r->sameAsMenu : 0);
}

// The action receives the window and nothing about the choice, so the operation it calls has to
// read the chosen entry from the list itself.
void MainWindow::ComboSelected(int id) {
  context_.Guarded([&] {
    if (const Route* r = FindRoute(Notice::Combo, id)) r->action(*this);
  });
}

}  // namespace wm
