// The message display: the text split into the edit box, and the header panel.
#include <algorithm>
#include <string>

#include "packets/qwk.h"
#include "shell/main_window.h"

namespace wm {

namespace {

constexpr ui::Color kNavy{0, 0, 128};
constexpr ui::Color kWhite{255, 255, 255};
constexpr ui::Color kYellow{255, 255, 0};

// Splits a text at its line terminators into the edit box; false when none was found.
// A terminator in the very first position is not seen: that byte belongs to line one.
bool SplitLines(std::string_view text, ui::EditControl& edit, bool& atCodes, bool& ansiCodes) {
  std::size_t zero = text.find('\0');
  std::string_view searchable = text.substr(0, zero);
  std::size_t first = searchable.size() > 1 ? searchable.find('\xE3', 1) : std::string_view::npos;
  if (first == std::string_view::npos) return false;
  std::string filled;
  std::size_t start = 0, end = first;
  while (end != std::string_view::npos) {
    std::string_view line = text.substr(start, end - start);
    filled.append(line).append("\r\n");
    if (line.find("@X") != std::string_view::npos)
      atCodes = true;
    else if (line.find("\x1b[") != std::string_view::npos)
      ansiCodes = true;
    start = end + 1;
    end = text.find('\xE3', start);
  }
  edit.AppendText(filled);
  return true;
}

}  // namespace

void MainWindow::PrepareText() {
  compose.editBusy = true;
  view.hasAtCodes = view.hasAnsiCodes = false;
  auto length = static_cast<std::size_t>(
      std::min<std::uint64_t>(TextLength(currentMessage.blockCount), currentMessage.text.size()));
  std::string_view text(currentMessage.text.data(), length);
  if (!SplitLines(text, edit, view.hasAtCodes, view.hasAnsiCodes)) {
    host.MessageBox(
        "This message contains one or more\r\nnull (ascii 0) characters. Please notify\r\n"
        "the sender of this message that his application\r\nmay have a problem (bug). Thank "
        "you!\r\n",
        kCaption, ui::Buttons::Ok);
    std::string rebuilt(text);
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
      if (rebuilt[i] == '\0') rebuilt[i] = (i + 1 == rebuilt.size()) ? '\xE3' : ' ';
    currentMessage.text.replace(0, rebuilt.size(), rebuilt);
    SplitLines(rebuilt, edit, view.hasAtCodes, view.hasAnsiCodes);
  }
  compose.editBusy = false;
}

void MainWindow::PaintHeaderPanel(ui::Canvas& canvas) {
  int w = window.clientSize.w;
  canvas.FillRect({0, 0, w - 64, 66}, kNavy, kNavy, 3);
  static constexpr struct {
    int x, y;
    const char* text;
  } kLabels[] = {{10, 7, "Date"}, {10, 21, "To"},    {10, 35, "From"}, {10, 49, "Subj"},
                 {300, 7, "Num"}, {300, 21, "Conf"}, {300, 35, "Ref"}, {300, 49, "Status"}};
  for (const auto& l : kLabels) canvas.TextOnBackground(l.x, l.y, l.text, kWhite, kNavy);
  if (database.messageCount == 0) return;
  const auto& h = settings.CurrentHeader;
  auto value = [&](int x, int y, std::string_view text) {
    canvas.TextOnBackground(x, y, text, kYellow, kNavy);
  };
  value(75, 7, h.Date.view());
  value(150, 7, h.Time.view());
  value(75, 21, h.To.view());
  value(75, 35, h.From.view());
  value(75, 49, h.Subject.view());
  value(365, 7,
        h.Number.str() + std::to_string(database.currentNumber) + " of " +
            std::to_string(ViewCount()));
  value(365, 21, settings.ListLine.view());
  value(365, 35, h.Reference.view());
  std::string_view status = h.Status.view();
  const char* statusText = status.find('-') != std::string_view::npos   ? "Public, Read"
                           : status.find('+') != std::string_view::npos ? "Private, Unread"
                           : status.find('*') != std::string_view::npos ? "Private, Read"
                                                                        : "Public, Unread";
  value(365, 49, statusText);
}

// Until the colour painters are built, the message area is the edit box.
void MainWindow::RefreshMessageArea() {
  edit.Show(true);
  host.RepaintMainWindow();
}

void MainWindow::PaintMessageArea(ui::Canvas&) {}

void MainWindow::ShowColorText() {
  view.colorTextView = true;
  RefreshMessageArea();
}

void MainWindow::ShowEditBox() {
  view.colorTextView = false;
  RefreshMessageArea();
}

void MainWindow::AfterShowCues() {}

}  // namespace wm
