// The message display: the text split into the edit box, the header panel, the colour view
// and its scrolling, the cues after a message is shown, and the board's text files.
#include <algorithm>
#include <optional>
#include <string>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "packets/qwke.h"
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

void Display::PrepareText() {
  EditBusy busy(ctx);
  auto length = static_cast<std::size_t>(
      std::min<std::uint64_t>(TextLength(currentMessage.blockCount), currentMessage.text.size()));
  MessageLines split = SplitMessageText(std::string_view(currentMessage.text.data(), length),
                                        currentMessage.longFields.utf8);
  state_.hasAtCodes = split.hasAtCodes;
  state_.hasAnsiCodes = split.hasAnsiCodes;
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
  TakeCodes(split.lines);
  FillEditBox(edit, split.lines);
  compose.MessageShown();  // the box holds a message read, not yet a reply
}

void Display::PreparePoll(const std::vector<std::string>& lines, bool utf8) {
  EditBusy busy(ctx);
  state_.hasAtCodes = state_.hasAnsiCodes = false;
  edit.SetEncoding(utf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437);
  TakeCodes(lines);
  FillEditBox(edit, lines);
  compose.MessageShown();
}

void Display::TakeCodes(std::span<const std::string> lines) {
  state_.codes = FindColorCodes(lines, Codes());
  state_.firstRow = 0;
}

void Display::CodesSwitched() {
  // A text file shown chose its codes as a message does; a reply begun keeps the codes of
  // the message it answers.
  const int first = state_.firstRow;
  TakeCodes(ShownLines());
  state_.firstRow = first;
  host.RepaintMainWindow();
  SaveViewSwitches();
}

void Display::Paint(ui::Canvas& canvas) {
  PaintHeaderPanel(canvas);
  if (state_.colorTextView) PaintMessageArea(canvas);
}

void Display::PaintHeaderPanel(ui::Canvas& canvas) {
  const auto& h = settings.currentHeader;
  HeaderPanelValues values;
  values.width = client_.w;
  values.hasMessage = store.State().messageCount > 0;
  values.date = h.date.view();
  values.time = h.time.view();
  // The long forms while the fields are the message's own; a reply begun has its own.
  const MessageLongFields& l = currentMessage.longFields;
  auto either = [](const std::string& longForm, std::string_view field) {
    return longForm.empty() ? field : std::string_view(longForm);
  };
  values.to =
      either(compose.State().replyStarted ? compose.State().replyLongTo : l.to, h.to.view());
  values.from = compose.State().replyStarted ? h.from.view() : either(l.from, h.from.view());
  values.subject = either(l.subject, h.subject.view());
  values.utf8 = l.utf8;
  values.colors = state_.colorScheme;
  values.number = h.number.view();
  values.position = store.State().currentNumber;
  values.count = store.ViewCount();
  values.conference = settings.listLine.view();
  values.reference = h.reference.view();
  values.status = h.status.view();
  values.read = store.ShownIsRead();
  const std::string votes = VotesText(store.ShownVotes());
  values.votes = votes;
  wm::PaintHeaderPanel(canvas, values);
}

void Display::RefreshMessageArea() {
  if (state_.colorTextView) {
    edit.Show(false);
    host.RepaintMainWindow();
  } else {
    edit.Show(true);
  }
}

// The lines are read back from the edit box at every painting, so what the user edited or
// quoted there is what the colour view shows.
void Display::PaintMessageArea(ui::Canvas& canvas) {
  std::vector<std::string> lines = ShownLines();
  MessagePaint paint = ShownPaint(lines);
  state_.firstRow =
      std::clamp(state_.firstRow, 0, std::max(0, ShownRows(paint) - LinesThatFit(client_)));
  paint.first = state_.firstRow;
  const ui::TextEncoding outer = canvas.Encoding();
  if (paint.utf8) canvas.SetEncoding(ui::TextEncoding::Utf8);
  PaintMessage(canvas, paint);
  compose.PaintSpellMark(canvas);
  canvas.SetEncoding(outer);
}

// Every code the text holds is obeyed at once; ANSI art is drawn as the caller's terminal
// drew it, and the text around it wrapped while the switch is on.
MessagePaint Display::ShownPaint(std::span<const std::string> lines) const {
  MessagePaint paint;
  paint.lines = lines;
  paint.client = client_;
  paint.colors = {state_.colorScheme, settings.backgroundColor, settings.messageColor,
                  settings.quoteColor, settings.tagColor};
  paint.to = settings.currentHeader.to.view();
  // As the edit box holds it: a message marked UTF-8, never a board's text file or another
  // text put in the emptied box.
  paint.utf8 = edit.Encoding() == ui::TextEncoding::Utf8 && !compose.State().replyStarted;
  paint.codes = state_.codes;
  paint.wrap = switches_.wrapLines;
  paint.terminal = true;
  return paint;
}

int Display::ShownRows(const MessagePaint& paint) const {
  RowsKept key;
  key.revision = edit.Revision();
  key.columns = CharsPerLine(paint.client);
  key.wrap = paint.wrap;
  key.kludgeLines = switches_.kludgeLines;
  key.utf8 = paint.utf8;
  key.codes = paint.codes;
  const RowsKept& kept = rowsKept_;
  if (kept.revision == key.revision && kept.columns == key.columns && kept.wrap == key.wrap &&
      kept.kludgeLines == key.kludgeLines && kept.utf8 == key.utf8 && kept.codes == key.codes)
    return kept.rows;
  key.rows = MessageRows(paint);
  rowsKept_ = key;
  return key.rows;
}

