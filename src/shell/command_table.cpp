// The command table: every menu command, button and combo-box choice, and the operation
// it runs.
#include <algorithm>
#include <string_view>
#include <utility>

#include "shell/main_window.h"

namespace wm {

namespace {

using W = MainWindow;
using N = MainWindow::Notice;

}  // namespace

const std::vector<MainWindow::Route>& MainWindow::Routes() {
  static const std::vector<Route> routes = {
      // File
      {N::Menu, menu::kOpenQwk, &W::OpenQwk},
      {N::Menu, menu::kSaveRep, &W::SaveRepNotice},
      {N::Menu, menu::kExit, &W::ClosingSequence},
      // Edit
      {N::Menu, menu::kCut, &W::Cut},
      {N::Menu, menu::kCopy, &W::Copy},
      {N::Menu, menu::kPaste, &W::Paste},
      // View
      {N::Menu, menu::kWelcome, &W::ShowWelcome},
      {N::Menu, menu::kPacketInfo, &W::ShowPacketInfo},
      {N::Menu, menu::kColorText, &W::ShowColorText},
      {N::Menu, menu::kEditBoxView, &W::ShowEditBox},
      // Today's packets.
      {N::Menu, menu::kKludgeLines, &W::ShowKludgeLines},
      {N::Menu, menu::kThreadView, &W::ThreadView},
      {N::Menu, menu::kReplyHeaders, &W::ReplyHeaders},
      // Messages, Conferences, Database
      {N::Menu, menu::kPersonal, &W::PersonalView},
      {N::Menu, menu::kAll, &W::ToAllView},
      {N::Menu, menu::kOther, &W::AllMessagesView},
      {N::Menu, menu::kFirstMessage, &W::FirstMessage},
      {N::Menu, menu::kLastMessage, &W::LastMessage},
      {N::Menu, menu::kMessageListBox, &W::DropSummaryList},
      {N::Menu, menu::kConferenceListBox, &W::DropConferenceList},
      {N::Menu, menu::kDatabaseListBox, &W::DropDatabaseList},
      // Setup
      {N::Menu, menu::kColors, &W::SetupColors},
      // Setup Paths, System, Sounds; search and results; conference groups
      {N::Menu, menu::kPaths, &W::SetupPaths},
      {N::Menu, menu::kSystem, &W::SetupSystem},
      {N::Menu, menu::kSounds, &W::SetupSounds},
      {N::Menu, menu::kSearchQuery, &W::AskSearchQuery},
      {N::Menu, menu::kResults, &W::ShowSearchResults},
      {N::Menu, menu::kSelectConferences, &W::SelectConferences},
      // The writer's helpers: spelling, character picker, phone list, internet addressing.
      {N::Menu, menu::kSpelling, &W::SetupSpelling},
      {N::Menu, menu::kCharacterPicker, &W::CharacterPicker},
      {N::Menu, menu::kPhoneList, &W::PhoneList},
      {N::Menu, menu::kInternet, &W::InternetAddressDialog},
      {N::Button, ids::kSpellButton, &W::CheckSpelling},
      // Help
      {N::Menu, menu::kAbout, &W::ShowAbout},
      // Folders and taglines in the user's hands.
      {N::Menu, menu::kDatabaseManager, &W::DatabaseManager},
      {N::Menu, menu::kPack, &W::PackCommand},
      {N::Menu, menu::kRoute, &W::RouteCommand},
      {N::Menu, menu::kTwits, &W::SetupTwits},
      {N::Menu, menu::kTaglines, &W::SetupTaglines},
      {N::Button, ids::kStealButton, &W::StealMarkedText},
      // Text files, printing, the Run menu and help (setup/)
      {N::Menu, menu::kImportAscii, &W::ImportAscii},
      {N::Menu, menu::kExportAscii, &W::ExportAscii},
      {N::Menu, menu::kPrintBuffer, &W::PrintBuffer},
      {N::Menu, menu::kBulletins, &W::ShowBulletins},
      {N::Menu, menu::kNews, &W::ShowNews},
      {N::Menu, menu::kNewFiles, &W::ShowNewFiles},
      {N::Menu, menu::kGoodbye, &W::ShowGoodbye},
      {N::Menu, menu::kCalendar, &W::RunCalendar},
      {N::Menu, menu::kFileManager, &W::RunFileManager},
      {N::Menu, menu::kProgramManager, &W::RunProgramManager},
      {N::Menu, menu::kNotepad, &W::RunNotepad},
      {N::Menu, menu::kCalculator, &W::RunCalculator},
      {N::Menu, menu::kTaskManager, &W::RunTaskManager},
      {N::Menu, menu::kControlPanel, &W::RunControlPanel},
      {N::Menu, menu::kUserTelecom, &W::RunUserTelecom},
      {N::Menu, menu::kUserEditor, &W::RunUserEditor},
      {N::Menu, menu::kItem3, &W::AskItem3},
      {N::Menu, menu::kHelpIndex, &W::HelpIndex},
      {N::Menu, menu::kWriteHelp, &W::WriteHelp},

      // The button bar: its own actions, or a menu command's.
      {N::Button, ids::kNextButton, &W::NextMessage},
      {N::Button, ids::kPreviousButton, &W::PreviousMessage},
      {N::Button, ids::kQuoteButton, &W::QuoteMessage},
      {N::Button, ids::kClearButton, &W::ClearEditBox},
      {N::Button, ids::kSendButton, &W::SendReply},
      {N::Button, ids::kDeleteButton, &W::DeleteMessage},
      {N::Button, ids::kExitButton, &W::ExitButton},
      {N::Button, ids::kDatabaseButton, nullptr, menu::kDatabaseManager},
      {N::Button, ids::kSearchButton, nullptr, menu::kSearchQuery},
      {N::Button, ids::kResultsButton, nullptr, menu::kResults},
      {N::Button, ids::kPhoneButton, nullptr, menu::kPhoneList},
      {N::Button, ids::kPersonalButton, nullptr, menu::kPersonal},
      {N::Button, ids::kAllButton, nullptr, menu::kAll},
      {N::Button, ids::kOtherButton, nullptr, menu::kOther},

      // The shown combo boxes.
      {N::Combo, ids::kSummaryList, &W::SummaryChosen},
      {N::Combo, ids::kDbConferenceList, &W::ConferenceChosen},
      {N::Combo, ids::kDatabaseList, &W::DatabaseChosen},
  };
  return routes;
}

const std::vector<int>& MainWindow::NotBuiltYet() {
  // One item a line, so each feature takes its own line out.
  // clang-format off
  static const std::vector<int> items = {
  };
  // clang-format on
  return items;
}

const std::vector<int>& MainWindow::WithoutAction() {
  static const std::vector<int> items = {
      menu::kUndo,           menu::kSelectAll,     menu::kForward,     menu::kFirstConference,
      menu::kLastConference, menu::kFirstDatabase, menu::kLastDatabase};
  return items;
}

const MainWindow::Route* MainWindow::FindRoute(Notice notice, int id) {
  const auto& routes = Routes();
  auto it = std::find_if(routes.begin(), routes.end(),
                         [&](const Route& r) { return r.notice == notice && r.id == id; });
  return it == routes.end() ? nullptr : &*it;
}

// Items whose features are not built yet, and those that have no action at all, are
// accepted and ignored.
void MainWindow::Command(int id) {
  Guarded([&] {
    if (const Route* r = FindRoute(Notice::Menu, id)) (this->*r->action)();
  });
}

void MainWindow::ButtonClicked(int id) {
  // Buttons whose event in Setup Sounds has no sound of its own until the user gives one.
  static constexpr std::pair<int, std::string_view> kButtonEvents[] = {
      {ids::kDeleteButton, "+ Trash Button"},
      {ids::kStealButton, "+ Steal Button"},
      {ids::kSpellButton, "+ Spell Button"},
  };
  Guarded([&] {
    const Route* r = FindRoute(Notice::Button, id);
    if (!r) return;
    for (const auto& [button, event] : kButtonEvents)
      if (button == id) PlayEventSound(event);
    if (r->sameAsMenu)
      Command(r->sameAsMenu);
    else
      (this->*r->action)();
  });
}

void MainWindow::ComboSelected(int id) {
  Guarded([&] {
    if (const Route* r = FindRoute(Notice::Combo, id)) (this->*r->action)();
  });
}

}  // namespace wm
