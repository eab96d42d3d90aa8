// The Setup Taglines and Stealing Tagline dialogs.
#include "compose/taglines_dialog.h"

#include <algorithm>

#include "app/subsystems.h"
#include "compose/taglines.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

namespace td = taglines_dialog;

// Runs the two tagline dialogs over the settings and wr.tag. SetUp fills the list from the file
// and the buttons from the settings, and Choose then keeps the selection, the edit field and
// current_ in step. Add, Erase and Import change the list and have Save rewrite the whole file
// from it at once, so a later cancel does not take them back; the mode and the options reach the
// settings only in Ok. Commands run inside the owner's guard, because a failed file step throws.
constexpr std::size_t kMaxTyped = 254;
constexpr std::size_t kMaxCurrent = 77;
constexpr std::size_t kMaxReturned = 249;
// Same order as the flag arrays in SetUp and Ok, which pair button i with flag i. Changing the
// order in one place alone would store a mode under another mode's flag.
constexpr int kModeButtons[] = {td::kKeep, td::kSequence, td::kRandom, td::kBestMatch};

}  // namespace

TaglinesDialog::TaglinesDialog(Taglines& owner)
    : ui::Dialog(resources::TaglinesDialog()),
      owner_(owner),
      list_(AddList({td::kList,
                     ui::ControlKind::ComboBox,
                     "",
                     {10, 12, 472, 220},
                     ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll |
                         ui::style::kEditable})) {}

// A missing wr.tag gives an empty list here; the file is not created until something is saved or
// picked.
void TaglinesDialog::SetUp() {
  Settings& s = owner_.settings;
  std::vector<std::string> lines =
      LoadTaglines(owner_.fs, s.homeDir.view()).value_or(std::vector<std::string>{});
  SortTaglines(lines);
  list_.BeginUpdate();
  for (const std::string& line : lines) list_.Append(line);
  list_.EndUpdate();
  Choose(list_.FindPrefix(s.currentTagline.view()));
  // A current tagline that no entry begins with is still shown in the field, so OK does not lose
  // it.
  if (current_ < 0) list_.SetEditText(s.currentTagline.view());
  ShowCount();
  const std::uint8_t flags[] = {s.taglineKeep, s.taglineSequence, s.taglineRandom,
                                s.taglineBestMatch};
  for (std::size_t i = 0; i < 4; ++i) Button(kModeButtons[i]).SetChecked(flags[i] != 0);
  // The settings hold these two options negated: 0 means on, so the box is checked for 0. Ok turns
  // them round again.
  Button(td::kAutoGrab).SetChecked(s.noTaglineGrab == 0);
  Button(td::kAskGrab).SetChecked(s.noTaglineAsk == 0);
  Button(td::kPerConference).SetChecked(s.taglinePerConference == 1);
}

// Reads the selection back from the list instead of keeping the index it was given, so current_
// holds what the list really selected. With nothing selected, no text is written to the field.
void TaglinesDialog::Choose(int index) {
  list_.Select(index);
  current_ = list_.Selection();
  if (current_ >= 0) list_.SetEditText(list_.Text(current_));
}

void TaglinesDialog::ShowCount() {
  Text(td::kCount).SetText(std::to_string(list_.Count()));
}

// The file takes the list's order, which is then the order Sequence mode walks through. If the
// write throws, the old file stands but the list keeps its change.
void TaglinesDialog::Save() {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list_.Count()));
  for (int i = 0; i < list_.Count(); ++i) lines.push_back(list_.TextCopy(i));
  SaveTaglines(owner_.fs, owner_.settings.homeDir.view(), lines);
}

void TaglinesDialog::Tell(std::string_view text) {
  owner_.host.MessageBox(text, kCaption, ui::Buttons::Ok);
}

// A failed file step on wr.tag is reported and ends the program; the dialog goes with it.
void TaglinesDialog::Command(int id) {
  owner_.Guarded([&] { Act(id); });
  // The guard may have ended the program after a failure. The second test keeps the dialog from
  // being ended twice when the command itself closed it.
  if (owner_.ctx.Ended() && !Ended()) End(ui::kDialogCancel);
}

