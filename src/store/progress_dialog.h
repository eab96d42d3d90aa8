#pragma once
// The common part of the progress dialogs of a load and a pack: the red bar and the count of
// messages, redrawn only when either changes.

#include <cstdint>

#include "platform/ui/dialog.h"

namespace wm {

class ProgressDialog : public ui::Dialog {
 public:
  explicit ProgressDialog(const ui::DialogTemplate& resource);
  void Paint(ui::Canvas& canvas) override;

  // Called by the walk: the bar grows to position / size of the file.
  void Progress(std::uint64_t position, std::uint64_t size, long messages);
  int BarWidth() const { return barWidth_; }

 private:
  int barWidth_ = 0;
};

}  // namespace wm
