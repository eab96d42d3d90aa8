// The message display: the text split into the edit box, the header panel, the colour view
// and its scrolling, the cues after a message is shown, and the board's text files.
#include <algorithm>
#include <optional>
#include <string>

#include "packets/qwk.h"
#include "packets/qwke.h"
#include "shell/main_window.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace wm {

namespace {

// Fills the emptied edit box with the lines; the box opens at its first line, caret at the
// start, whatever the length of the text.
void FillEditBox(ui::EditControl& edit, const std::vector<std::string>& lines) {
  edit.AppendText(EditBoxText(lines));
  edit.SetSelection(0, 0);
}

}  // namespace

void MainWindow::PrepareText() {
  compose.editBusy = true;
  auto length = static_cast<std::size_t>(
      std::min<std::uint64_t>(TextLength(currentMessage.blockCount), currentMessage.text.size()));
  MessageLines split = SplitMessageText(std::string_view(currentMessage.text.data(), length));
  view.hasAtCodes = split.hasAtCodes;
  view.hasAnsiCodes = split.hasAnsiCodes;
  view.firstLine = 0;
  if (split.warnZeroByte) {
    host.MessageBox(kZeroByteWarning, kCaption, ui::Buttons::Ok);
    // The text is kept as it is shown: its zero bytes are blanks from now on.
    std::replace(currentMessage.text.begin(),
                 currentMessage.text.begin() + static_cast<std::ptrdiff_t>(length), '\0', ' ');
  }
  // QWKE lines said what the header now shows whole: they are no part of the message.
  const auto& h = settings.currentHeader;
  TextTop top = ReadTextTop(std::string_view(currentMessage.text.data(), length), h.to.view(),
                            h.from.view(), h.subject.view());
  for (std::size_t k = top.qwkeLines.size(); k-- > 0;)  // from the last, so numbers hold
    if (top.qwkeLines[k] < split.lines.size())
      split.lines.erase(split.lines.begin() + static_cast<std::ptrdiff_t>(top.qwkeLines[k]));
  // The edit box shows the text as the colour view does; its bytes stay as they are.
  edit.SetEncoding(currentMessage.longFields.utf8 ? ui::TextEncoding::Utf8
                                                  : ui::TextEncoding::Cp437);
  FillEditBox(edit, split.lines);
  compose.replyStarted = false;  // the box holds a message read, not yet a reply
  compose.editBusy = false;
}

void MainWindow::PaintHeaderPanel(ui::Canvas& canvas) {
  const auto& h = settings.currentHeader;
  HeaderPanelValues values;
  values.width = window.clientSize.w;
  values.hasMessage = database.messageCount > 0;
  values.date = h.date.view();
  values.time = h.time.view();
  // The long forms while the fields are the message's own; a reply begun has its own.
  const MessageLongFields& l = currentMessage.longFields;
  auto either = [](const std::string& longForm, std::string_view field) {
    return longForm.empty() ? field : std::string_view(longForm);
  };
  values.to = either(compose.replyStarted ? compose.replyLongTo : l.to, h.to.view());
  values.from = compose.replyStarted ? h.from.view() : either(l.from, h.from.view());
  values.subject = either(l.subject, h.subject.view());
  values.utf8 = l.utf8;
  values.number = h.number.view();
  values.position = database.currentNumber;
  values.count = ViewCount();
  values.conference = settings.listLine.view();
  values.reference = h.reference.view();
  values.status = h.status.view();
  wm::PaintHeaderPanel(canvas, values);
}

void MainWindow::RefreshMessageArea() {
  if (view.colorTextView) {
    edit.Show(false);
    host.RepaintMainWindow();
  } else {
    edit.Show(true);
  }
}

