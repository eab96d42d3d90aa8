// The progress dialog of a pack.
#include "store/packing_dialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui/canvas.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

constexpr int kBarLength = 517;

}  // namespace

PackingDialog::PackingDialog(ui::Host& host, std::function<void(PackingDialog&)> work)
    : ui::Dialog(host, resources::PackingDialog()), work_(std::move(work)) {}

void PackingDialog::Shown() {
  UpdateNow();
  // Whatever the pack ends with (a failed file step too), the dialog is closed first.
  struct Closer {
    PackingDialog& d;
    ~Closer() {
      if (!d.Ended()) d.End(ui::kDialogOk);
    }
  } closer{*this};
  if (work_) work_(*this);
}

void PackingDialog::Paint(ui::Canvas& canvas) {
  if (barWidth_ > 0) canvas.FillRect({17, 22, barWidth_, 88 - 22}, {255, 0, 0});
}

void PackingDialog::Progress(std::uint64_t position, std::uint64_t size, long messages) {
  int width = size > 0 ? static_cast<int>(std::min(position, size) * kBarLength / size) : 0;
  std::string count = std::to_string(messages);
  if (width == barWidth_ && count == Text(105).Text()) return;
  barWidth_ = width;
  Text(105).SetText(count);
  UpdateNow();
}

}  // namespace wm
