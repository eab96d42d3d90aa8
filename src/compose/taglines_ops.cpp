// Taglines and the word list come with the composing features; start-up calls them now.
#include "shell/main_window.h"

namespace wm {

void MainWindow::PickTagline() {}
void MainWindow::LoadDictionary() {}

}  // namespace wm
