#pragma once
// The progress of a pack of a large database: the dialog runs the pack while it shows,
// draws the bar and the count of messages, and closes itself when the pack is done.

#include <cstdint>
#include <functional>

#include "platform/ui/dialog.h"

namespace wm {

class PackingDialog : public ui::Dialog {
 public:
  PackingDialog(ui::Host& host, std::function<void(PackingDialog&)> work);
  void Shown() override;
  void Paint(ui::Canvas& canvas) override;
  void Progress(std::uint64_t position, std::uint64_t size, long messages);
  int BarWidth() const { return barWidth_; }

 private:
  std::function<void(PackingDialog&)> work_;
  int barWidth_ = 0;
};

}  // namespace wm
