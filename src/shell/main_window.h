#pragma once
// The program's one top-level window. It owns the shared context, the subsystems and the
// button bar, and routes every menu command, button and combo-box choice to the subsystem
// that does the work (shell/command_table.cpp); the title clock, the layout and the closing
// sequence are its own.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/subsystems.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/host.h"
#include "resources/ids.h"
#include "resources/shortcuts.h"
#include "shell/window_state.h"

namespace wm {

namespace ids {
// The button bar, top to bottom, and the view buttons.
constexpr std::array<int, 13> kButtonBar = {
    kNextButton,     kPreviousButton, kQuoteButton, kClearButton,  kSendButton,
    kDatabaseButton, kDeleteButton,   kStealButton, kSearchButton, kResultsButton,
    kSpellButton,    kPhoneButton,    kExitButton};
constexpr std::array<int, 3> kViewButtons = {kPersonalButton, kAllButton, kOtherButton};
}  // namespace ids

class MainWindow {
 public:
  // Without a keyring, the boards' passwords are asked at each connection.
  MainWindow(ui::Host& host, std::string startDir, ProgramPaths paths = {},
             keyring::Keyring* keyring = nullptr);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // ---- what the platform calls ----
  // The main window's set-up, once, before it is shown; with a packet file named at start,
  // which is opened (or handed to the instance already running).
  void SetUp(const std::string& packetFile = {});
  // A packet file a second start handed over: opened as if chosen in the packet manager.
  void OpenPacketFile(const std::string& path);
  void Command(int id);        // a menu command
  void ButtonClicked(int id);  // a button of the button bar or a view button
  void ComboSelected(int id);  // the user chose an entry in combo box 539, 532 or 534
  // A key pressed in the main window: runs the command of its shortcut (resources/
  // shortcuts.h) unless a dialog is open or the control with the keyboard needs the key;
  // true when a command ran.
  bool KeyPressed(keys::Chord chord, keys::Focus focus, bool dialogOpen);
  void EditChanged();  // the edit box changed (any notification)
  void Timer(int id);
  void Resized(int cx, int cy, bool minimised);
  void Moved(int x, int y, bool normalState);
  void MouseDown(bool rightButton, int x, int y);
  void Paint(ui::Canvas& canvas);
  void CloseRequest();  // the window's close box: always allowed
  void SoundDone();     // the sound device's end-of-play notice
  bool Closed() const { return context_.Ended(); }

  // What the real window and the tests reach: the shared context, the subsystems and the
  // buttons' models.
  AppContext& Shared() { return context_; }
  const AppContext& Shared() const { return context_; }
  Subsystems& Parts() { return parts_; }
  const Subsystems& Parts() const { return parts_; }
  const std::map<int, std::unique_ptr<ui::ButtonControl>>& Buttons() const { return buttons_; }
  ui::ButtonControl& Button(int id) { return *buttons_.at(id); }

  // ---- the command table (shell/command_table.cpp) ----
  enum class Notice { Menu, Button, Combo };
  struct Route {
    Notice notice = Notice::Menu;
    int id = 0;
    void (*action)(MainWindow&) = nullptr;
    int sameAsMenu = 0;  // a button that acts as this menu command
  };
  static const std::vector<Route>& Routes();

  // ---- the layout ----
  // The smallest client area at which every button of the button bar and the view buttons
  // show whole above the combo boxes, and the header panel whole beside them.
  static ui::Size MinimumClientSize();
  // The height of the button bar's buttons at a client height.
  static int ButtonHeight(int cy);
  static constexpr int kButtonBarWidth = 64, kButtonHeight = 30, kMinButtonHeight = 24,
                       kViewButtonsHeight = 22, kCombosHeight = 24;
  static constexpr int kBarButtons = static_cast<int>(ids::kButtonBar.size());
  // A button's tooltip: what it does, and its shortcuts or those of the menu command it is.
  static std::string ButtonTooltip(int id);
  // Menu items whose feature is not built yet: accepted and ignored until it is.
  static const std::vector<int>& NotBuiltYet();
  // Menu items that have no action at all (greyed, or doing nothing when chosen).
  static const std::vector<int>& WithoutAction();

 private:
  void ClosingSequence();
  void ExitButton();
  void SaveRepNotice();
  void ClockTick();
  void LayoutStep(int cx, int cy);
  void Cut();
  void Copy();
  void Paste();
  static const Route* FindRoute(Notice notice, int id);

  AppContext context_;
  Subsystems parts_{context_};
  std::map<int, std::unique_ptr<ui::ButtonControl>> buttons_;
  WindowState window_;
};

}  // namespace wm
