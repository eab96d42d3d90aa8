// Removing a message from the loaded database, whatever its kind.
#include "shell/main_window.h"
#include "store/folders.h"

namespace wm {

RemoveResult MainWindow::RemoveMessage(std::uint64_t headerOffset) {
  return wm::RemoveMessage(fs, DatabaseDirectory(), DatabaseFileName(),
                           settings.Kind() == DatabaseKind::Inbox, headerOffset,
                           [&](std::uint64_t) {
                             PlayWave("ohgodamn.wav");
                             host.MessageBox(
                                 "Message header size error in database.\r\nThis message will "
                                 "be deleted also.",
                                 kCaption, ui::Buttons::Ok);
                           });
}

}  // namespace wm
