#pragma once
// The program's one top-level window: it owns every control and list, the settings record
// and the message last read. Its operations are defined in the folder of the subsystem
// they belong to (files named *_ops.cpp there); shell/ holds the command table that routes
// to them. State that one subsystem keeps for itself is that subsystem's struct.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/compose_state.h"
#include "compose/internet_dialog.h"
#include "packets/packet_state.h"
#include "packets/settings.h"
#include "platform/dos/dos.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/host.h"
#include "resources/ids.h"
#include "setup/dialog_choices.h"
#include "setup/group_files.h"
#include "setup/search.h"
#include "setup/setup_state.h"
#include "shell/window_state.h"
#include "store/current_message.h"
#include "store/folders.h"
#include "store/loaded_database.h"
#include "store/message_lists.h"
#include "viewer/view_state.h"

namespace wm {

class ParuseDialog;
struct PackChoice;
struct RouteChoice;

// Where the program finds its own commands (the archive commands) and data files.
struct ProgramPaths {
  std::string commandDir;
  std::string dataDir;
};

// The caption of the program's message boxes.
inline constexpr const char* kCaption = "Wrenmail";

namespace ids {
// The button bar, top to bottom, and the view buttons.
constexpr std::array<int, 13> kButtonBar = {
    kNextButton,     kPreviousButton, kQuoteButton, kClearButton,  kSendButton,
    kDatabaseButton, kDeleteButton,   kStealButton, kSearchButton, kResultsButton,
    kSpellButton,    kPhoneButton,    kExitButton};
constexpr std::array<int, 3> kViewButtons = {kPersonalButton, kAllButton, kOtherButton};
}  // namespace ids

class MainWindow {
 public:
  MainWindow(ui::Host& host, std::string startDir, ProgramPaths paths = {});
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // ---- what the platform calls (shell/) ----
  void SetUp();                // the main window's set-up, once, before it is shown
  void Command(int id);        // a menu command
  void ButtonClicked(int id);  // a button of the button bar or a view button
  void ComboSelected(int id);  // the user chose an entry in combo box 539, 532 or 534
  void EditChanged();          // the edit box changed (any notification)
  void Timer(int id);
  void Resized(int cx, int cy, bool minimised);
  void Moved(int x, int y, bool normalState);
  void MouseDown(bool rightButton, int x, int y);
  void Paint(ui::Canvas& canvas);
  void CloseRequest();  // the window's close box: always allowed
  void SoundDone();     // the sound device's end-of-play notice
  bool Closed() const { return closed_; }

  // ---- the command table (shell/command_table.cpp) ----
  enum class Notice { Menu, Button, Combo };
  struct Route {
    Notice notice = Notice::Menu;
    int id = 0;
    void (MainWindow::*action)() = nullptr;
    int sameAsMenu = 0;  // a button that acts as this menu command
  };
  static const std::vector<Route>& Routes();
  // Menu items whose feature is not built yet: accepted and ignored until it is.
  static const std::vector<int>& NotBuiltYet();
  // Menu items that have no action at all (greyed, or doing nothing when chosen).
  static const std::vector<int>& WithoutAction();

  // ---- shared state ----
  ui::Host& host;
  dos::FileSystem fs;
  ProgramPaths programPaths;
  Settings settings;
  CurrentMessage currentMessage;
  MessageLists lists;
  ui::EditControl edit{ids::kEditBox};
  std::map<int, std::unique_ptr<ui::ButtonControl>> buttons;  // button bar and views

  // ---- each subsystem's own state ----
  WindowState window;
  PacketState packet;
  LoadedDatabase database;
  ViewState view;
  ComposeState compose;
  SetupState setup;  // setup and search: the query's switches and body text

  // ---- start-up and settings files (packets/) ----
  void SetDefaultPaths();
  void LoadSettings();
  void LoadPathTable();
  void SaveSettings();
  void SavePathTable();
  void RunStartUp();
  void MakeWorkDirectories();
  void ScanDirectories();
  // Runs the unarchiver on the packet and waits for it; false (the user told why) when WORK
  // holds no packet that can be read.
  bool UnpackPacket(const ChosenPacket& chosen, const std::string& workDir);
  void MoveToBackups(const std::string& directory, const std::string& name);
  void StoreSearchRecord(const dos::DirEntry& entry);

  // ---- opening a packet (packets/) ----
  void OpenQwk();  // menu command 101
  // The packet manager: the packet the user chose, or none.
  std::optional<ChosenPacket> RunPacketManager();
  void ReadControlFile();
  void LoadPacket();
  void ShowPacketInfo();  // menu command 250
  // ---- replies (packets/) ----
  void ExportOutbox();

