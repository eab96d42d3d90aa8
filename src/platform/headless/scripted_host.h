#pragma once
// The scripted host plays the user in tests: a test queues the answers to the questions and
// the actions for the dialogs it expects, in order, runs a command, then checks what was
// asked, shown, played and started. Anything unexpected throws ScriptError at once; steps
// left unused are listed by Unused().

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/recording_canvas.h"
#include "platform/ui/dialog.h"
#include "platform/ui/host.h"

namespace wm::headless {

class ScriptError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct ShownMessage {
  std::string text, caption;
  ui::Buttons buttons;
};

class ScriptedHost : public ui::Host {
 public:
  using DialogAction = std::function<void(ui::Dialog&)>;

  // ---- the script ----
  // A message box whose text is exactly this, answered so. The answer must be one of the
  // box's buttons; only a box with the single button OK may be scripted without one.
  void ExpectMessage(std::string text, std::optional<ui::Answer> answer = std::nullopt);
  // A message box whose text contains this part.
  void ExpectMessageContaining(std::string part, std::optional<ui::Answer> answer = std::nullopt);
  // A dialog by resource name; the action plays the user and must end it (press a button).
  void ExpectDialog(std::string name, DialogAction action);
  void ExpectFileOpen(std::optional<std::string> result);
  // The Save As dialog.
  void ExpectFileSave(std::optional<std::string> result);
  void ExpectInput(std::optional<std::string> result);
  // The masked input of a password: what the user types, or nullopt for Cancel.
  void ExpectPassword(std::optional<std::string> result);
  // A step run in the background under this caption (run at once, on the test's thread).
  // With cancel, the user presses Cancel when the first report shows.
  void ExpectProgress(std::string caption, bool cancel = false);
  // A dialog that may come any number of times, outside the ordered script (the progress
  // dialog of every load, for instance).
  void AlwaysDialog(std::string name, DialogAction action);
  // Presses OK in the progress dialog of every database load.
  void ConfirmLoads();
  std::vector<std::string> Unused() const;

  // ---- what happened ----
  std::vector<ShownMessage> messages;
  std::vector<std::string> dialogs;  // names, in order
  std::vector<std::string> titles;
  std::vector<std::string> sounds;
  std::vector<ui::ProgramLaunch> programs;
  std::vector<ui::PrintJob> spooled;
  std::vector<std::string> spooledText;  // the file of each job, read as it was handed over
  // The five lines of every help dialog (WRHELP) shown; unless a step plays it, the dialog
  // is closed with OK.
  std::vector<std::vector<std::string>> helpShown;
  // The input dialogs asked, in order (the answer is given as scripted, even past the limit,
  // so a test sees what the core does with a long one).
  struct InputAsked {
    std::string caption, prompt, initial;
    std::size_t maxLength = 0;
  };
  std::vector<InputAsked> inputs;
  // The password inputs asked (caption and prompt); what was typed is kept nowhere.
  std::vector<std::pair<std::string, std::string>> passwordsAsked;
  // The progress dialogs shown (caption and text), and every line reported in them.
  std::vector<std::pair<std::string, std::string>> progressShown;
  std::vector<std::string> progressReports;
  // Runs at every report (a test may kill a server there, in the middle of a transfer).
  std::function<void(const std::string& line)> onProgressReport;
  // The packet files handed to the running instance; what that instance says to each.
  std::vector<std::string> handedOver;
  bool runningInstanceTakes = true;
  // The file dialogs asked, open and save alike: the directory each started in, and its mask.
  std::vector<std::pair<std::string, std::string>> fileDialogs;
  std::vector<std::string> helpFilesOpened;
  std::vector<std::pair<int, int>> timers;
  std::vector<int> droppedDown;
  int editBoxFocused = 0;
  RecordingCanvas dialogCanvas;  // what dialogs painted when asked to update
  int repaints = 0;
  bool shown = false;
  bool destroyed = false;
  ui::Rect windowRect;
  std::string clipboard;

