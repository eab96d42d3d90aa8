#pragma once
// The progress of a pack of a large database: the dialog runs the pack while it shows,
// draws the bar and the count of messages, and closes itself when the pack is done.

#include <functional>

#include "store/progress_dialog.h"

namespace wm {

class PackingDialog : public ProgressDialog {
 public:
  explicit PackingDialog(std::function<void(PackingDialog&)> work);
  void Shown() override;

 private:
  std::function<void(PackingDialog&)> work_;
};

}  // namespace wm