  // ---- message store (store/) ----
  void WalkDatabase(ParuseDialog& progress);
  void ShowCurrentMessage();
  // The long fields (HEADERS.DAT, QWKE lines) stand for the header's where they are given.
  void AddToLists(std::uint32_t headerOffset, const LongFields& longFields = {});
  void ResetLists();
  void LoadDatabase();
  void BuildViewLists();
  void SyncSelections();
  void ConferenceNumberOf(std::string_view conferenceName);
  void FillDatabaseList();
  void SelectCurrentDatabase();
  void SummaryChosen();
  void ConferenceChosen();
  void DatabaseChosen();
  void DropSummaryList();     // menu command 406
  void DropConferenceList();  // menu command 504
  void DropDatabaseList();    // menu command 604
  // The directory of the loaded database.
  std::string DatabaseDirectory() const;
  // The name of its file there: the OUTBOX goes by its own name once a packet is read.
  std::string DatabaseFileName() const;
  // Rewrites the loaded database without the message whose header lies at that offset.
  RemoveResult RemoveMessage(std::uint64_t headerOffset);
  long ViewCount() const;
  ui::ListControl& ViewList();
  // Folders and taglines in the user's hands: appends the message shown to a folder file
  // of the home directory (the user told of a failure); true when it was written.
  bool SaveShownMessage(const std::string& fileName, std::string_view displayName);

  // ---- navigation and deletion (viewer/) ----
  void PersonalView();     // menu command 401, button 580
  void ToAllView();        // menu command 402, button 581
  void AllMessagesView();  // menu command 403, button 582
  void FirstMessage();     // menu command 404
  void LastMessage();      // menu command 405
  void NextMessage();      // button 501
  void PreviousMessage();  // button 502
  void DeleteMessage();    // button 506
  // Folders and taglines in the user's hands: the database dialogs. Pack and the router
  // give back what the user chose (none after Cancel); nothing acts on it yet.
  void DatabaseManager();                    // menu command 601, button 512
  std::optional<PackChoice> PackDatabase();  // menu command 605
  std::optional<RouteChoice> RouteMail();    // menu command 505
  void SetupTwits();                         // menu command 705
  void PackCommand();                        // the menu's: the choice is not used yet
  void RouteCommand();

  // ---- display (viewer/) ----
  void PrepareText();
  void PaintHeaderPanel(ui::Canvas& canvas);
  void RefreshMessageArea();
  void PaintMessageArea(ui::Canvas& canvas);
  void AfterShowCues();
  void ShowColorText();  // menu command 258
  void ShowEditBox();    // menu command 259
  // ---- today's packets: long fields, kludge lines, threads (viewer/) ----
  void ShowKludgeLines();  // menu command 260: the colour view shows kludge lines, or not
  void ThreadView();       // menu command 261: the message list as a thread tree, or not
  void ReplyHeaders();     // menu command 262: replies get a HEADERS.DAT section, or not
  // The three switches above, kept in the home directory's wrview.cfg from run to run.
  void LoadViewSwitches();
  void SaveViewSwitches();
  bool MenuItemChecked(int id) const;  // a switch's item shows a check mark while it is on
  // Puts summaryList and offsetList into thread order, or back into file order; the current
  // message stays current unless `samePosition` keeps the current number as it is (a reload
  // in the thread view, where it already counts in thread order).
  void ArrangeThreads(bool threads, bool samePosition = false);
  // The lines the colour view shows: the edit box's, kludge lines left out unless shown.
  std::vector<std::string> ShownLines() const;
  // Every value of the header panel whole, one a line, for its tooltip.
  std::string HeaderPanelTooltip() const;
  // A board's text file of the WORK directory in the message area.
  void ShowTextFile(std::string_view name);
  // The colour view's scrolling: the first line shown, the last first line that still
  // fills the area, and the lines of a page.
  struct MessageScroll {
    int first = 0, last = 0, page = 1;
  };
  MessageScroll MessageScrollRange() const;
  void ScrollMessageArea(int firstLine);  // kept within 0 .. last; repaints

  // ---- composing (compose/) ----
  void QuoteMessage();   // button 503
  void ClearEditBox();   // button 504
  void SendReply();      // button 505
  void WrapTypedLine();  // every notification of the edit box
  void PickTagline();
  void LoadDictionary();
  void AutoGrabTagline();  // after a message is shown, unless switched off
  // Folders and taglines in the user's hands: the taglines setup and stealing.
  void SetupTaglines();     // menu command 704
  int RunTaglinesDialog();  // also from the Send Message dialog
  void StealMarkedText();   // button 509
  // The writer's helpers: spelling, character picker, phone list, internet addressing.
  void CheckSpelling();   // button 508
  void SetupSpelling();   // menu command 706
  void SaveDictionary();  // wr.spl anew from the dictionary
  // The Setup SpellCheck dialog on the word a check stopped at (empty from the menu).
  void RunSpellDialog(std::string unknownWord);
  void PaintSpellMark(ui::Canvas& canvas);  // the unknown word in the colour view
  void CharacterPicker();                   // menu command 251
  void PhoneList();                         // menu command 256
  void CreateDefaultPhoneList();
  void SavePhoneList(const ui::ListControl& list);  // wr.phn anew from the list
  void InternetAddressDialog();                     // menu command 407
  // The Internet Address dialog: its eight fields and boxes when closed with OK.
  std::optional<InternetAddress> RunInternetDialog();

