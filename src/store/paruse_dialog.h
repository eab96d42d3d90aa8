#pragma once
// The progress dialog of a database load: it runs the walk while it shows, draws the red
// bar and the counter, then waits for OK.

#include "store/progress_dialog.h"

namespace wm {

class Store;

class ParuseDialog : public ProgressDialog {
 public:
  explicit ParuseDialog(Store& owner);
  void Shown() override;

 private:
  Store& owner_;
};

}  // namespace wm
