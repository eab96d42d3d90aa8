// The View Bulletin and Print Message dialogs.
#include "setup/text_file_dialogs.h"

#include <charconv>

#include "app/subsystems.h"
#include "resources/dialogs.h"
#include "setup/text_files.h"

namespace wm {

namespace {

// Copies the control's texts in list order, so the number at index i still belongs to the name at
// index i when BulletinEntry walks both vectors.
std::vector<std::string> Entries(const ui::ListControl& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.TextCopy(i));
  return out;
}

}  // namespace

// ---- BULLETINS ----

BulletinsDialog::BulletinsDialog(Files& owner)
    : ui::Dialog(resources::BulletinsDialog()),
      owner_(owner),
      list_(AddList({bulletins_dialog::kList,
                     ui::ControlKind::ListBox,
                     "",
                     {12, 8, 280, 158},
                     ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

// Fills the list from the bulletin files of WORK and builds files_ beside it. The rule to keep is
// that files_[i] is the file behind list entry i, because Ok turns the selected place straight
// into a file name.
void BulletinsDialog::SetUp() {
  std::vector<std::string> numbers = Entries(owner_.lists.conferenceNumbers);
  std::vector<std::string> names = Entries(owner_.lists.conferenceNames);
  std::string pattern =
      dos::FileSystem::Join(owner_.settings.pathTable.workDir.view(), kBulletinPattern);
  // The search gives the files sorted by name, so the list never depends on the directory.
  for (const dos::DirEntry& e : owner_.fs.Search(pattern)) {
    // The list is sorted by its entry text, not by file name, so Add may place an entry before
    // earlier ones. Inserting at the place it returns moves files_ the same way: a new entry at 0
    // pushes every file down by one. A plain push_back would pair entries with the wrong files.
    int at = list_.Add(BulletinEntry(e.name, numbers, names));
    files_.insert(files_.begin() + at, e.name);
  }
  list_.Select(0);
}

// An empty list is only reported; the dialog stays open until the user ends it.
void BulletinsDialog::Shown() {
  if (list_.Count() == 0) owner_.host.MessageBox(kNoBulletins, kCaption, ui::Buttons::Ok);
}

void BulletinsDialog::Command(int id) {
  if (id == bulletins_dialog::kHelp) {
    owner_.ShowHelp({"If you setup your mail door to capture bulletins in your packet,",
                     "Wrenmail will list them here.", "", "",
                     "To view a bulletin, select it and click on OK."});
    return;
  }
  ui::Dialog::Command(id);
}

void BulletinsDialog::ListDoubleClicked(int id) {
  if (id == bulletins_dialog::kList) Ok();
}

// With no valid selection chosen_ stays empty and the dialog still ends with OK, so the caller has
// to test Chosen() as well as the result.
void BulletinsDialog::Ok() {
  int selected = list_.Selection();
  if (selected >= 0 && selected < static_cast<int>(files_.size()))
    chosen_ = files_[static_cast<std::size_t>(selected)];
  End(ui::kDialogOk);
}

// ---- PRINT ----

PrintDialog::PrintDialog(Files& owner)
    : ui::Dialog(resources::PrintDialog()),
      owner_(owner),
      printer_(AddList({print_dialog::kPrinter,
                        ui::ControlKind::ComboBox,
                        "",
                        {296, 66, 112, 120},
                        ui::style::kPixels | ui::style::kVScroll})) {}

// The starting values pass the checks in Ok: the body is ticked and the copies field holds a
// number in range.
void PrintDialog::SetUp() {
  Button(print_dialog::kBody).SetChecked(true);
  Text(print_dialog::kCopies).SetText("1");
  // The spooler's order, its default first.
  for (const std::string& name : owner_.host.Printers()) printer_.Append(name);
  // With no printers nothing is selected, which Ok turns into an empty printer name.
  printer_.Select(printer_.Count() > 0 ? 0 : -1);
}

void PrintDialog::Command(int id) {
  if (id == print_dialog::kHelp) {
    owner_.ShowHelp({"This dialog prints the text of the edit box: the message shown,",
                     "or the reply you are writing.",
                     "Check Print Message Header to print the message's header first.",
                     "Set the number of copies and pick a printer, then click on OK.",
                     "The whole database is not printed, only the edit box."});
    return;
  }
  ui::Dialog::Command(id);
}

// Each refusal returns before End, so the user can correct the fields. choice_ may be half filled
// by then; it is complete only once the dialog has ended with OK.
void PrintDialog::Ok() {
  const std::string& text = Text(print_dialog::kCopies).Text();
  int copies = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), copies);
  // The whole field must be one number. "2x" stops before the end, an empty field or " 2" gives an
  // error, as does a number too big for int, while "0", "-1" and "100" parse but fall outside the
  // range.
  if (error != std::errc() || end != text.data() + text.size() || copies < 1 ||
      copies > print_dialog::kMaxCopies) {
    owner_.host.MessageBox("Copies must be a number from 1 to 99.", kCaption, ui::Buttons::Ok);
    return;  // the dialog stays open
  }
  choice_.header = Button(print_dialog::kHeader).Checked();
  choice_.body = Button(print_dialog::kBody).Checked();
  if (!choice_.header && !choice_.body) {
    owner_.host.MessageBox("Check Print Message Header or Print Message Body to print.", kCaption,
                           ui::Buttons::Ok);
    return;
  }
  choice_.copies = copies;
  int selected = printer_.Selection();
  choice_.printer = selected >= 0 ? printer_.TextCopy(selected) : std::string();
  End(ui::kDialogOk);
}

}  // namespace wm
