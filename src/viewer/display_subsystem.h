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
#include "viewer/painters.h"
#include "viewer/view_state.h"
#include "viewer/view_switches.h"

namespace wm {

class Display : public Subsystem {
 public:
  Display(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- the message shown ----
  void PrepareText();
  // A poll in place of its empty record: its question, answers and tallies (PollLines).
  void PreparePoll(const std::vector<std::string>& lines, bool utf8);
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
  // The colour view's scrolling: the first row shown, the last first row that still fills
  // the area, and the rows of a page. Rows, not lines: a wrapped line takes several.
  struct MessageScroll {
    int first = 0, last = 0, page = 1;
  };
  MessageScroll MessageScrollRange() const;
  void ScrollMessageArea(int firstRow);  // kept within 0 .. last; repaints
  // The colour codes the text being shown holds, one kind at a time as the older views read
  // them: they choose the painter.
  void ShowingCodes(bool atCodes, bool ansiCodes) {
    state_.hasAtCodes = atCodes;
    state_.hasAnsiCodes = ansiCodes;
    state_.codes = {.at = atCodes, .ansi = ansiCodes && !atCodes};
  }
  // Where the colour view draws byte `at` of shown line `line` (ShownLines): its row from
  // the message's top and its column.
  ShownPlace PlaceOfShown(std::size_t line, std::size_t at) const;
  // The cell of that view at (column, row), the row counted from the first shown.
  ui::Rect ShownCellAt(int column, int row) const { return ShownCell(column, row, state_.codes); }
  // The text Print puts on paper: while Wrap Long Lines is on, the lines the colour view
  // shows wrapped at 80 columns as it wraps them (the codes gone, art at 80), CR LF after
  // each row; else the edit box's text as it is.
  std::string PrintedText() const;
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
  void WrapLongLines();    // long lines wrapped in the colour view and the edit box, or cut
  void HeartCodes();       // heart codes (0x03 and a digit) are colours, or text
  void PipeCodes();        // pipe codes ("|" and two digits) are colours, or text
  void Utf8Replies();      // replies to a UTF-8 message in UTF-8, or in the DOS set
  // View|HEADERS.DAT in Replies as it holds now: the user's choice, else the packet's.
  bool ReplyHeadersInForce() const;
  void LoadViewSwitches();
  void SaveViewSwitches();
  const ViewSwitches& Switches() const { return switches_; }
  bool MenuItemChecked(int id) const;  // a switch's item shows a check mark while it is on

 private:
  void Take(const NavigationStep& step);
  // What a painting of these lines (ShownLines) obeys, all but the first row.
  MessagePaint ShownPaint(std::span<const std::string> lines) const;
  // The rows of that painting (MessageRows), worked out once a text, width and switches: the
  // scroll bar asks at every painting, and a wrapped message is read whole to know them.
  int ShownRows(const MessagePaint& paint) const;
  CodeSwitches Codes() const { return {switches_.heartCodes, switches_.pipeCodes}; }
  // The codes and rows of a new text: FindColorCodes, from its first row.
  void TakeCodes(std::span<const std::string> lines);
  // A heart or pipe switch changed: the codes of the text shown read again.
  void CodesSwitched();

  ViewState state_;
  ViewSwitches switches_;
  ui::Size client_;
  struct RowsKept {
    std::uint64_t revision = ~std::uint64_t{0};
    int columns = 0;
    bool wrap = false, kludgeLines = false, utf8 = false;
    ColorCodes codes;
    int rows = 0;
  };
  mutable RowsKept rowsKept_;
};

}  // namespace wm
