// The message lists of a loaded database and the three combo boxes that show them.
#include "shell/main_window.h"
#include "resources/dialogs.h"
#include "store/paruse_dialog.h"

namespace wm {

ParuseDialog::ParuseDialog(MainWindow& window)
    : ui::Dialog(window.host, resources::ParuseDialog()), window_(window) {}
void ParuseDialog::Shown() {}
void ParuseDialog::Paint(ui::Canvas&) {}
void ParuseDialog::Progress(std::uint64_t, std::uint64_t, long) {}

void MainWindow::AddToLists(std::uint32_t) {}
void MainWindow::ResetLists() {}
void MainWindow::LoadDatabase() {}
void MainWindow::BuildViewLists() {}
void MainWindow::SyncSelections() {}
void MainWindow::ConferenceNumberOf(std::string_view) {}
void MainWindow::FillDatabaseList() {}
void MainWindow::SelectCurrentDatabase() {}
void MainWindow::SummaryChosen() {}
void MainWindow::ConferenceChosen() {}
void MainWindow::DatabaseChosen() {}
std::string MainWindow::DatabaseDirectory() const { return {}; }
long MainWindow::ViewCount() const { return 0; }
ui::ListControl& MainWindow::ViewList() { return lists.offsetList; }

}  // namespace wm
