// The Run menu, the help dialog, Help Index and Write Help, and the About box.
#include "app/subsystems.h"
#include "setup/help_dialogs.h"
#include "setup/help_topic.h"
#include "setup/run_failure.h"
#include "setup/text_files.h"

namespace wm {

namespace {

constexpr const char* kUserEditFile = "useredit.txt";

}  // namespace

std::string Files::ManualPath() const {
  return dos::FileSystem::Join(programPaths.dataDir, "manual.html");
}

void Files::ShowHelp(const std::vector<std::string>& helpLines) {
  HelpDialog dialog(*this, helpLines);
  host.RunDialog(dialog);
}

void Files::HelpIndex() {
  PlayWave("kaboom.wav");
  // The first line says where this desktop's help is: the manual in a help window.
  ShowHelp({std::string(kHelpIndexFirstLine),
            "Quick new user tip: To quote and reply to a message you see,",
            "click the blue header to go to edit mode. Drag text to be",
            "quoted with mouse. Click on Reply button. Add your new text.",
            "To send message to outbox, click on Send."});
}

void Files::ShowManual() {
  const ShownNow shown{store.State().messageCount > 0, compose.State().replyStarted};
  host.OpenHelpFile(ManualPath(), ManualSection(shown));
}

void Files::ShowAbout() {
  PlayWave("himan.wav");
  AboutDialog dialog(*this);
  host.RunDialog(dialog);
}

// ---- the Run menu ----

void Files::Run(std::string_view commandLine, const char* failure, int pathField) {
  sounds.PlayEventSound("Run Apps");  // silent unless Setup Sounds gives it a file
  ui::ProgramLaunch launch{
      std::string(commandLine), {}, std::string(settings.homeDir.view()), false};
  if (!host.StartProgram(launch)) SayRunFailed(failure, pathField);
}

// The menu's own text, and where the launcher said what it looked for, a second line naming
// those programs and how to get one.
void Files::SayRunFailed(const char* failure, int pathField) {
  host.MessageBox(RunFailureText(failure, host.LastStartReport(), pathField), kCaption,
                  ui::Buttons::Ok);
}

void Files::RunCalendar() {
  Run("calendar.exe", "Calendar failed");
}
void Files::RunFileManager() {
  Run("winfile.exe", "File Manager failed");
}
void Files::RunProgramManager() {
  Run("progman.exe", "Program Manager failed");
}
void Files::RunNotepad() {
  Run("notepad.exe", "Notepad failed");
}
void Files::RunCalculator() {
  Run("calc.exe", "Calculator failed");
}
void Files::RunTaskManager() {
  Run("taskman.exe", "Task Manager failed");
}
void Files::RunControlPanel() {
  Run("control.exe", "Control Panel failed");
}
void Files::RunUserTelecom() {
  Run(settings.pathTable.terminal.view(), "User telecom failed", kTerminalPathField);
}
void Files::WriteHelp() {
  Run("write wr.wri", "Write failed");
}

void Files::AskItem3() {
  host.MessageBox(
      "Question: Should Wrenmail have a signature line(s)\r\nManager/Editor? Call the support "
      "bbs and tell me how you feel about\r\nsignature lines. Should this practice be "
      "encouraged?",
      kCaption, ui::Buttons::Ok);
}

// The edit box goes out to useredit.txt in the home directory, the user's editor works on
// it, and what the editor left there comes back once the user says it has finished.
void Files::RunUserEditor() {
  fs.ChangeDir(settings.homeDir.view());
  std::string path = fs.Resolve(kUserEditFile);
  try {
    fs.WriteReplacing(path, WithCrLf(edit.Text()));
  } catch (const dos::IoError& e) {
    ReportFileProblem(path, "written", e);
    return;
  }
  ui::ProgramLaunch launch{settings.pathTable.editor.str(), {}, fs.CurrentDir(), false};
  if (!host.StartProgram(launch)) {
    // Nothing was edited: the box stays as it is.
    SayRunFailed("User editor failed", kEditorPathField);
    return;
  }
  host.MessageBox("When editor finishes click on OK", kCaption, ui::Buttons::Ok);
  fs.ChangeDir(settings.homeDir.view());
  std::optional<std::string> bytes;
  try {
    bytes = fs.ReadAll(path);
  } catch (const dos::IoError& e) {
    ReportFileProblem(path, "read back", e);
    return;
  }
  if (!bytes) {
    host.MessageBox(
        "The file " + path + " is gone: the editor removed it.\r\nThe edit box is left as it was.",
        kCaption, ui::Buttons::Ok);
    return;
  }
  {
    EditBusy busy(ctx);
    edit.Show(false);
    edit.Clear();
    edit.ReplaceSelection(WithCrLf(*bytes));
    edit.SetSelection(0, 0);
  }
  display.RefreshMessageArea();
}

}  // namespace wm
