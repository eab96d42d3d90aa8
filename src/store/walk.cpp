// Reading message files: the walk of a whole database and the reading of one message.
#include "shell/main_window.h"
#include "store/paruse_dialog.h"

namespace wm {

void MainWindow::WalkDatabase(ParuseDialog&) {}
void MainWindow::ShowCurrentMessage() {}
void MainWindow::SplitHeader() {}
void MainWindow::SplitListFields() {}
int MainWindow::ParseBlockCount() const { return 0; }
int MainWindow::ConferenceOf() const { return 0; }
void MainWindow::ConferenceNameOf() {}

}  // namespace wm
