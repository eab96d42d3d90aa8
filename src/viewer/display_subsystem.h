#pragma once
// The display: the message split into the edit box, the header panel, the colour view and
// its scrolling, the board's text files shown there, the views and the moves through them,
// and the View menu's switches.

#include <string>
#include <string_view>
#include <vector>

#include "app/subsystem.h"
#include "platform/ui/canvas.h"
#include "viewer/navigation.h"
#include "viewer/view_state.h"
#include "viewer/view_switches.h"

namespace wm {

class Display : public Subsystem {
 public:
  Display(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- the message shown ----
  void PrepareText();
  void Paint(ui::Canvas& canvas);  // the header panel, and the colour view when it is on
  void PaintHeaderPanel(ui::Canvas& canvas);
  void RefreshMessageArea();
  void PaintMessageArea(ui::Canvas& canvas);
  void AfterShowCues();
  void ShowColorText();
  void ShowEditBox();
  // The lines the colour view shows: the edit box's, kludge lines left out unless shown.
  std::vector<std::string> ShownLines() const;
  // Every value of the header panel whole, one a line, for its tooltip.
  std::string HeaderPanelTooltip() const;
  // A board's text file of the WORK directory in the message area.
  void ShowTextFile(std::string_view name);
  // The colour view's scrolling: the first line shown, the last first line that still
  // fills the area, and the lines of a page.
  struct MessageScroll {
    int first = 0, last = 0, page = 1;
  };
  MessageScroll MessageScrollRange() const;
  void ScrollMessageArea(int firstLine);  // kept within 0 .. last; repaints
  // The colour codes the text being shown holds: they choose the painter.
  void ShowingCodes(bool atCodes, bool ansiCodes) {
    state_.hasAtCodes = atCodes;
    state_.hasAnsiCodes = ansiCodes;
  }
  // The conference whose change sound is not to be played again.
  void ConferenceAnnounced(int conference) { state_.announcedConference = conference; }
  // Setup Colors chose another palette.
  void SetColorScheme(const ColorScheme& scheme);
  const ViewState& State() const { return state_; }
  // The size of the main window's client area, as the layout step placed it.
  void Resized(ui::Size client) { client_ = client; }
  ui::Size ClientSize() const { return client_; }

  // ---- the views and the moves through them ----
  void PersonalView();
  void ToAllView();
  void AllMessagesView();
  void FirstMessage();
  void LastMessage();
  void NextMessage();
  void PreviousMessage();

  // ---- the View menu's switches, kept in the home directory's wrview.cfg ----
  void ShowKludgeLines();  // the colour view shows kludge lines, or not
  void ThreadView();       // the message list as a thread tree, or not
  void ReplyHeaders();     // replies get a HEADERS.DAT section, or not
  void Utf8Replies();      // replies to a UTF-8 message in UTF-8, or in the DOS set
  // View|HEADERS.DAT in Replies as it holds now: the user's choice, else the packet's.
  bool ReplyHeadersInForce() const;
  void LoadViewSwitches();
  void SaveViewSwitches();
  const ViewSwitches& Switches() const { return switches_; }
  bool MenuItemChecked(int id) const;  // a switch's item shows a check mark while it is on

 private:
  void Take(const NavigationStep& step);

  ViewState state_;
  ViewSwitches switches_;
  ui::Size client_;
};

}  // namespace wm
