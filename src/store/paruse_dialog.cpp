// The progress dialog of a database load.
#include "store/paruse_dialog.h"

#include <algorithm>

#include "resources/dialogs.h"
#include "shell/main_window.h"

namespace wm {

namespace {

constexpr int kBarLength = 517;

}  // namespace

ParuseDialog::ParuseDialog(MainWindow& window)
    : ui::Dialog(window.host, resources::ParuseDialog()), window_(window) {}

void ParuseDialog::Shown() {
  UpdateNow();
  {
    auto& l = window_.lists;
    BatchUpdate batch{&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets,
                      &l.toAllList};
    for (ui::ListControl* list :
         {&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets, &l.toAllList})
      list->Clear();
    window_.WalkDatabase(*this);
  }
  Button(ui::kDialogOk).Show(true);
  UpdateNow();
}

void ParuseDialog::Paint(ui::Canvas& canvas) {
  if (barWidth_ > 0) canvas.FillRect({17, 22, barWidth_, 88 - 22}, {255, 0, 0});
}

void ParuseDialog::Progress(std::uint64_t position, std::uint64_t size, long messages) {
  int width = size > 0 ? static_cast<int>(std::min(position, size) * kBarLength / size) : 0;
  std::string count = std::to_string(messages);
  // A long run of bad blocks changes neither bar nor counter: nothing to redraw.
  if (width == barWidth_ && count == Text(105).Text()) return;
  barWidth_ = width;
  Text(105).SetText(count);
  UpdateNow();
}

}  // namespace wm
