// The commands of the database dialogs: the manager, pack, the mail router and the twits.
#include "shell/main_window.h"
#include "viewer/database_dialogs.h"

namespace wm {

void MainWindow::DatabaseManager() {
  PlayWave("fatman2.wav");
  DatabaseDialog dialog(*this);
  // Closed by OK or by its window: what it opened is loaded either way.
  host.RunDialog(dialog);
  if (!dialog.Opened()) return;
  // The list looks a folder up by the first three letters of its file, which "Kept mail"
  // and "Kept notes" share: the entry Open chose in it is the folder opened.
  const int opened = lists.databaseList.Selection();
  SelectCurrentDatabase();
  if (opened >= 0 && settings.Kind() == DatabaseKind::Folder) lists.databaseList.Select(opened);
  if (database.messageCount > 0)
    ShowCurrentMessage();
  else
    host.MessageBox("No messages to show!", kCaption, ui::Buttons::Ok);
}

std::optional<PackChoice> MainWindow::PackDatabase() {
  PackDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return std::nullopt;
  return dialog.Choice();
}

std::optional<RouteChoice> MainWindow::RouteMail() {
  RouterDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return std::nullopt;
  return dialog.Choice();
}

void MainWindow::PackCommand() {
  PackDatabase();
}

void MainWindow::RouteCommand() {
  RouteMail();
}

void MainWindow::SetupTwits() {
  PlayWave("homes.wav");
  TwitsDialog dialog(*this);
  host.RunDialog(dialog);
}

}  // namespace wm
