// Taglines and the word list come with the composing features; start-up calls them now.
#include "shell/main_window.h"

namespace wm {

void MainWindow::PickTagline() {}
void MainWindow::LoadDictionary() {}
// Taking the tagline of the message shown comes with the taglines dialog.
void MainWindow::AutoGrabTagline() {}

}  // namespace wm
