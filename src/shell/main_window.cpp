// The main window: its controls, the command table, the title clock, the layout step and
// the closing sequence.
#include "shell/main_window.h"

#include <string>

namespace wm {

namespace {

// Builds and places the main window's controls, passes platform notifications on to the
// operations, and ends the program. Work that may touch files runs inside Guarded, which does
// nothing once closed_ is set and turns a dos::IoError into an error box and the end of the run.
// The window's place and size live in settings: the constructor fills them, Moved and LayoutStep
// follow the user, and ClosingSequence takes them from the host a last time before saving.
const char* const kTitle = "Wrenmail v1.10";

struct ChildPlace {
  int id = 0;
  ui::Rect rect;
};

// Where the combo boxes stand when the window is made; the layout step moves them.
constexpr ChildPlace kShownCombos[] = {{ids::kDatabaseList, {2, 414, 164, 430}},
                                       {ids::kDbConferenceList, {168, 414, 143, 430}},
                                       {ids::kSummaryList, {313, 414, 323, 430}}};

}  // namespace

MainWindow::MainWindow(ui::Host& h, std::string startDir, ProgramPaths paths)
    : host(h), fs(std::move(startDir)), programPaths(std::move(paths)) {
  ui::Size screen = host.ScreenSize();
  if (screen.w == 640) {
    settings.windowX.set(0);
    settings.windowY.set(0);
    settings.windowWidth.set(640);
    settings.windowHeight.set(480);
  } else {
    settings.windowX.set(40);
    // Centres the 520 rows vertically: a screen 768 high gives 124.
    settings.windowY.set((screen.h - 520) / 2);
    settings.windowWidth.set(720);
    settings.windowHeight.set(520);
  }
  edit.Move({0, 67, 573, 345});
  int y = 0;
  // Thirteen buttons of 30 rows end at 390, where the view buttons start.
  for (int id : ids::kButtonBar) {
    auto b = std::make_unique<ui::ButtonControl>(id);
    b->Move({573, y, 64, 30});
    buttons[id] = std::move(b);
    y += 30;
  }
  int x = 573;
  for (int id : ids::kViewButtons) {
    auto b = std::make_unique<ui::ButtonControl>(id);
    int side = id == ids::kPersonalButton ? 16 : 22;
    b->Move({x, 390, side, side});
    buttons[id] = std::move(b);
    x += 21;
  }
  lists.databaseList.Move(kShownCombos[0].rect);
  lists.dbConferenceList.Move(kShownCombos[1].rect);
  lists.summaryList.Move(kShownCombos[2].rect);
  for (ui::ListControl* hidden :
       {&lists.conferenceNames, &lists.conferenceNumbers, &lists.dbConferenceOffsets,
        &lists.offsetList, &lists.nameList, &lists.subjectList, &lists.personalList,
        &lists.toAllList, &lists.dictionary})
    hidden->Show(false);
  edit.onChange = [this] { EditChanged(); };
  window.alreadyRunning = host.AnotherInstanceRunning();
}

// ---- the notifications that are not commands ----

// Word wrap hangs here; it stays out of the program's own changes (compose.editBusy).
void MainWindow::EditChanged() {
  Guarded([&] { WrapTypedLine(); });
}

void MainWindow::Timer(int id) {
  if (id == ids::kTimerClock) ClockTick();
}

void MainWindow::MouseDown(bool rightButton, int, int y) {
  // Only the rows above the edit box, which starts at 67, react to a click. Going through Command
  // keeps the click under Guarded.
  if (y >= 66) return;
  Command(rightButton ? menu::kColorText : menu::kEditBoxView);
}

void MainWindow::Paint(ui::Canvas& canvas) {
  PaintHeaderPanel(canvas);
  if (view.colorTextView) PaintMessageArea(canvas);
}

void MainWindow::CloseRequest() {
  Guarded([&] { ClosingSequence(); });
}

// ---- the title clock ----

void MainWindow::ClockTick() {
  // The count may wrap to negative values. The parity test compares with 0 because an odd negative
  // count leaves -1, so title and clock keep alternating.
  window.clockTicks = static_cast<std::int16_t>(window.clockTicks + 1);
  if (window.clockTicks % 2 != 0) {
    host.SetTitle(TitleText());
    return;
  }
  ui::DateTime now = host.Now();
  // Twelve-hour clock: 0 and 12 both show 12, and 15 shows 3.
  int hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
  std::string minutes = (now.minute < 10 ? "0" : "") + std::to_string(now.minute);
  host.SetTitle("The date is " + std::to_string(now.month) + "-" + std::to_string(now.day) + "-" +
                std::to_string(now.year) + " and the time is " + std::to_string(hour) + ":" +
                minutes);
}

std::string MainWindow::TitleText() const {
  if (database.twitsHidden == 0) return kTitle;
  return std::string(kTitle) + " - " + std::to_string(database.twitsHidden) +
         (database.twitsHidden == 1 ? " message" : " messages") + " hidden by the twit filter";
}

// ---- the layout step ----

void MainWindow::Resized(int cx, int cy, bool minimised) {
  // A minimised window keeps its last layout and stored size.
  if (minimised) return;
  LayoutStep(cx, cy);
}

void MainWindow::LayoutStep(int cx, int cy) {
  // An unchanged size ends here, which spares the moves and the repaint.
  if (ui::Size{cx, cy} == window.clientSize) return;
  // Settings hold the outer size, the layout the client size: a client area of 712 by 474 is
  // stored as 720 by 520.
  settings.windowWidth.set(cx + 8);
  settings.windowHeight.set(cy + 46);
  window.clientSize = {cx, cy};
  lists.databaseList.Move({0, cy - 24, 175, 430});
  lists.dbConferenceList.Move({175, cy - 24, 175, 430});
  lists.summaryList.Move({350, cy - 24, cx - 350, 430});
  // Starting at -1, the thirteen buttons end at 389, the row of the view buttons.
  int y = -1;
  for (int id : ids::kButtonBar) {
    buttons[id]->Move({cx - 64, y, 64, 30});
    y += 30;
  }
  buttons[ids::kPersonalButton]->Move({cx - 64, 389, 16, 16});
  buttons[ids::kAllButton]->Move({cx - 43, 389, 22, 22});
  buttons[ids::kOtherButton]->Move({cx - 22, 389, 22, 22});
  edit.Move({0, 67, cx - 64, cy - 90});
  host.RepaintMainWindow();
}

void MainWindow::Moved(int x, int y, bool normalState) {
  // A minimised or maximised position must not replace the normal one.
  if (!normalState) return;
  settings.windowX.set(x);
  settings.windowY.set(y);
}

// ---- exit ----

void MainWindow::SaveRepNotice() {
  host.MessageBox("Not working yet. Just exit program, it will ask.", kCaption, ui::Buttons::Ok);
}

void MainWindow::ExitButton() {
  PlayWave("burbs.wav");
  if (host.MessageBox("Send the Wrenmail on his way?", kCaption, ui::Buttons::OkCancel) ==
      ui::Answer::Ok)
    ClosingSequence();
}

void MainWindow::ClosingSequence() {
  if (closed_) return;
  // The geometry has to be in settings before SaveSettings runs. A file step that throws skips the
  // rest, and Guarded then reports it and ends the program.
  ui::Rect r = host.MainWindowRect();
  settings.windowX.set(r.x);
  settings.windowY.set(r.y);
  settings.windowWidth.set(r.w);
  settings.windowHeight.set(r.h);
  SaveSettings();
  SavePathTable();
  ScanDirectories();
  ExportOutbox();
  // Set before the window goes, so that guarded notifications arriving during its destruction do
  // nothing.
  closed_ = true;
  host.DestroyMainWindow();
}

bool MainWindow::AskYesNo(std::string_view question) {
  // Any answer other than Yes counts as No.
  return host.MessageBox(question, kCaption, ui::Buttons::YesNo, ui::Icon::Question) ==
         ui::Answer::Yes;
}

void MainWindow::ReportIoErrorAndEnd(const dos::IoError& error) {
  // Set before the box opens, so no guarded operation can start while it is showing.
  closed_ = true;
  host.MessageBox("File error " + std::to_string(error.code) + " (" + error.what() +
                      ").\r\nWrenmail must end now.",
                  kCaption, ui::Buttons::Ok, ui::Icon::Stop);
  host.DestroyMainWindow();
}

// ---- the edit box and the clipboard ----

void MainWindow::Copy() {
  std::string selected = edit.SelectedText();
  // An empty selection leaves the clipboard as it was.
  if (!selected.empty()) host.SetClipboardText(selected, edit.Encoding());
}

void MainWindow::Cut() {
  std::string selected = edit.SelectedText();
  if (selected.empty()) return;
  host.SetClipboardText(selected, edit.Encoding());
  edit.ReplaceSelection("", true);
}

void MainWindow::Paste() {
  std::string text = host.ClipboardText(edit.Encoding());
  if (!text.empty()) edit.ReplaceSelection(text, true);
}

}  // namespace wm