ShownPlace Display::PlaceOfShown(std::size_t line, std::size_t at) const {
  const std::vector<std::string> lines = ShownLines();
  return PlaceOf(ShownPaint(lines), line, at);
}

std::string Display::PrintedText() const {
  if (!switches_.wrapLines) return edit.Text();
  const std::vector<std::string> lines = ShownLines();
  MessagePaint paint = ShownPaint(lines);
  paint.columns = 80;
  return EditBoxText(MessageRowTexts(paint));
}

std::vector<std::string> Display::ShownLines() const {
  std::vector<std::string> lines = SplitEditBoxText(edit.Text());
  if (!switches_.kludgeLines)
    std::erase_if(lines, [](const std::string& l) { return IsKludgeLine(l); });
  return lines;
}

void Display::ShowKludgeLines() {
  switches_.kludgeLines = !switches_.kludgeLines;
  state_.firstRow = 0;
  RefreshMessageArea();
  host.RepaintMainWindow();
  SaveViewSwitches();
}

Display::MessageScroll Display::MessageScrollRange() const {
  const std::vector<std::string> lines = ShownLines();
  const int last = std::max(0, ShownRows(ShownPaint(lines)) - LinesThatFit(client_));
  return {std::clamp(state_.firstRow, 0, last), last, std::max(1, LinesThatFit(client_))};
}

void Display::ScrollMessageArea(int firstRow) {
  int first = std::clamp(firstRow, 0, MessageScrollRange().last);
  if (first == state_.firstRow) return;
  state_.firstRow = first;
  if (state_.colorTextView) host.RepaintMainWindow();
}

void Display::ShowColorText() {
  state_.colorTextView = true;
  RefreshMessageArea();
}

void Display::ShowEditBox() {
  state_.colorTextView = false;
  RefreshMessageArea();
}

// The sounds that greet a message: mail for the user met while reading all messages, or a
// new conference. The first message of a view is greeted by neither.
void Display::AfterShowCues() {
  // The user's name counts only in the addressee, as whole words and without regard to
  // case, as the personal view takes it; a packet without a user name has no personal mail.
  std::string_view user = TrimRightView(NamePart(settings.controlInfo.userName.view()));
  bool personal = AddressedTo(NamePart(settings.currentHeader.to.view()), user);
  bool first = store.State().currentNumber == 1;
  if (personal && !first && store.State().viewMode == ViewMode::AllMessages) {
    PlayWave("redalert.wav");
  } else if (currentMessage.currentConferenceNumber != state_.announcedConference && !first) {
    state_.announcedConference = currentMessage.currentConferenceNumber;
    PlayWave("hugearpg.wav");
  }
  if (!settings.noTaglineGrab) taglines.AutoGrabTagline();
}

void Display::ShowTextFile(std::string_view name) {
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
  std::vector<std::string> lines = SplitTextFile(bytes.value_or(std::string()));
  state_.hasAtCodes = state_.hasAnsiCodes = false;
  for (const std::string& line : lines) {
    // A board's screens are coloured with either kind of code.
    if (ContainsAtCode(line))
      state_.hasAtCodes = true;
    else if (ContainsAnsiCode(line))
      state_.hasAnsiCodes = true;
  }
  TakeCodes(lines);
  {
    EditBusy busy(ctx);
    edit.Show(false);
    edit.Clear();
    FillEditBox(edit, lines);
  }
  RefreshMessageArea();
}

std::string Display::HeaderPanelTooltip() const {
  if (store.State().messageCount == 0) return {};
  const auto& h = settings.currentHeader;
  const MessageLongFields& l = currentMessage.longFields;
  auto either = [](const std::string& longForm, std::string_view field) {
    return std::string(TrimRightView(longForm.empty() ? field : std::string_view(longForm)));
  };
  std::string to =
      either(compose.State().replyStarted ? compose.State().replyLongTo : l.to, h.to.view());
  std::string from = compose.State().replyStarted ? std::string(TrimRightView(h.from.view()))
                                                  : either(l.from, h.from.view());
  std::string out = "Date: " + h.date.str() + " " + h.time.str();
  out += "\r\nTo: " + to + "\r\nFrom: " + from + "\r\nSubj: " + either(l.subject, h.subject.view());
  out +=
      "\r\nNum: " + PositionText(h.number.view(), store.State().currentNumber, store.ViewCount());
  out += "\r\nConf: " + settings.listLine.str();
  out += "\r\nRef: " + std::string(TrimRightView(h.reference.view()));
  out += "\r\nStatus: " + std::string(StatusWords(h.status.view(), store.ShownIsRead()));
  if (const std::string votes = VotesText(store.ShownVotes()); !votes.empty())
    out += "\r\nVotes: " + votes;
  if (!l.id.empty()) out += "\r\nId: " + l.id;
  if (!l.replyTo.empty()) out += "\r\nAnswers: " + l.replyTo;
  return out;
}

}  // namespace wm
