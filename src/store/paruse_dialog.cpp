// The progress dialog of a database load.
#include "store/paruse_dialog.h"

#include "resources/dialogs.h"
#include "shell/main_window.h"

namespace wm {

ParuseDialog::ParuseDialog(MainWindow& window)
    : ProgressDialog(window.host, resources::ParuseDialog()), window_(window) {}

void ParuseDialog::Shown() {
  UpdateNow();
  {
    auto& l = window_.lists;
    // The batch covers the clearing and the walk, and ends with this inner block, so the lists
    // have left their update before OK appears and the dialog is redrawn.
    BatchUpdate batch{&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets,
                      &l.toAllList};
    for (ui::ListControl* list :
         {&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets, &l.toAllList})
      list->Clear();
    // Runs the whole load before Shown goes on.
    window_.WalkDatabase(*this);
  }
  Button(ui::kDialogOk).Show(true);
  UpdateNow();
}

}  // namespace wm
