// The writer's small aids: the character picker, the phone list and the Internet Address
// dialog.
#include "compose/internet_dialog.h"
#include "compose/line_file.h"
#include "compose/phone_dialog.h"
#include "compose/phone_list.h"
#include "compose/picker_dialog.h"
#include "shell/main_window.h"

namespace wm {

void MainWindow::CharacterPicker() {
  PlayWave("homes.wav");
  PickerDialog dialog(*this);
  host.RunDialog(dialog);
}

void MainWindow::PhoneList() {
  PhoneDialog dialog(*this);
  host.RunDialog(dialog);
}

// Replaces any wr.phn with the two default lines.
void MainWindow::CreateDefaultPhoneList() {
  ui::ListControl lines(0, false);
  for (std::string_view line : kDefaultPhoneLines) lines.Append(line);
  SavePhoneList(lines);
}

void MainWindow::SavePhoneList(const ui::ListControl& list) {
  SaveLineFile(fs, settings.homeDir.view(), kPhoneFile, list);
}

std::optional<InternetAddress> MainWindow::RunInternetDialog() {
  InternetDialog dialog(*this);
  host.RunDialog(dialog);
  return dialog.Address();
}

// What the dialog was closed with is not used yet.
void MainWindow::InternetAddressDialog() {
  RunInternetDialog();
}

}  // namespace wm
