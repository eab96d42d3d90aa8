// The progress dialog of a pack.
#include "store/packing_dialog.h"

#include <utility>

#include "resources/dialogs.h"

namespace wm {

PackingDialog::PackingDialog(std::function<void(PackingDialog&)> work)
    : ProgressDialog(resources::PackingDialog()), work_(std::move(work)) {}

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

}  // namespace wm
