// Navigation and deletion: the commands of the Messages menu, the Next and Last buttons, the
// view buttons and Trash.
#include "shell/main_window.h"
#include "store/folders.h"
#include "viewer/navigation.h"

namespace wm {

namespace {

ViewCounts Counts(const MainWindow& w) {
  return {w.database.messageCount, w.database.personalCount, w.database.toAllCount};
}

Place Here(const MainWindow& w) {
  return {w.database.viewMode, w.database.currentNumber};
}

void Take(MainWindow& w, const NavigationStep& step) {
  if (!step.sound.empty()) w.PlayWave(step.sound);
  if (!step.message.empty()) w.host.MessageBox(step.message, kCaption, ui::Buttons::Ok);
  w.database.viewMode = step.to.view;
  w.database.currentNumber = step.to.number;
  if (step.show) w.ShowCurrentMessage();
}

}  // namespace

void MainWindow::PersonalView() {
  Take(*this, ViewStep(ViewMode::Personal, Here(*this), Counts(*this)));
}

void MainWindow::ToAllView() {
  Take(*this, ViewStep(ViewMode::ToAll, Here(*this), Counts(*this)));
}

void MainWindow::AllMessagesView() {
  Take(*this, ViewStep(ViewMode::AllMessages, Here(*this), Counts(*this)));
}

void MainWindow::FirstMessage() {
  Take(*this, FirstStep(Here(*this), Counts(*this)));
}

void MainWindow::LastMessage() {
  Take(*this, LastStep(Here(*this), Counts(*this)));
}

void MainWindow::NextMessage() {
  Take(*this, NextStep(Here(*this), Counts(*this)));
}

void MainWindow::PreviousMessage() {
  Take(*this, PreviousStep(Here(*this), Counts(*this)));
}

// The message removed is the one shown: its offset comes from the list of the view read
// in, not from its number in file order.
void MainWindow::DeleteMessage() {
  PlayWave("mccoy.wav");
  if (database.messageCount == 0) {
    host.MessageBox("This database has no messages to delete!", kCaption, ui::Buttons::Ok);
    return;
  }
  if (!AskYesNo("Delete this message from database?")) return;
  std::optional<std::uint64_t> offset = ShownOffset(ViewList(), database.currentNumber);
  RemoveResult result = offset ? RemoveMessage(*offset) : RemoveResult::FileChanged;
  if (result == RemoveResult::NoFile) {
    // Nothing to rewrite, and nothing else is touched: the lists and the message shown
    // stay, so the user can still read and keep it.
    host.MessageBox("The file of this database, " + DatabaseFileName() +
                        ", is no longer there.\r\nNothing was deleted.",
                    kCaption, ui::Buttons::Ok);
    return;
  }
  if (result == RemoveResult::FileChanged)
    host.MessageBox(
        "The file of this database has changed since it was loaded.\r\nNothing was deleted; "
        "it is loaded again.",
        kCaption, ui::Buttons::Ok);
  LoadDatabase();
  if (database.messageCount > 0) {
    ShowCurrentMessage();
    return;
  }
  // The last message went: nothing of it stays on show.
  edit.Show(false);
  edit.Clear();
  currentMessage.blockCount = 0;
  std::fill(currentMessage.text.begin(), currentMessage.text.end(), ' ');
  host.RepaintMainWindow();
}

}  // namespace wm
