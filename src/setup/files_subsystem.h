#pragma once
// Files and printing: the board's screens and bulletins, Import and Export Ascii, Print
// Buffer, the Run menu, the help dialogs and the manual, and the About box.

#include <string>
#include <string_view>
#include <vector>

#include "app/subsystem.h"
#include "setup/text_files.h"

namespace wm {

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
  // could not be started.
  void Run(std::string_view commandLine, const char* failure);
  friend class BulletinsDialog;
  friend class PrintDialog;
  friend class HelpDialog;
  friend class AboutDialog;
};

}  // namespace wm
