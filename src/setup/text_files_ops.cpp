// The packet's text files and bulletins, Import and Export Ascii, and Print Buffer.
#include <cstring>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "setup/text_file_dialogs.h"
#include "setup/text_files.h"

namespace wm {

namespace {

constexpr const char* kPrintHint = "Point to Print Manager icon with mouse.";

}  // namespace

void Files::ShowScreen(const TextFileKind& kind, bool sayMissing) {
  // By the name CONTROL.DAT gives it, else by its pattern.
  if (auto name = FindBoardScreen(fs, settings.pathTable.workDir.str(), kind))
    display.ShowTextFile(*name);
  else if (sayMissing)
    host.MessageBox(kind.missing, kCaption, ui::Buttons::Ok);
}

// ---- the board's screens ----

void Files::ShowWelcome() {
  ShowScreen(kWelcomeFile, packets.State().inboxPresent);  // a start without a packet stays quiet
}

void Files::ShowNews() {
  ShowScreen(kNewsFile);
}

void Files::ShowNewFiles() {
  ShowScreen(kNewFilesFile);
}

void Files::ShowGoodbye() {
  ShowScreen(kGoodbyeFile);
}

void Files::ShowBulletins() {
  PlayWave("hum.wav");
  BulletinsDialog dialog(*this);
  if (host.RunDialog(dialog) == ui::kDialogOk && !dialog.Chosen().empty())
    display.ShowTextFile(dialog.Chosen());
}

// ---- the edit box and text files ----

void Files::ImportAscii() {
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
  {
    EditBusy busy(ctx);
    edit.Show(false);
    edit.ReplaceSelection(WithCrLf(*bytes));
  }
  settings.asciiMask.set(ImportMaskFor(*chosen));
  display.RefreshMessageArea();
}

void Files::ExportAscii() {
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

void Files::PrintBuffer() {
  PrintDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  const PrintChoice& choice = dialog.Choice();
  std::vector<std::string> header;
  if (choice.header && store.State().messageCount > 0) {
    const auto& h = settings.currentHeader;
    header = {"Date: " + TrimRight(h.date.view()) + " " + TrimRight(h.time.view()),
              "From: " + TrimRight(h.from.view()), "To:   " + TrimRight(h.to.view()),
              "Subj: " + TrimRight(h.subject.view()), "Conf: " + settings.listLine.str()};
  }
  // In the home directory, whatever the last step left current; the spooler gets its full
  // name.
  std::string path = dos::FileSystem::Join(settings.homeDir.view(), "print.txt");
  try {
    fs.WriteReplacing(path, PrintText(display.PrintedText(), header, choice.body));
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
