// The main window: its controls, the command table, the title clock, the layout step and
// the closing sequence.
#include "shell/main_window.h"

#include <algorithm>
#include <string>

#include "viewer/painters.h"

namespace wm {

namespace {

// The rectangle is given as left, top, width and height. The constructor takes the entries of
// kShownCombos by index and not by id, so their order there must stay database, conference,
// summary.
struct ChildPlace {
  int id = 0;
  ui::Rect rect;
};

// Where the combo boxes stand when the window is made; the layout step moves them.
constexpr ChildPlace kShownCombos[] = {{ids::kDatabaseList, {2, 414, 164, 430}},
                                       {ids::kDbConferenceList, {168, 414, 143, 430}},
                                       {ids::kSummaryList, {313, 414, 323, 430}}};

}  // namespace

// The context is built before the subsystems because it is declared first in the class; parts_
// takes a reference to context_, so swapping the two declarations would hand the subsystems an
// object not yet constructed. A null keyring is replaced by NoKeyring().
MainWindow::MainWindow(ui::Host& h, std::string startDir, ProgramPaths paths,
                       keyring::Keyring* keyring)
    : context_(h, keyring ? *keyring : keyring::NoKeyring(), std::move(startDir),
               std::move(paths)) {
  Settings& settings = context_.settings;
  MessageLists& lists = context_.lists;
  ui::Size screen = h.ScreenSize();
  // A screen 640 pixels wide is filled from its corner; other widths get a window of 720 by 520.
  if (screen.w == 640) {
    settings.windowX.set(0);
    settings.windowY.set(0);
    settings.windowWidth.set(640);
    settings.windowHeight.set(480);
  } else {
    settings.windowX.set(40);
    // Centres the window vertically: on a screen 768 high it starts at (768 - 520) / 2 = 124.
    settings.windowY.set((screen.h - 520) / 2);
    settings.windowWidth.set(720);
    settings.windowHeight.set(520);
  }
  context_.edit.Move({0, 67, 573, 345});
  int y = 0;
  // Thirteen buttons of 30 pixels end at 390, the height at which the view buttons below are
  // placed.
  for (int id : ids::kButtonBar) {
    auto b = std::make_unique<ui::ButtonControl>(id);
    b->Move({573, y, 64, 30});
    buttons_[id] = std::move(b);
    y += 30;
  }
  int x = 573;
  for (int id : ids::kViewButtons) {
    auto b = std::make_unique<ui::ButtonControl>(id);
    int side = id == ids::kPersonalButton ? 16 : 22;
    b->Move({x, 390, side, side});
    buttons_[id] = std::move(b);
    // The step is one pixel less than the 22-pixel buttons, so neighbours share an edge: the three
    // stand at 573, 594 and 615.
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
  // The handler holds a pointer to this window, so the window must stay at its address as long as
  // the edit box can report a change.
  context_.edit.onChange = [this] { EditChanged(); };
  window_.alreadyRunning = h.AnotherInstanceRunning();
}

// ---- the notifications that are not commands ----

void MainWindow::SetUp(const std::string& packetFile) {
  if (window_.alreadyRunning) {
    // A packet named at a second start is for the one running, which opens it.
    if (packetFile.empty() || !context_.host.HandToRunningInstance(packetFile))
      context_.host.MessageBox("Wrenmail is already running!", kCaption, ui::Buttons::Ok);
    // This start ends whether or not the packet was handed over; the message appears when no
    // packet was named or the other instance did not take it. Returning here keeps Packets::SetUp
    // from running a second time beside the first instance.
    context_.End();
    return;
  }
  context_.Guarded([&] { parts_.packets.SetUp(packetFile); });
}

void MainWindow::OpenPacketFile(const std::string& path) {
  context_.Guarded([&] { parts_.packets.OpenPacketFile(path); });
}

// Word wrap hangs here; it stays out of the program's own changes (EditBusy).
void MainWindow::EditChanged() {
  context_.Guarded([&] { parts_.compose.WrapTypedLine(); });
}

void MainWindow::Timer(int id) {
  if (id == ids::kTimerClock) ClockTick();
}

void MainWindow::MouseDown(bool rightButton, int, int y) {
  // Only clicks in the strip above the edit box, which starts at 67, switch the view: at height 65
  // the left button gives the edit box and the right button the colour text.
  if (y >= 66) return;
  Command(rightButton ? menu::kColorText : menu::kEditBoxView);
}

void MainWindow::Paint(ui::Canvas& canvas) {
  parts_.display.Paint(canvas);
}

void MainWindow::CloseRequest() {
  context_.Guarded([&] { ClosingSequence(); });
}

void MainWindow::SoundDone() {
  parts_.sounds.SoundDone();
}

// ---- the title clock ----

void MainWindow::ClockTick() {
  ui::Host& host = context_.host;
  // The cast keeps the counter in 16 bits: after 32767 comes -32768. That value is even, so the
  // alternation between the two titles carries on unbroken.
  window_.clockTicks = static_cast<std::int16_t>(window_.clockTicks + 1);
  // Negative odd counts leave -1 as the remainder, which is why the test is for not 0 instead of
  // for 1.
  if (window_.clockTicks % 2 != 0) {
    host.SetTitle(parts_.store.TitleText());
    return;
  }
  ui::DateTime now = host.Now();
  // Twelve-hour form: 0 and 12 both give 12, and 13 gives 1.
  int hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
  std::string minutes = (now.minute < 10 ? "0" : "") + std::to_string(now.minute);
  host.SetTitle("The date is " + std::to_string(now.month) + "-" + std::to_string(now.day) + "-" +
                std::to_string(now.year) + " and the time is " + std::to_string(hour) + ":" +
                minutes);
}

// ---- the layout step ----

void MainWindow::Resized(int cx, int cy, bool minimised) {
  // A minimised window keeps its last layout and its stored size.
  if (minimised) return;
  LayoutStep(cx, cy);
}

// The button bar keeps its 30-pixel buttons where the window is tall enough for them above
// the combo boxes (a client height of 435 and more); a shorter window gets shorter buttons,
// down to the minimum height at which every button still shows whole.
int MainWindow::ButtonHeight(int cy) {
  // The 1 is added because the bar starts at -1. A height of 435 gives 390 / 13 = 30, and 400
  // gives 355 / 13, rounded down to 27.
  return std::clamp((cy - kCombosHeight - kViewButtonsHeight + 1) / kBarButtons, kMinButtonHeight,
                    kButtonHeight);
}

ui::Size MainWindow::MinimumClientSize() {
  // This is ButtonHeight solved for the smallest button: 13 * 24 - 1 + 22 + 24 = 357, and
  // ButtonHeight(357) gives 24 again.
  return {HeaderPanelFullWidth() + kButtonBarWidth,
          kBarButtons * kMinButtonHeight - 1 + kViewButtonsHeight + kCombosHeight};
}

void MainWindow::LayoutStep(int cx, int cy) {
  // A repeated size stops here, before any control is moved or a repaint is asked for.
  if (ui::Size{cx, cy} == parts_.display.ClientSize()) return;
  Settings& settings = context_.settings;
  MessageLists& lists = context_.lists;
  // The settings hold the size of the whole window, not of the client area: a client area of 712
  // by 474 is stored as 720 by 520. ClosingSequence later replaces the values with the window's
  // real rectangle.
  settings.windowWidth.set(cx + 8);
  settings.windowHeight.set(cy + 46);
  parts_.display.Resized({cx, cy});
  lists.databaseList.Move({0, cy - kCombosHeight, 175, 430});
  lists.dbConferenceList.Move({175, cy - kCombosHeight, 175, 430});
  // The summary list gets the width that the two lists of 175 leave over, 362 of 712.
  lists.summaryList.Move({350, cy - kCombosHeight, cx - 350, 430});
  const int h = ButtonHeight(cy);
  int y = -1;
  for (int id : ids::kButtonBar) {
    buttons_[id]->Move({cx - kButtonBarWidth, y, kButtonBarWidth, h});
    y += h;
  }
  // After the loop y is the lower edge of the last bar button, so the view buttons follow the bar
  // at whatever height it has.
  buttons_[ids::kPersonalButton]->Move({cx - 64, y, 16, 16});
  buttons_[ids::kAllButton]->Move({cx - 43, y, 22, 22});
  buttons_[ids::kOtherButton]->Move({cx - 22, y, 22, 22});
  context_.edit.Move({0, 67, cx - kButtonBarWidth, cy - 90});
  context_.host.RepaintMainWindow();
}

void MainWindow::Moved(int x, int y, bool normalState) {
  // The place of a maximised or minimised window is not stored, so the settings keep the last
  // normal one.
  if (!normalState) return;
  context_.settings.windowX.set(x);
  context_.settings.windowY.set(y);
}

// ---- exit ----

void MainWindow::SaveRepNotice() {
  context_.host.MessageBox("Not working yet. Just exit program, it will ask.", kCaption,
                           ui::Buttons::Ok);
}

void MainWindow::ExitButton() {
  parts_.sounds.PlayWave("burbs.wav");
  if (context_.host.MessageBox("Send the Wrenmail on his way?", kCaption, ui::Buttons::OkCancel) ==
      ui::Answer::Ok)
    ClosingSequence();
}

void MainWindow::ClosingSequence() {
  // A second close request, or Exit after the window has closed, stops here, so nothing is saved
  // or exported twice.
  if (context_.Ended()) return;
  Settings& settings = context_.settings;
  // The window's place has to be in the settings before SaveSettings runs, or the next start would
  // get an older one.
  ui::Rect r = context_.host.MainWindowRect();
  settings.windowX.set(r.x);
  settings.windowY.set(r.y);
  settings.windowWidth.set(r.w);
  settings.windowHeight.set(r.h);
  parts_.packets.SaveSettings();
  parts_.packets.SavePathTable();
  parts_.store.SaveReadMarks();
  parts_.packets.ScanDirectories();
  parts_.packets.ExportOutbox();
  context_.End();
}

// ---- the edit box and the clipboard ----

void MainWindow::Copy() {
  ui::EditControl& edit = context_.edit;
  std::string selected = edit.SelectedText();
  // With nothing selected the clipboard keeps what it held.
  if (!selected.empty()) context_.host.SetClipboardText(selected, edit.Encoding());
}

void MainWindow::Cut() {
  ui::EditControl& edit = context_.edit;
  std::string selected = edit.SelectedText();
  if (selected.empty()) return;
  context_.host.SetClipboardText(selected, edit.Encoding());
  edit.ReplaceSelection("", true);
}

void MainWindow::Paste() {
  ui::EditControl& edit = context_.edit;
  std::string text = context_.host.ClipboardText(edit.Encoding());
  // An empty clipboard must not replace the selection, since that would delete the marked text.
  if (!text.empty()) edit.ReplaceSelection(text, true);
}

}  // namespace wm
