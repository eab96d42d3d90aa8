// The progress dialog of a database load.
#include "store/paruse_dialog.h"

#include "app/subsystems.h"
#include "resources/dialogs.h"

namespace wm {

ParuseDialog::ParuseDialog(Store& owner)
    : ProgressDialog(resources::ParuseDialog()), owner_(owner) {}

void ParuseDialog::Shown() {
  // Draws the dialog before the walk, which keeps this call busy until it ends.
  UpdateNow();
  {
    auto& l = owner_.lists;
    // Lives to the end of this block, so the batch covers both the clearing and the walk and is
    // over before OK appears.
    BatchUpdate batch{&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets,
                      &l.toAllList};
    for (ui::ListControl* list :
         {&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets, &l.toAllList})
      list->Clear();
    owner_.WalkDatabase(*this);
  }
  Button(ui::kDialogOk).Show(true);
  UpdateNow();
}

}  // namespace wm
