// The packet's text files and bulletins, Import and Export Ascii, and Print Buffer.
#include <cstring>

#include "packets/qwk.h"
#include "setup/text_file_dialogs.h"
#include "setup/text_files.h"
#include "shell/main_window.h"

namespace wm {

namespace {

constexpr const char* kPrintHint = "Point to Print Manager icon with mouse.";

// The first file of WORK that matches; none when WORK has none (or is not set).
std::optional<std::string> FindInWork(const MainWindow& w, const char* pattern) {
  auto found = w.fs.FindFirst(dos::FileSystem::Join(w.settings.pathTable.workDir.view(), pattern));
  if (!found) return std::nullopt;
  return found->name;
}

// The board's screen of `kind` from WORK in the edit box; without one, the message that it
// is missing (when `sayMissing`).
void ShowScreen(MainWindow& w, const TextFileKind& kind, bool sayMissing = true) {
  if (auto name = FindInWork(w, kind.pattern))
    w.ShowTextFile(*name);
  else if (sayMissing)
    w.host.MessageBox(kind.missing, kCaption, ui::Buttons::Ok);
}

}  // namespace

void MainWindow::ReportFileProblem(std::string_view file, std::string_view step,
                                   const dos::IoError& error) {
  host.MessageBox("The file " + std::string(file) + " could not be " + std::string(step) + ":\r\n" +
                      std::strerror(error.code),
                  kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

// ---- the board's screens ----

void MainWindow::ShowWelcome() {
  ShowScreen(*this, kWelcomeFile, packet.inboxPresent);  // a start without a packet stays quiet
}

void MainWindow::ShowNews() {
  ShowScreen(*this, kNewsFile);
}

void MainWindow::ShowNewFiles() {
  ShowScreen(*this, kNewFilesFile);
}

void MainWindow::ShowGoodbye() {
  ShowScreen(*this, kGoodbyeFile);
}

void MainWindow::ShowBulletins() {
  PlayWave("hum.wav");
  BulletinsDialog dialog(*this);
  if (host.RunDialog(dialog) == ui::kDialogOk && !dialog.Chosen().empty())
    ShowTextFile(dialog.Chosen());
}

// ---- the edit box and text files ----

void MainWindow::ImportAscii() {
  fs.ChangeDir(settings.homeDir.view());
  settings.asciiFile.set(settings.asciiMask.view());
  auto chosen = host.FileOpenDialog("File Open", fs.CurrentDir(), settings.asciiMask.view());
  if (!chosen || chosen->empty()) return;
  settings.asciiFile.set(*chosen);  // the record keeps what fits; the name used is whole
  std::optional<std::string> bytes;
  try {
    bytes = fs.ReadAll(*chosen);
  } catch (const dos::IoError& e) {
    ReportFileProblem(*chosen, "read", e);
    return;
  }
  if (!bytes) {
    ReportFileProblem(*chosen, "read", dos::IoError(ENOENT, *chosen));
    return;
  }
  // The file's lines go in as they are: no word wrap runs over them.
  compose.editBusy = true;
  edit.Show(false);
  edit.ReplaceSelection(WithCrLf(*bytes));
  compose.editBusy = false;
  settings.asciiMask.set(ImportMaskFor(*chosen));
  RefreshMessageArea();
}

void MainWindow::ExportAscii() {
  fs.ChangeDir(settings.homeDir.view());
  settings.asciiFile.set(settings.asciiMask.view());
  auto chosen = host.FileSaveDialog("File Save As", fs.CurrentDir(), settings.asciiMask.view());
  if (!chosen || chosen->empty()) return;
  settings.asciiFile.set(*chosen);
  try {
    // Written whole or not at all: a full disk leaves the file that stood there.
    fs.WriteReplacing(*chosen, WithCrLf(edit.Text()));
  } catch (const dos::IoError& e) {
    ReportFileProblem(*chosen, "written", e);
  }
}

void MainWindow::PrintBuffer() {
  PrintDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  const PrintChoice& choice = dialog.Choice();
  std::vector<std::string> header;
  if (choice.header && database.messageCount > 0) {
    const auto& h = settings.currentHeader;
    header = {"Date: " + TrimRight(h.date.view()) + " " + TrimRight(h.time.view()),
              "From: " + TrimRight(h.from.view()), "To:   " + TrimRight(h.to.view()),
              "Subj: " + TrimRight(h.subject.view()), "Conf: " + settings.listLine.str()};
  }
  // In the home directory, whatever the last step left current; the spooler gets its full
  // name.
  std::string path = dos::FileSystem::Join(settings.homeDir.view(), "print.txt");
  try {
    fs.WriteReplacing(path, PrintText(edit.Text(), header, choice.body));
  } catch (const dos::IoError& e) {
    ReportFileProblem(path, "written", e);
    return;
  }
  ui::PrintResult result =
      host.SpoolFile({fs.Resolve(path), "Wrenmail", choice.printer, choice.copies});
  if (result.accepted)
    host.MessageBox(kPrintHint, kCaption, ui::Buttons::Ok);
  else
    host.MessageBox("The text was not printed:\r\n" + result.reason, kCaption, ui::Buttons::Ok,
                    ui::Icon::Exclamation);
}

}  // namespace wm
