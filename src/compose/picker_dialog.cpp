// The Character Picker dialog.
#include "compose/picker_dialog.h"

#include "app/subsystems.h"
#include "compose/char_picker.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// Draws the character grid and collects clicked characters into a sample for the edit box. Paint
// and MouseDown share the geometry of char_picker.h, so a click finds the character drawn under
// it. Each change to the sample calls UpdateNow to show it, and both ways of closing meet in
// Close.
constexpr ui::Color kInk{0, 0, 0};
constexpr ui::Color kSampleField{255, 255, 255};

}  // namespace

PickerDialog::PickerDialog(Compose& owner) : ui::Dialog(resources::AsciiDialog()), owner_(owner) {}

void PickerDialog::SetUp() {
  sample_.clear();
}

void PickerDialog::Tell(std::string_view text) {
  owner_.host.MessageBox(text, kCaption, ui::Buttons::Ok);
}

void PickerDialog::Command(int id) {
  switch (id) {
    case picker_dialog::kBackup:
      if (sample_.empty()) {
        Tell("Nothing to delete!");
        break;
      }
      sample_.pop_back();
      UpdateNow();
      break;
    case picker_dialog::kClear:
      sample_.clear();
      UpdateNow();
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void PickerDialog::Paint(ui::Canvas& canvas) {
  for (int code = 0; code < picker::kCodes; ++code) {
    ui::Rect cell = picker::CellOf(code);
    // Code 65 falls in column 21 of row 2, so it is drawn at (436, 56).
    canvas.Text(cell.x, cell.y, std::string(1, static_cast<char>(code)), kInk);
  }
  canvas.TextOnBackground(picker::kSampleX, picker::kSampleY,
                          std::string(picker::kSampleLimit, ' '), kInk, kSampleField);
  canvas.Text(picker::kSampleX, picker::kSampleY, sample_, kInk);
}

void PickerDialog::MouseDown(bool rightButton, int x, int y) {
  if (rightButton) return;
  // The limit is tested before the position, so with 19 characters a left click outside the grid
  // brings the message too.
  if (sample_.size() >= picker::kSampleLimit) {
    Tell("Limit is 19 characters.");
    return;
  }
  std::optional<int> code = picker::CodeAt(x, y);
  if (!code || !picker::AddsToSample(*code)) return;
  // One byte is one character here, which lets size() serve as the count and pop_back() undo one
  // click.
  sample_ += static_cast<char>(*code);
  UpdateNow();
}

void PickerDialog::Ok() {
  Close(ui::kDialogOk);
}

void PickerDialog::Cancel() {
  Close(ui::kDialogCancel);
}

// Into the edit box at its caret, in place of its selection, as typing would put it.
void PickerDialog::Close(int result) {
  // An empty sample must not reach ReplaceSelection, or closing would delete the text marked in
  // the edit box.
  if (!sample_.empty()) owner_.edit.ReplaceSelection(sample_, true);
  End(result);
}

}  // namespace wm
