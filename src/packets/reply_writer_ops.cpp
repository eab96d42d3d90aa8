// Replies: the OUTBOX export at exit. Writing replies comes with the Send command.
#include "shell/main_window.h"

namespace wm {

// Not built yet: the OUTBOX stays in the WORK directory, and the next start offers to
// move it to the backups.
void MainWindow::ExportOutbox() {}

}  // namespace wm