// The lines are read back from the edit box at every painting, so what the user edited or
// quoted there is what the colour view shows.
void MainWindow::PaintMessageArea(ui::Canvas& canvas) {
  std::vector<std::string> lines = ShownLines();
  MessagePaint paint;
  paint.lines = lines;
  paint.client = window.clientSize;
  paint.colors = {view.colorScheme, settings.backgroundColor, settings.messageColor,
                  settings.quoteColor, settings.tagColor};
  paint.to = settings.currentHeader.to.view();
  view.firstLine = std::clamp(view.firstLine, 0,
                              MaxFirstLine(static_cast<int>(lines.size()), window.clientSize));
  paint.first = view.firstLine;
  // As the edit box holds it: a message marked UTF-8, never a board's text file or another
  // text put in the emptied box.
  paint.utf8 = edit.Encoding() == ui::TextEncoding::Utf8 && !compose.replyStarted;
  const ui::TextEncoding outer = canvas.Encoding();
  if (paint.utf8) canvas.SetEncoding(ui::TextEncoding::Utf8);
  PaintColorText(canvas, paint, view.hasAtCodes, view.hasAnsiCodes);
  PaintSpellMark(canvas);
  canvas.SetEncoding(outer);
}

std::vector<std::string> MainWindow::ShownLines() const {
  std::vector<std::string> lines = SplitEditBoxText(edit.Text());
  if (!view.showKludges) std::erase_if(lines, [](const std::string& l) { return IsKludgeLine(l); });
  return lines;
}

void MainWindow::ShowKludgeLines() {
  view.showKludges = !view.showKludges;
  view.firstLine = 0;
  RefreshMessageArea();
  host.RepaintMainWindow();
  SaveViewSwitches();
}

MainWindow::MessageScroll MainWindow::MessageScrollRange() const {
  int lines = static_cast<int>(ShownLines().size());
  int last = MaxFirstLine(lines, window.clientSize);
  return {std::clamp(view.firstLine, 0, last), last, std::max(1, LinesThatFit(window.clientSize))};
}

void MainWindow::ScrollMessageArea(int firstLine) {
  int first = std::clamp(firstLine, 0, MessageScrollRange().last);
  if (first == view.firstLine) return;
  view.firstLine = first;
  if (view.colorTextView) host.RepaintMainWindow();
}

void MainWindow::ShowColorText() {
  view.colorTextView = true;
  RefreshMessageArea();
}

void MainWindow::ShowEditBox() {
  view.colorTextView = false;
  RefreshMessageArea();
}

// The sounds that greet a message: mail for the user met while reading all messages, or a
// new conference. The first message of a view is greeted by neither.
void MainWindow::AfterShowCues() {
  // The user's name counts only in the addressee, as whole words and without regard to
  // case, as the personal view takes it; a packet without a user name has no personal mail.
  std::string_view user = TrimRightView(NamePart(settings.controlInfo.userName.view()));
  bool personal = AddressedTo(NamePart(settings.currentHeader.to.view()), user);
  bool first = database.currentNumber == 1;
  if (personal && !first && database.viewMode == ViewMode::AllMessages) {
    PlayWave("redalert.wav");
  } else if (currentMessage.currentConferenceNumber != view.announcedConference && !first) {
    view.announcedConference = currentMessage.currentConferenceNumber;
    PlayWave("hugearpg.wav");
  }
  if (!settings.noTaglineGrab) AutoGrabTagline();
}

void MainWindow::ShowTextFile(std::string_view name) {
  fs.ChangeDir(settings.pathTable.workDir.view());
  // The file was found by a search a moment ago; one gone since shows as empty. One that
  // cannot be read is told, and what the message area showed stays.
  std::optional<std::string> bytes;
  try {
    bytes = fs.ReadAll(name);
  } catch (const dos::IoError& e) {
    ReportFileProblem(fs.Resolve(name), "read", e);
    return;
  }
  compose.editBusy = true;
  edit.Show(false);
  edit.Clear();
  std::vector<std::string> lines = SplitTextFile(bytes.value_or(std::string()));
  view.hasAtCodes = view.hasAnsiCodes = false;
  for (const std::string& line : lines) {
    // A board's screens are coloured with either kind of code.
    if (ContainsAtCode(line))
      view.hasAtCodes = true;
    else if (ContainsAnsiCode(line))
      view.hasAnsiCodes = true;
  }
  view.firstLine = 0;
  FillEditBox(edit, lines);
  compose.editBusy = false;
  RefreshMessageArea();
}

}  // namespace wm
