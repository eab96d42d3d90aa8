// The Internet Address dialog.
#include "compose/internet_dialog.h"

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// Carries the remembered internet fields into the dialog's rows and hands back what the user
// leaves there. SetUp fills the rows from the owner's fields, and Ok gathers them into an
// InternetAddress that the caller reads through Address(). The owner's own fields are only read
// here, not changed.
const std::vector<std::string> kInternetHelp = {
    "If the system you call supports interenet and internet type addresses,",
    "check off and fill out the fields you wish placed at top of message.", "",
    "Wrenmail will remember these fields.", ""};

}  // namespace

InternetDialog::InternetDialog(Compose& owner)
    : ui::Dialog(resources::InternetDialog()), owner_(owner) {}

// Every opening shows the fields and boxes remembered (off and empty the first time).
void InternetDialog::SetUp() {
  // Row 3, for example, pairs box 1043 and text 1053 with element 3 of the owner's array, so
  // kInternetRows must not exceed that array's eight entries.
  for (int row = 0; row < kInternetRows; ++row) {
    const InternetField& kept = owner_.internet_[static_cast<std::size_t>(row)];
    Button(internet_dialog::CheckBox(row)).SetChecked(kept.used);
    Text(internet_dialog::Field(row)).SetText(kept.value);
  }
}

void InternetDialog::Command(int id) {
  if (id == internet_dialog::kHelp)
    owner_.files.ShowHelp(kInternetHelp);
  else
    ui::Dialog::Command(id);
}

void InternetDialog::Ok() {
  InternetAddress a;
  for (int row = 0; row < kInternetRows; ++row) {
    auto& f = a.fields[static_cast<std::size_t>(row)];
    f.use = Button(internet_dialog::CheckBox(row)).Checked();
    f.text = Text(internet_dialog::Field(row)).Text();
  }
  address_ = std::move(a);
  End(ui::kDialogOk);
}

}  // namespace wm
