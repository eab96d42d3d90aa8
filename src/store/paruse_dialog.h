#pragma once
// The progress dialog of a database load: it runs the walk while it shows, draws the red
// bar and the counter, then waits for OK.

#include "platform/ui/dialog.h"

namespace wm {

class MainWindow;

class ParuseDialog : public ui::Dialog {
 public:
  explicit ParuseDialog(MainWindow& window);
  void Shown() override;
  void Paint(ui::Canvas& canvas) override;

  // Called by the walk: the bar grows to position / size of the file.
  void Progress(std::uint64_t position, std::uint64_t size, long messages);
  int BarWidth() const { return barWidth_; }

 private:
  MainWindow& window_;
  int barWidth_ = 0;
};

}  // namespace wm
