#pragma once
// The program's one top-level window: it owns every control and list, the settings record
// and the message last read. Its operations are defined in the folder of the subsystem
// they belong to; shell/ holds the command table that routes to them.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packets/settings.h"
#include "platform/dos/dos.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/host.h"
#include "setup/colors.h"
#include "store/current_message.h"
#include "store/message_lists.h"

namespace wm {

class ParuseDialog;

// Where the program finds its own commands (the archive commands) and data files.
struct ProgramPaths {
  std::string commandDir;
  std::string dataDir;
};

// The caption of the program's message boxes.
inline constexpr const char* kCaption = "Wrenmail";

// A home directory whose default paths all fit their 68-byte fields.
bool HomeDirFits(std::string_view home);

// Ids of the main window's child controls.
namespace ids {
constexpr int kEditBox = 601;
constexpr int kTimerClock = 497;
constexpr int kExitButton = 511;
// The button bar, top to bottom.
constexpr std::array<int, 13> kButtonBar = {501, 502, 503, 504, 505, 512, 506,
                                            509, 513, 510, 508, 507, 511};
constexpr std::array<int, 3> kViewButtons = {580, 581, 582};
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

  // ---- shared state ----
  ui::Host& host;
  dos::FileSystem fs;
  ProgramPaths programPaths;
  Settings settings;
  CurrentMessage currentMessage;
  MessageLists lists;
  ui::EditControl edit{ids::kEditBox};
  std::map<int, std::unique_ptr<ui::ButtonControl>> buttons;  // button bar and views

  bool alreadyRunning = false;
  std::string OutboxName, RepName;  // MainWindow.OutboxName, MainWindow.RepName
  std::string chosenPacket;
  bool inboxPresent = false, packetPresent = false, replyPacketPresent = false,
       outboxPresent = false;
  int clockTicks = 0;
  ui::Size rememberedClientSize;
  std::string blankBuffer;
  ColorScheme colorScheme;

  // Message store state (wide integers in memory; 16-bit only in wr.cfg).
  // Settings.CurrentNumber as the program uses it: the record's 16-bit field is its image
  // in wr.cfg, filled from it at load and written back at save.
  long currentNumber = 1;
  int LastConference = 0;  // ControlInfo.LastConference
  long messageCount = 0;
  long personalCount = 0, toAllCount = 0;
  ViewMode viewMode = ViewMode::Personal;
  int databaseListPosition = 0;  // the remembered position in databaseList
  bool buildNameAndSubjectLists = true;
  bool databaseOpened = false;
  int previousConference = -1;  // of the walk
  bool colorTextView = true, hasAtCodes = false, hasAnsiCodes = false;
  bool editBusy = false, wrapping = false;
  int announcedConference = 0;
  std::string lineTerminator = "\xE3";
  std::uint32_t randomState = 1;

  // ---- start-up and settings files (packets/) ----
  void SetDefaultPaths();
  void LoadSettings();
  void LoadPathTable();
  void SaveSettings();
  void SavePathTable();
  void RunStartUp();
  void MakeWorkDirectories();
  void ScanDirectories();
  void UnpackPacket(const std::string& packet);
  void MoveToBackups(const std::string& directory, const std::string& name);
  void StoreSearchRecord(const dos::DirEntry& entry);

  // ---- opening a packet (packets/) ----
  void OpenQwk();           // menu command 101
  void RunPacketManager();  // fills chosenPacket
  void ReadControlFile();
  void LoadPacket();
  void ShowPacketInfo();  // menu command 250
  // ---- replies (packets/) ----
  void ExportOutbox();

  // ---- message store (store/) ----
  void WalkDatabase(ParuseDialog& progress);
  void ShowCurrentMessage();
  void SplitHeader();
  void SplitListFields();
  int ParseBlockCount() const;
  int ConferenceOf() const;
  void ConferenceNameOf();
  void AddToLists(std::uint32_t headerOffset);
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
  void ListFolders(ui::ListControl& list);
  // The directory and full path of the loaded database.
  std::string DatabaseDirectory() const;
  long ViewCount() const;
  ui::ListControl& ViewList();

  // ---- display (viewer/) ----
  void PrepareText();
  void PaintHeaderPanel(ui::Canvas& canvas);
  void RefreshMessageArea();
  void PaintMessageArea(ui::Canvas& canvas);
  void AfterShowCues();

  // ---- composing (compose/) ----
  void PickTagline();
  void LoadDictionary();

  // ---- setup and utilities (setup/) ----
  void PlayWave(std::string_view wavName);
  void ShowHelp(const std::vector<std::string>& helpLines);
  void ShowWelcome();  // menu command 252
  void ShowAbout();    // menu command 902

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
  void ClockTick();
  void LayoutStep(int cx, int cy);
  void Cut();
  void Copy();
  void Paste();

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
