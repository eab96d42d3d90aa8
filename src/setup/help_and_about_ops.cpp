// Help, the About box and the packet's text files: start-up and the menus call them; their
// windows come with the utilities.
#include "shell/main_window.h"

namespace wm {

void MainWindow::ShowHelp(const std::vector<std::string>& helpLines) {
  host.ShowHelp("WRHLP.HLP", helpLines);
}

void MainWindow::ShowWelcome() {}
void MainWindow::ShowAbout() {}

}  // namespace wm
