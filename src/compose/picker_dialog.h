#pragma once
// The Character Picker dialog (ASCII): the grid of the DOS character set, drawn by the
// dialog at every painting; each click on a character adds it to the sample, which goes
// into the edit box at its caret when the dialog closes (by OK or Escape alike).

#include <string>

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

namespace picker_dialog {
constexpr int kBackup = 590, kClear = 591;
}

class PickerDialog : public ui::Dialog {
 public:
  explicit PickerDialog(Compose& owner);
  void SetUp() override;
  void Command(int id) override;
  void Paint(ui::Canvas& canvas) override;
  void MouseDown(bool rightButton, int x, int y) override;
  void Ok() override;
  void Cancel() override;
  const std::string& Sample() const { return sample_; }

 private:
  void Close(int result);
  void Tell(std::string_view text);

  Compose& owner_;
  std::string sample_;
};

}  // namespace wm
