#pragma once
// Files and printing: the board's screens and bulletins, Import and Export Ascii, Print
// Buffer, the Run menu, the help dialogs and the manual, and the About box.

#include <string>
#include <string_view>
#include <vector>

#include "app/subsystem.h"
#include "setup/text_files.h"

namespace wm {

// The help index's first line: where the help of this desktop is.
inline constexpr std::string_view kHelpIndexFirstLine =
    "Help! below, or F1 in the main window, opens the manual in a help window.";

class Files : public Subsystem {
 public:
  Files(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  void ShowWelcome();
  void ShowNews();
  void ShowNewFiles();
  void ShowGoodbye();
  void ShowBulletins();
  void ImportAscii();
  void ExportAscii();
  void PrintBuffer();
  void RunCalendar();
  void RunFileManager();
  void RunProgramManager();
  void RunNotepad();
  void RunCalculator();
  void RunTaskManager();
  void RunControlPanel();
  void RunUserTelecom();
  void RunUserEditor();
  void AskItem3();
  void HelpIndex();
  void WriteHelp();
  // The manual in the help window, at the section about what the main window shows.
  void ShowManual();
  void ShowAbout();
  // The help dialog with its five lines.
  void ShowHelp(const std::vector<std::string>& helpLines);
  // The manual, installed with the program; the help window shows it.
  std::string ManualPath() const;

 private:
  // The board's screen of `kind` from WORK in the edit box; without one, the message that it
  // is missing (when `sayMissing`).
  void ShowScreen(const TextFileKind& kind, bool sayMissing = true);
  // Starts a command line in the home directory, shown normally; the failure message when it
  // could not be started, with the Setup Paths field that holds the command (-1: none).
  void Run(std::string_view commandLine, const char* failure, int pathField = -1);
  void SayRunFailed(const char* failure, int pathField);
  friend class BulletinsDialog;
  friend class PrintDialog;
  friend class HelpDialog;
  friend class AboutDialog;
};

}  // namespace wm
