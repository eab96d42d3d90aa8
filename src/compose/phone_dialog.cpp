// The Phone List dialog.
#include "compose/phone_dialog.h"

#include "app/subsystems.h"
#include "compose/line_file.h"
#include "compose/phone_list.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// Shows the one-line notes of the phone file and keeps the file in step with them. SetUp loads the
// file into a sorted list, and the entry field then supplies the text for Add, Erase and Paste.
// Add and Erase change the list first and then save it whole, so the file follows the list's
// order.
const std::vector<std::string> kPhoneHelp = {
    "Use this dialog to jot down one-line messages such a phone numbers.",
    "To steal text from a messge, select it then use the Add button.",
    "To send a selection to the current message, use the Paste button.",
    "The Erase button deletes the current item selection.",
    "Later versions will have the dial feature working. :|"};

}  // namespace

// The sorted style matters beyond looks: PhoneEntryToErase stops at the first entry that lacks the
// prefix, so entries with the same beginning must stand together.
PhoneDialog::PhoneDialog(Compose& owner)
    : ui::Dialog(resources::PhoneDialog()),
      owner_(owner),
      list_(AddList({phone_dialog::kList,
                     ui::ControlKind::ListBox,
                     "",
                     {10, 10, 426, 206},
                     ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

void PhoneDialog::Tell(std::string_view text) {
  owner_.host.MessageBox(text, kCaption, ui::Buttons::Ok);
}

// The file is read anew at every opening; a missing one is made with the default lines.
void PhoneDialog::SetUp() {
  list_.Clear();
  owner_.Guarded([&] {
    std::string home = owner_.settings.homeDir.str();
    if (!owner_.fs.FileExists(dos::FileSystem::Join(home, kPhoneFile))) {
      Tell(kPhoneFileMissing);
      owner_.CreateDefaultPhoneList();
    }
    std::vector<std::string> lines =
        LoadLineFile(owner_.fs, home, kPhoneFile).value_or(std::vector<std::string>());
    list_.BeginUpdate();
    for (const std::string& line : lines) list_.Add(line);
    list_.EndUpdate();
  });
  int chosen = list_.FindPrefix(kDefaultPhoneEntry);
  list_.Select(chosen >= 0 ? chosen : 0);
  // Text marked in the edit box is what the user means to add; line breaks in it become
  // blanks, so the entry stays one line of the file.
  std::string marked = owner_.edit.SelectedText();
  // The cut to 250 characters comes before OneLine, so a CR LF counts as two toward the limit
  // though it ends up as one blank.
  if (!marked.empty())
    Text(phone_dialog::kEntry).SetText(OneLine(std::string_view(marked).substr(0, kMaxMarkedText)));
  else if (list_.Selection() >= 0)
    Text(phone_dialog::kEntry).SetText(list_.Text(list_.Selection()).substr(0, kMaxShownEntry));
}

void PhoneDialog::Command(int id) {
  switch (id) {
    // Add and Erase rewrite the file and so run under Guarded, as the loading in SetUp does; Paste
    // touches only the edit box.
    case phone_dialog::kAdd:
      owner_.Guarded([&] { Add(); });
      break;
    case phone_dialog::kErase:
      owner_.Guarded([&] { Erase(); });
      break;
    case phone_dialog::kPaste:
      Paste();
      break;
    case phone_dialog::kDial:
      owner_.sounds.PlayEventSound("+ Dial Button");  // dialling itself comes later
      break;
    case phone_dialog::kHelp:
      owner_.files.ShowHelp(kPhoneHelp);
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void PhoneDialog::ListSelected(int id) {
  if (id != phone_dialog::kList || list_.Selection() < 0) return;
  // An entry may be longer than the 249 characters shown here. Erase can still find it, because
  // its search also accepts the beginning of an entry.
  Text(phone_dialog::kEntry).SetText(list_.Text(list_.Selection()).substr(0, kMaxShownEntry));
}

void PhoneDialog::Add() {
  std::string text =
      OneLine(std::string_view(Text(phone_dialog::kEntry).Text()).substr(0, kMaxPhoneEntry));
  if (text.empty()) return Tell("Nothing to add!");
  if (list_.FindPrefix(text) >= 0) return Tell("That entry already exists!");
  list_.Select(list_.Add(text));
  owner_.SavePhoneList(list_);
}

void PhoneDialog::Erase() {
  std::string text =
      OneLine(std::string_view(Text(phone_dialog::kEntry).Text()).substr(0, kMaxPhoneEntry));
  if (text.empty()) return Tell("Nothing to erase!");
  int found = PhoneEntryToErase(list_, text);
  if (found < 0) return Tell("That string hasn't been ADDed yet!");
  list_.Delete(found);
  // The entry above the erased one is selected next: erasing row 4 selects row 3, and erasing row
  // 0 passes -1.
  list_.Select(found - 1);
  owner_.SavePhoneList(list_);
}

void PhoneDialog::Paste() {
  std::string_view text =
      std::string_view(Text(phone_dialog::kEntry).Text()).substr(0, kMaxShownEntry);
  // An empty field is skipped, since replacing the edit box's selection with nothing would delete
  // the marked text.
  if (!text.empty()) owner_.edit.ReplaceSelection(text, true);
}

}  // namespace wm