void TaglinesDialog::Act(int id) {
  switch (id) {
    case td::kAdd:
      Add();
      break;
    case td::kErase:
      Erase();
      break;
    case td::kImport:
      Import();
      break;
    case td::kNext:
      Next();
      break;
    case td::kLast:
      Last();
      break;
    case td::kSearch:
      Search();
      break;
    case td::kHelp:
      owner_.files.ShowHelp({"This dialog lets you pick taglines using the drop-down list.",
                             "You can create new tags and edit old ones.",
                             "The pushbuttons on left pick the mode to use when sending.",
                             "You can import an ASCII list of tags using the import button.",
                             "Above the next and last buttons is shown the number of taglines."});
      break;
    case td::kKeep:
    case td::kSequence:
    case td::kRandom:
    case td::kBestMatch:
      // One mode at a time.
      for (int other : kModeButtons) Button(other).SetChecked(other == id);
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void TaglinesDialog::ListSelected(int id) {
  if (id == td::kList) current_ = list_.Selection();
}

void TaglinesDialog::Add() {
  std::string text = TaglineOneLine(std::string_view(list_.EditText()).substr(0, kMaxTyped));
  if (text.empty()) {
    Tell("Nothing to add!");
    return;
  }
  if (list_.FindPrefix(text) >= 0) {
    Tell("That tagline already exists!");
    return;
  }
  // Save only reads the list, so this index still names the new entry when Choose gets it
  // afterwards.
  int at = list_.InsertSorted(text);
  Save();
  Choose(at);
  ShowCount();
}

void TaglinesDialog::Erase() {
  std::string text(std::string_view(list_.EditText()).substr(0, kMaxTyped));
  if (text.empty()) {
    Tell("Nothing to erase!");
    return;
  }
  int at = TaglineToErase(list_, text);
  if (at < 0) {
    Tell("That string hasn't been ADDed yet!");
    return;
  }
  list_.Delete(at);
  Save();
  // Moves to the entry before the erased one. Erasing entry 0 passes -1, which leaves none
  // current, and Next then starts at entry 0.
  Choose(at - 1);
  ShowCount();
}

void TaglinesDialog::Import() {
  const std::string home = owner_.settings.homeDir.str();
  owner_.fs.ChangeDir(home);
  std::optional<std::string> chosen = owner_.host.FileOpenDialog("Import Taglines", home, "*.*");
  if (!chosen) return;
  std::optional<std::string> bytes;
  try {
    bytes = owner_.fs.ReadAll(*chosen);
  } catch (const dos::IoError&) {
    bytes.reset();  // a directory or a file nobody may read: nothing to import
  }
  // Empty both when ReadAll gave nothing and when it threw, so one message covers the two cases.
  if (!bytes) {
    Tell("That file could not be read.");
    return;
  }
  std::vector<std::string> lines = ImportedTaglines(*bytes);
  // A file with nothing but empty lines leaves wr.tag untouched.
  if (lines.empty()) return;
  for (const std::string& line : lines) list_.Append(line);
  Save();
}

// Does not wrap round: with three entries and current_ at 2 it plays the sound and stays. With
// none current (-1) it goes to entry 0.
void TaglinesDialog::Next() {
  if (list_.Count() == 0 || current_ == list_.Count() - 1) {
    owner_.PlayWave("bigcukoo.wav");
    return;
  }
  Choose(current_ + 1);
}

void TaglinesDialog::Last() {
  if (current_ <= 0) {
    owner_.PlayWave("bigcukoo.wav");
    return;
  }
  Choose(current_ - 1);
}

// Finds the text anywhere in an entry, with letter case counting. Each search starts at the top,
// so repeating it stops at the same entry.
void TaglinesDialog::Search() {
  std::optional<std::string> text =
      owner_.host.InputDialog(kCaption, "Enter search text", "", kMaxTaglineLength);
  if (!text) return;
  std::string_view wanted = std::string_view(*text).substr(0, kMaxTaglineLength);
  if (wanted.empty()) {
    Tell("Nothing to search for!");
    return;
  }
  for (int i = 0; i < list_.Count(); ++i)
    if (list_.Text(i).find(wanted) != std::string_view::npos) {
      Choose(i);
      return;
    }
  Tell("Search string not found.");
}

// A press of either mouse button picks by the mode stored in the settings, not by a mode button
// changed but not yet confirmed. The pick is written to the settings at once and survives a
// cancel.
void TaglinesDialog::MouseDown(bool, int, int) {
  owner_.Guarded([&] { owner_.PickTagline(); });
  if (owner_.ctx.Ended()) {
    End(ui::kDialogCancel);
    return;
  }
  Choose(list_.FindPrefix(owner_.settings.currentTagline.view()));
}

void TaglinesDialog::Ok() {
  Settings& s = owner_.settings;
  // The field is cut to 77 characters for the settings only; the entry in wr.tag keeps its full
  // length.
  s.currentTagline.set(std::string_view(list_.EditText()).substr(0, kMaxCurrent));
  std::uint8_t* flags[] = {&s.taglineKeep, &s.taglineSequence, &s.taglineRandom,
                           &s.taglineBestMatch};
  for (std::size_t i = 0; i < 4; ++i) *flags[i] = Button(kModeButtons[i]).Checked() ? 1 : 0;
  s.noTaglineGrab = Button(td::kAutoGrab).Checked() ? 0 : 1;
  s.noTaglineAsk = Button(td::kAskGrab).Checked() ? 0 : 1;
  s.taglinePerConference = Button(td::kPerConference).Checked() ? 1 : 0;
  End(ui::kDialogOk);
}

// ---- stealing ----

StealTagDialog::StealTagDialog(Taglines& owner, std::string stolen)
    : ui::Dialog(resources::StealTagDialog()), owner_(owner), stolen_(std::move(stolen)) {}

// These boxes switch things off, so they are checked for 1, the reverse of the boxes for the same
// two settings in the Setup Taglines dialog.
void StealTagDialog::SetUp() {
  Text(steal_dialog::kText).SetText(stolen_);
  Button(steal_dialog::kStopStealing).SetChecked(owner_.settings.noTaglineGrab == 1);
  Button(steal_dialog::kStopAsking).SetChecked(owner_.settings.noTaglineAsk == 1);
}

// The cut comes before the line breaks become blanks. The result may be empty, so callers test
// Stolen() before adding it to wr.tag.
void StealTagDialog::Ok() {
  stolen_ =
      TaglineOneLine(std::string_view(Text(steal_dialog::kText).Text()).substr(0, kMaxReturned));
  owner_.settings.noTaglineGrab = Button(steal_dialog::kStopStealing).Checked() ? 1 : 0;
  owner_.settings.noTaglineAsk = Button(steal_dialog::kStopAsking).Checked() ? 1 : 0;
  End(ui::kDialogOk);
}

}  // namespace wm
