// The Setup Colors dialog and the command that runs it.
#include "setup/colors_dialog.h"

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// The order is that of ColorSection's values 0 to 3, so a section's number picks its button here.
constexpr int kSectionButtons[] = {colors_dialog::kBackground, colors_dialog::kMessage,
                                   colors_dialog::kQuote, colors_dialog::kTags};

}  // namespace

ColorsDialog::ColorsDialog(Setup& owner) : ui::Dialog(resources::ColorsDialog()), owner_(owner) {}

// Fills the working copy from the settings; from here until Ok the dialog changes only that copy.
void ColorsDialog::SetUp() {
  const Settings& s = owner_.settings;
  // A wr.cfg written elsewhere may hold any byte: it names the entry the painters use.
  working_.index = {s.backgroundColor & 15, s.messageColor & 15, s.quoteColor & 15,
                    s.tagColor & 15};
  // The dialog opens on the message section, and the loop checks the one button that goes with it.
  section_ = ColorSection::Message;
  for (int id : kSectionButtons) Button(id).SetChecked(id == colors_dialog::kMessage);
}

// The dialog is on screen now, so the grid shows.
void ColorsDialog::Shown() {
  UpdateNow();
}

void ColorsDialog::ChooseSection(ColorSection section) {
  section_ = section;
  for (std::size_t k = 0; k < 4; ++k)
    Button(kSectionButtons[k]).SetChecked(k == static_cast<std::size_t>(section));
  // The cross marks the entry of the current section, so a change of section moves it and needs a
  // new drawing.
  UpdateNow();
}

void ColorsDialog::Command(int id) {
  switch (id) {
    case colors_dialog::kBackground:
    case colors_dialog::kMessage:
    case colors_dialog::kQuote:
    case colors_dialog::kTags:
      // The four ids run from 108 to 111 in the order of ColorSection: kQuote, 110, less 108 gives
      // 2, which is Quote.
      ChooseSection(static_cast<ColorSection>(id - colors_dialog::kBackground));
      break;
    case colors_dialog::kDefault:
      // Back to 0, 15, 3 and 4 in the working copy only; the settings keep their colors until Ok.
      working_ = ColorIndices{};
      UpdateNow();
      owner_.host.MessageBox("Default colors restored!", kCaption, ui::Buttons::Ok);
      UpdateNow();
      break;
    case colors_dialog::kHelp:
      owner_.files.ShowHelp(
          {"This dialog lets you pick the four colors used to show messages.",
           "Click on background, quote, body or tagline and then the desired color.",
           "Click on OK to view the new color selections you have made.",
           "To restore the original color scheme, click on the default button.",
           "I will expand this to cover all the program's colors in the future."});
      UpdateNow();
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

// Clicks are counted from the grid frame's place, so they match the swatches drawn.
void ColorsDialog::MouseDown(bool, int x, int y) {
  const ui::Rect& grid = Text(colors_dialog::kGrid).Geometry();
  std::optional<int> picked = SwatchAt(x - grid.x, y - grid.y);
  // A click that hits no swatch leaves the section's color as it was.
  if (!picked) return;
  working_[section_] = *picked;
  UpdateNow();
}

// Draws from working_ and section_ alone, which is why each method that changes either calls
// UpdateNow afterwards.
void ColorsDialog::Paint(ui::Canvas& canvas) {
  const ui::Rect& grid = Text(colors_dialog::kGrid).Geometry();
  PaintColorGrid(canvas, grid.x, grid.y, owner_.display.State().colorScheme, working_[section_]);
}

// The one place that writes the settings. The entries lie in 0 to 15, masked in SetUp or picked
// from the grid, so the narrowing casts lose nothing.
void ColorsDialog::Ok() {
  Settings& s = owner_.settings;
  s.backgroundColor = static_cast<std::uint8_t>(working_[ColorSection::Background]);
  s.messageColor = static_cast<std::uint8_t>(working_[ColorSection::Message]);
  s.quoteColor = static_cast<std::uint8_t>(working_[ColorSection::Quote]);
  s.tagColor = static_cast<std::uint8_t>(working_[ColorSection::Tags]);
  End(ui::kDialogOk);
}

}  // namespace wm