  // ---- the world it pretends ----
  ui::DateTime now{1994, 6, 5, 9, 7, 0};
  std::uint32_t seed = 12345;
  ui::Size screen{1024, 768};
  bool anotherInstance = false;
  std::vector<std::string> printers{"Office"};
  // What the spooler says of each job; without it, every job is taken.
  std::function<ui::PrintResult(const ui::PrintJob&)> onSpool;
  // Runs for every program started (a test may run the real unarchiver here); false means
  // it could not be started.
  std::function<bool(const ui::ProgramLaunch&)> onStartProgram;
  // What LastStartReport says (a launcher's report of the programs it looked for).
  std::string startReport;
  // How a waited-for program ends (a test may wait for a real process here); without it,
  // every program that started ends well.
  std::function<ui::ProgramEnd(const ui::ProgramLaunch&)> onProgramEnd;
  // For fuzzing: every message box is answered with its first button and every dialog
  // that no step covers with OK, instead of failing.
  bool answerAll = false;

  // ---- Host ----
  ui::Answer MessageBox(std::string_view text, std::string_view caption, ui::Buttons buttons,
                        ui::Icon icon) override;
  int RunDialog(ui::Dialog& dialog) override;
  std::optional<std::string> FileOpenDialog(std::string_view title, std::string_view directory,
                                            std::string_view mask) override;
  std::optional<std::string> FileSaveDialog(std::string_view title, std::string_view directory,
                                            std::string_view mask) override;
  std::optional<std::string> InputDialog(std::string_view caption, std::string_view prompt,
                                         std::string_view initial,
                                         std::size_t maxLength = 255) override;
  std::optional<std::string> PasswordInput(std::string_view caption,
                                           std::string_view prompt) override;
  bool RunInBackground(std::string_view caption, std::string_view text,
                       const std::function<void(ui::BackgroundWork&)>& step) override;
  void SetTitle(std::string_view title) override { titles.emplace_back(title); }
  void ShowMainWindow() override { shown = true; }
  void MoveMainWindow(ui::Rect outer) override { windowRect = outer; }
  ui::Rect MainWindowRect() override { return windowRect; }
  void RepaintMainWindow() override { ++repaints; }
  void DestroyMainWindow() override { destroyed = true; }
  void StartTimer(int id, int ms) override { timers.emplace_back(id, ms); }
  void DropDown(int controlId) override { droppedDown.push_back(controlId); }
  void FocusEditBox() override { ++editBoxFocused; }
  bool StartProgram(const ui::ProgramLaunch& launch) override;
  std::string LastStartReport() override { return startReport; }
  int StartWaitedProgram(const ui::ProgramLaunch& launch) override;
  ui::ProgramEnd WaitForProgram(int id) override;
  bool PlayWave(std::string_view path) override;
  void CloseWave() override {}
  ui::PrintResult SpoolFile(const ui::PrintJob& job) override;
  std::vector<std::string> Printers() override { return printers; }
  void OpenHelpFile(std::string_view path, std::string_view section) override {
    helpFilesOpened.push_back(std::string(path) +
                              (section.empty() ? "" : "#" + std::string(section)));
  }
  void SetClipboardText(std::string_view bytes,
                        ui::TextEncoding = ui::TextEncoding::Cp437) override {
    clipboard = bytes;
  }
  std::string ClipboardText(ui::TextEncoding = ui::TextEncoding::Cp437) override {
    return clipboard;
  }
  ui::DateTime Now() override { return now; }
  std::uint32_t RandomSeed() override { return seed; }
  ui::Size ScreenSize() override { return screen; }
  bool AnotherInstanceRunning() override { return anotherInstance; }
  bool HandToRunningInstance(std::string_view path) override {
    handedOver.emplace_back(path);
    return runningInstanceTakes;
  }

 private:
  struct Step {
    enum Kind { Message, MessagePart, Dialog, FileOpen, FileSave, Input, Password, Progress } kind;
    std::string text;
    std::optional<ui::Answer> answer;  // unset: the box must have OK alone
    DialogAction action;
    std::optional<std::string> result;
    bool cancel = false;
  };
  // The next step, which must be of this kind and match this text; `detail` names more of
  // what came (a box's buttons) in the error.
  Step Next(Step::Kind kind, std::string_view what, std::string_view detail = {});

  std::deque<Step> steps_;
  std::map<int, ui::ProgramLaunch> waited_;
  int lastProgram_ = 0;
  std::map<std::string, DialogAction> always_;
};

// Dialog actions for scripts.
ScriptedHost::DialogAction PressButton(int id);
ScriptedHost::DialogAction PressOk();
ScriptedHost::DialogAction PressCancel();

}  // namespace wm::headless
