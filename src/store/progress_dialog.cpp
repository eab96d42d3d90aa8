// The bar and counter of the load and pack progress dialogs.
#include "store/progress_dialog.h"

#include <algorithm>
#include <string>

#include "platform/ui/canvas.h"

namespace wm {

namespace {

constexpr int kBarLength = 517;
constexpr int kCounter = 105;

}  // namespace

ProgressDialog::ProgressDialog(const ui::DialogTemplate& resource) : ui::Dialog(resource) {}

void ProgressDialog::Paint(ui::Canvas& canvas) {
  if (barWidth_ > 0) canvas.FillRect({17, 22, barWidth_, 88 - 22}, {255, 0, 0});
}

void ProgressDialog::Progress(std::uint64_t position, std::uint64_t size, long messages) {
  int width = size > 0 ? static_cast<int>(std::min(position, size) * kBarLength / size) : 0;
  std::string count = std::to_string(messages);
  // A long run of bad blocks changes neither bar nor counter: nothing to redraw.
  if (width == barWidth_ && count == Text(kCounter).Text()) return;
  barWidth_ = width;
  Text(kCounter).SetText(count);
  UpdateNow();
}

}  // namespace wm
