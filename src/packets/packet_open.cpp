// Opening a packet: the packet manager, CONTROL.DAT, LoadPacket and the Packet Info dialog.
#include "shell/main_window.h"

namespace wm {

void MainWindow::OpenQwk() {}
void MainWindow::RunPacketManager() {}
void MainWindow::ReadControlFile() {}
void MainWindow::LoadPacket() {}
void MainWindow::ShowPacketInfo() {}

}  // namespace wm