  // ---- setup and utilities (setup/) ----
  void PlayWave(std::string_view wavName);
  void ShowHelp(const std::vector<std::string>& helpLines);
  void ShowWelcome();  // menu command 252
  void ShowAbout();    // menu command 902
  void SetupColors();  // menu command 707
  // Text files, printing, the Run menu, help (setup/).
  void ShowNews();           // menu command 257
  void ShowNewFiles();       // menu command 254
  void ShowGoodbye();        // menu command 255
  void ShowBulletins();      // menu command 253
  void ImportAscii();        // menu command 102
  void ExportAscii();        // menu command 103
  void PrintBuffer();        // menu command 104
  void RunCalendar();        // menu command 801
  void RunFileManager();     // menu command 802
  void RunProgramManager();  // menu command 803
  void RunNotepad();         // menu command 804
  void RunCalculator();      // menu command 805
  void RunTaskManager();     // menu command 806
  void RunControlPanel();    // menu command 807
  void RunUserTelecom();     // menu command 810
  void RunUserEditor();      // menu command 811
  void AskItem3();           // menu command 812
  void HelpIndex();          // menu command 901
  void WriteHelp();          // menu command 903
  // The manual, installed with the program; the help window shows it.
  std::string ManualPath() const;
  // A failed file step of a command that leaves the program running: the file's name and
  // the reason, in a message box.
  // ("The file /home/me/notes.txt could not be written: No space left on device").
  void ReportFileProblem(std::string_view file, std::string_view step, const dos::IoError& error);

  // ---- Setup Paths, System, Sounds; search and results; conference groups (setup/) ----
  void SetupPaths();         // menu command 701
  void SetupSystem();        // menu command 702
  void SetupSounds();        // menu command 703
  void SelectConferences();  // menu command 501
  void AskSearchQuery();     // menu command 201, button 513
  void ShowSearchResults();  // menu command 202, button 510
  // The kept query over the loaded database, or over every database with Search ALL.
  std::vector<SearchResult> EvaluateSearch();
  // Makes the result's message current in the all-messages view (loading its database
  // first when it is another) and shows it.
  void OpenSearchResult(const SearchResult& result);

  // ---- the pack, the router, the twit filter, the Internet fields, the conference groups
  // and the sound switches (store/, compose/, setup/) ----
  DialogChoices choices;
  void LoadDialogChoices();  // at set-up: wr.twt, wr.rte, wr.int, wr.snd
  void SaveTwitFilter();
  void SaveRouterRules();
  void SaveInternetFields();
  void SaveSoundSwitches();
  // Repairs or sorts the database of that name ("INBOX", "OUTBOX" or a folder's display
  // name); the loaded database is read again when it was the one packed. Menu command 605
  // runs it with the pack dialog's choice.
  PackResult PackNamedDatabase(std::string_view databaseName, const PackOptions& options);
  // Appends the messages of the conferences the rules route to their folders; once for each
  // packet unpacked.
  void RouteInbox();
  // The filter switched on or off (kept in wr.twt); the loaded database is read again.
  void SetTwitFilter(bool on);
  // A changed filter (entries added or erased) kept in wr.twt; the lists are built again.
  void ApplyTwitFilter(TwitFilter filter);
  // The router dialog's From line: the board and the conference of the message shown.
  std::string RouteSourceText() const;
  // The folder of that display name, made when there is none (and listed); false (the user
  // told why) when its file would be another folder's, the INBOX's or the OUTBOX's.
  bool MakeFolderFor(std::string_view displayName);
  // The title of the main window: with the count of messages the twit filter hides.
  std::string TitleText() const;
  // The groups of the *.grp files of the home directory, in directory order.
  std::vector<ConferenceGroup> LoadConferenceGroups();
  void StoreConferenceGroup(const ConferenceGroup& group);
  // The door's ADD and DROP messages into the OUTBOX; the number written.
  int SendDoorRequests(const std::vector<DoorRequest>& requests);
  // The sound of an event of the Setup Sounds dialog, as its switch says.
  void PlayEventSound(std::string_view event);

  // A question with Yes and No under the program's caption; true for Yes.
  bool AskYesNo(std::string_view question);

  // Reports a failed file step and ends the program.
  void ReportIoErrorAndEnd(const dos::IoError& error);
  // Runs an operation; a failed file step in it is reported and ends the program.
  template <typename F>
  void Guarded(F&& f);

 private:
  void ClosingSequence();
  void ExitButton();
  void SaveRepNotice();
  void ClockTick();
  void LayoutStep(int cx, int cy);
  void Cut();
  void Copy();
  void Paste();
  static const Route* FindRoute(Notice notice, int id);

  bool closed_ = false;
};

template <typename F>
void MainWindow::Guarded(F&& f) {
  if (closed_) return;
  try {
    f();
  } catch (const dos::IoError& e) {
    ReportIoErrorAndEnd(e);
  }
}

}  // namespace wm
