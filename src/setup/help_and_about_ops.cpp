// The Run menu, the help dialog, Help Index and Write Help, and the About box.
#include "setup/help_dialogs.h"
#include "setup/text_files.h"
#include "shell/main_window.h"

namespace wm {

namespace {

constexpr const char* kUserEditFile = "useredit.txt";

}  // namespace

std::string MainWindow::ManualPath() const {
  return dos::FileSystem::Join(programPaths.dataDir, "manual.html");
}

void MainWindow::ShowHelp(const std::vector<std::string>& helpLines) {
  HelpDialog dialog(*this, helpLines);
  host.RunDialog(dialog);
}

void MainWindow::HelpIndex() {
  PlayWave("kaboom.wav");
  ShowHelp({"Windows help is not yet available, but will be soon.",
            "Quick new user tip: To quote and reply to a message you see,",
            "click the blue header to go to edit mode. Drag text to be",
            "quoted with mouse. Click on Reply button. Add your new text.",
            "To send message to outbox, click on Send."});
}

void MainWindow::ShowAbout() {
  PlayWave("himan.wav");
  AboutDialog dialog(*this);
  host.RunDialog(dialog);
}

// ---- the Run menu ----

namespace {

// Starts a command line in the home directory, shown normally; the failure message when it
// could not be started.
void Run(MainWindow& w, std::string_view commandLine, const char* failure) {
  w.PlayEventSound("Run Apps");  // silent unless Setup Sounds gives it a file
  ui::ProgramLaunch launch{
      std::string(commandLine), {}, std::string(w.settings.homeDir.view()), false};
  if (!w.host.StartProgram(launch)) w.host.MessageBox(failure, kCaption, ui::Buttons::Ok);
}

}  // namespace

void MainWindow::RunCalendar() {
  Run(*this, "calendar.exe", "Calendar failed");
}
void MainWindow::RunFileManager() {
  Run(*this, "winfile.exe", "File Manager failed");
}
void MainWindow::RunProgramManager() {
  Run(*this, "progman.exe", "Program Manager failed");
}
void MainWindow::RunNotepad() {
  Run(*this, "notepad.exe", "Notepad failed");
}
void MainWindow::RunCalculator() {
  Run(*this, "calc.exe", "Calculator failed");
}
void MainWindow::RunTaskManager() {
  Run(*this, "taskman.exe", "Task Manager failed");
}
void MainWindow::RunControlPanel() {
  Run(*this, "control.exe", "Control Panel failed");
}
void MainWindow::RunUserTelecom() {
  Run(*this, settings.pathTable.terminal.view(), "User telecom failed");
}
void MainWindow::WriteHelp() {
  Run(*this, "write wr.wri", "Write failed");
}

void MainWindow::AskItem3() {
  host.MessageBox(
      "Question: Should Wrenmail have a signature line(s)\r\nManager/Editor? Call the support "
      "bbs and tell me how you feel about\r\nsignature lines. Should this practice be "
      "encouraged?",
      kCaption, ui::Buttons::Ok);
}

// The edit box goes out to useredit.txt in the home directory, the user's editor works on
// it, and what the editor left there comes back once the user says it has finished.
void MainWindow::RunUserEditor() {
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
    host.MessageBox("User editor failed", kCaption, ui::Buttons::Ok);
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
  compose.editBusy = true;
  edit.Show(false);
  edit.Clear();
  edit.ReplaceSelection(WithCrLf(*bytes));
  edit.SetSelection(0, 0);
  compose.editBusy = false;
  RefreshMessageArea();
}

}  // namespace wm
