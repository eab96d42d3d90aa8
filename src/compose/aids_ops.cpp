// The writer's small aids: the character picker, the phone list and the Internet Address
// dialog.
#include "app/subsystems.h"
#include "compose/internet_dialog.h"
#include "compose/line_file.h"
#include "compose/phone_dialog.h"
#include "compose/phone_list.h"
#include "compose/picker_dialog.h"
#include "store/text_records.h"

namespace wm {

void Compose::CharacterPicker() {
  sounds.PlayEventSound("Character Picker");  // homes.wav unless Setup Sounds says otherwise
  PickerDialog dialog(*this);
  host.RunDialog(dialog);
}

void Compose::PhoneList() {
  sounds.PlayEventSound("Phone List");  // silent unless Setup Sounds gives it a file
  PhoneDialog dialog(*this);
  host.RunDialog(dialog);
}

// Replaces any wr.phn with the two default lines.
void Compose::CreateDefaultPhoneList() {
  ui::ListControl lines(0, false);
  for (std::string_view line : kDefaultPhoneLines) lines.Append(line);
  SavePhoneList(lines);
}

void Compose::SavePhoneList(const ui::ListControl& list) {
  SaveLineFile(fs, settings.homeDir.view(), kPhoneFile, list);
}

std::optional<InternetAddress> Compose::RunInternetDialog() {
  InternetDialog dialog(*this);
  host.RunDialog(dialog);
  return dialog.Address();
}

// The fields and boxes OK closed the dialog with are remembered in wr.int; a reply sent
// while a box is on carries its field at the top of the text.
void Compose::InternetAddressDialog() {
  sounds.PlayEventSound("Internet");
  std::optional<InternetAddress> address = RunInternetDialog();
  if (!address) return;
  InternetFields fields;
  for (std::size_t row = 0; row < kInternetFieldCount; ++row)
    fields[row] = {address->fields[row].use,
                   address->fields[row].text.substr(0, kInternetValueLimit)};
  SetInternet(fields);
}

void Compose::LoadInternetFields() {
  if (auto bytes = ReadHomeFile(fs, settings.homeDir.str(), kInternetFile))
    internet_ = ParseInternetFields(*bytes);
}

void Compose::SetInternet(const InternetFields& fields) {
  internet_ = fields;
  WriteHomeFile(fs, settings.homeDir.str(), kInternetFile, InternetFieldsText(internet_));
}

}  // namespace wm
