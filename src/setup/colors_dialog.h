#pragma once
// The Setup Colors dialog (COLORS): the user picks the four message colours from the swatch
// grid, one section at a time. It works on a copy; OK stores it into the settings.

#include "platform/ui/dialog.h"
#include "setup/colors.h"

namespace wm {

class Setup;

namespace colors_dialog {
constexpr int kSection = 101, kBackground = 108, kMessage = 109, kQuote = 110, kTags = 111,
              kGrid = 222, kDefault = 529, kHelp = 207;
}

class ColorsDialog : public ui::Dialog {
 public:
  explicit ColorsDialog(Setup& owner);
  void SetUp() override;
  void Shown() override;
  void Command(int id) override;
  void MouseDown(bool rightButton, int x, int y) override;
  void Paint(ui::Canvas& canvas) override;
  void Ok() override;

  const ColorIndices& Working() const { return working_; }
  ColorSection Section() const { return section_; }

 private:
  void ChooseSection(ColorSection section);

  Setup& owner_;
  ColorIndices working_;
  ColorSection section_ = ColorSection::Message;
};

}  // namespace wm
