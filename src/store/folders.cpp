// Folder databases: file names and the listing of the folders in the home directory.
#include "store/folders.h"

#include "shell/main_window.h"

namespace wm {

std::string FolderFileName(std::string_view) { return "TUTORIAL.DB"; }

void MainWindow::ListFolders(ui::ListControl& list) { list.Clear(); }

}  // namespace wm
