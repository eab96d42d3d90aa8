#pragma once
// Everything the program asks of the window system, the sound device, the spooler, the
// help engine and the clock. Handed to MainWindow when it is made; the Qt host is the real
// one, the scripted host plays the user in tests.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

namespace wm::ui {

class Dialog;
struct MenuTemplate;

// YesNoDefaultNo: Yes and No with No the default, for a question whose Yes moves the user's
// unsent mail, so a Return pressed through the questions leaves it where it is.
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

// The answer that commits to nothing: a box closed without a button, or asked once the
// program is ending.
constexpr Answer SafeAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::OkCancel:
      return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
      break;
  }
  return Answer::No;
}

// Whether the box has a button for that answer.
constexpr bool IsButtonOf(Answer answer, Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return answer == Answer::Ok;
    case Buttons::OkCancel:
      return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
      break;
  }
  return answer == Answer::Yes || answer == Answer::No;
}
enum class Icon { None, Information, Question, Exclamation, Stop };

struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// A program to start: its command text as the user set it (split into words as a shell
// would), the names the program adds as separate arguments, and the directory it runs in.
struct ProgramLaunch {
  std::string commandText;
  std::vector<std::string> extraArguments;
  std::string workingDirectory;
  bool minimised = true;
};

// A file handed to the print spooler: its full name, the job's name, the printer (empty:
// the spooler's default) and the copies wanted.
struct PrintJob {
  std::string path;
  std::string title;
  std::string destination;
  int copies = 1;
};

// What the spooler said: a job it took, or why it refused.
struct PrintResult {
  bool accepted = false;
  int jobId = 0;
  std::string reason;
};

// How a program the caller waited for ended.
struct ProgramEnd {
  bool started = false;  // false: it could not be started, and reason says why
  int exitCode = 0;      // its exit status; -1 when a signal stopped it
  std::string reason;    // why it could not start, or its last line on standard error
  bool Ok() const { return started && exitCode == 0; }
};

// What a step that runs off the window's thread may do there: say how far it is, and learn
// whether the user pressed Cancel.
class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // A line for the progress dialog ("1,200,000 of 3,000,000 bytes, 850 KB a second") and how
  // far, in percent (-1 while not known); the latest shows.
  virtual void Report(std::string line, int percent) = 0;
  // Set once the user pressed Cancel; the step ends as soon as it can.
  virtual const std::atomic<bool>& CancelFlag() const = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // ---- questions and dialogs ----
  virtual Answer MessageBox(std::string_view text, std::string_view caption, Buttons buttons,
                            Icon icon = Icon::None) = 0;
  // Runs a dialog modally; returns how it ended (kDialogOk, kDialogCancel or its own code).
  virtual int RunDialog(Dialog& dialog) = 0;
  // The standard file-open dialog on a directory and a mask; the full path chosen, or
  // nullopt on Cancel.
  virtual std::optional<std::string> FileOpenDialog(std::string_view title,
                                                    std::string_view directory,
                                                    std::string_view mask) = 0;
  // The standard Save As dialog, alike; an existing file chosen is to be overwritten.
  virtual std::optional<std::string> FileSaveDialog(std::string_view title,
                                                    std::string_view directory,
                                                    std::string_view mask) = 0;
  // The one-line input dialog, taking at most maxLength characters; nullopt on Cancel.
  virtual std::optional<std::string> InputDialog(std::string_view caption, std::string_view prompt,
                                                 std::string_view initial,
                                                 std::size_t maxLength = 255) = 0;
  // The one-line input dialog with what is typed masked, for a password: never shown, never
  // kept. The text as typed (UTF-8), or nullopt on Cancel.
  virtual std::optional<std::string> PasswordInput(std::string_view caption,
                                                   std::string_view prompt) = 0;
  // Runs `step` on a worker thread while a modal progress dialog under `caption` shows
  // `text`, the step's reports and a Cancel button; returns once the step has ended (an
  // exception it threw is thrown here). The step works only on what it was given: nothing of
  // the core's state is touched from its thread. False when it was not run (the program is
  // ending).
  virtual bool RunInBackground(std::string_view caption, std::string_view text,
                               const std::function<void(BackgroundWork&)>& step) = 0;

  // ---- the main window ----
  virtual void SetTitle(std::string_view title) = 0;
  virtual void ShowMainWindow() = 0;
  virtual void MoveMainWindow(Rect outer) = 0;
  // Outer position and size as it now stands (the maximised size when maximised; the
  // position is the last normal one).
  virtual Rect MainWindowRect() = 0;
  virtual void RepaintMainWindow() = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void StartTimer(int id, int milliseconds) = 0;
  // Drops down the list part of one of the main window's combo boxes.
  virtual void DropDown(int controlId) = 0;
  // Gives the keyboard focus to the main window's edit box, where the user writes.
  virtual void FocusEditBox() = 0;

  // ---- the system ----
  // Starts a program that runs on its own; false when it could not be started, or when it
  // ended at once saying it failed (a launcher that found no program for its job).
  virtual bool StartProgram(const ProgramLaunch& launch) = 0;
  // What the last StartProgram that failed learnt of the programs looked for: the lines a
  // launcher that found none of its programs wrote ("no calculator is installed", "tried:
  // gnome-calculator kcalc ..."), or "tried: NAME" when the command's own program NAME is
  // nowhere; empty after a start that worked or failed otherwise.
  virtual std::string LastStartReport() = 0;
  // Starts a program whose end the caller waits for, as it does for the archive commands:
  // the id to wait for, or 0 when it could not be started.
  virtual int StartWaitedProgram(const ProgramLaunch& launch) = 0;
  // Waits until that program has ended, with a busy cursor and the windows still painted,
  // and says how it ended. For id 0, why the last start failed.
  virtual ProgramEnd WaitForProgram(int id) = 0;
  // Opens and plays a .wav file; the end-of-play notice comes back as MainWindow::SoundDone.
  virtual bool PlayWave(std::string_view path) = 0;
  virtual void CloseWave() = 0;
  // Hands a file to the print spooler and says whether it took the job.
  virtual PrintResult SpoolFile(const PrintJob& job) = 0;
  // The printers the spooler offers, by name.
  virtual std::vector<std::string> Printers() = 0;
  // Shows the program's manual (an HTML file) in a help window with its index, at the
  // section of that id (empty: at its top).
  virtual void OpenHelpFile(std::string_view path, std::string_view section) = 0;
  // The clipboard holds text: the bytes are shown, and what it holds is made bytes again, as
  // the edit box does in its encoding (UTF-8 for a message marked so, else code page 437).
  virtual void SetClipboardText(std::string_view bytes,
                                TextEncoding encoding = TextEncoding::Cp437) = 0;
  virtual std::string ClipboardText(TextEncoding encoding = TextEncoding::Cp437) = 0;
  virtual DateTime Now() = 0;
  virtual std::uint32_t RandomSeed() = 0;
  virtual Size ScreenSize() = 0;
  // True when another instance of the program was already running at start.
  virtual bool AnotherInstanceRunning() = 0;
  // Hands a packet file named at start to that running instance, which opens it; false
  // when none took it.
  virtual bool HandToRunningInstance(std::string_view path) = 0;
};

}  // namespace wm::ui
