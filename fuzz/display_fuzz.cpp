// Arbitrary bytes as a message text: split into lines and painted in all three views, and in
// the colour view that reads every code, wrapped and with its art drawn by the terminal, at a
// few window sizes and scroll positions; its rows counted, placed and printed too. A crash, a
// sanitizer report, a character drawn off its cell or outside the message area, or an ESC
// drawn in a view that reads ANSI is a finding.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/canvas.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace {

class CheckingCanvas : public wm::ui::Canvas {
 public:
  CheckingCanvas(wm::ui::Size client, int x0, bool ansi, bool utf8 = false)
      : client_(client), x0_(x0), ansi_(ansi), utf8_(utf8) {}

  void FillRect(wm::ui::Rect r, wm::ui::Color, wm::ui::Color, int) override {
    if (r.w <= 0 || r.h <= 0) std::abort();
  }
  void Text(int x, int y, std::string_view bytes, wm::ui::Color) override {
    if (bytes.empty() || (x - x0_) % 8 != 0 || x < x0_) std::abort();
    int columns = wm::CharsPerLine(client_);
    if ((x - x0_) / 8 + static_cast<int>(wm::CellCount(bytes, utf8_)) > columns) std::abort();
    if (y + 12 > client_.h - 24 + 12 || y < 70) std::abort();
    if (ansi_ && bytes.find('\x1b') != std::string_view::npos) std::abort();
  }
  void TextOnBackground(int x, int y, std::string_view bytes, wm::ui::Color color,
                        wm::ui::Color) override {
    Text(x, y, bytes, color);
  }
  void Line(int, int, int, int, wm::ui::Color, int) override {}
  void Invert(wm::ui::Rect) override {}

 private:
  wm::ui::Size client_;
  int x0_;
  bool ansi_;
  bool utf8_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  wm::MessageLines m = wm::SplitMessageText(text);
  std::vector<std::string> back = wm::SplitEditBoxText(wm::EditBoxText(m.lines));
  // Lines holding "\r\n" of their own split further in the edit box; all others come back.
  if (text.find("\r\n") == std::string_view::npos && back != m.lines) std::abort();

  for (wm::ui::Size client : {wm::ui::Size{640, 480}, wm::ui::Size{100, 117},
                              wm::ui::Size{3000, 200}, wm::ui::Size{30, 30}}) {
    for (int first : {0, 3, 1 << 20}) {
      wm::MessagePaint paint;
      paint.lines = m.lines;
      paint.client = client;
      paint.to = m.lines.empty() ? std::string_view() : std::string_view(m.lines[0]);
      paint.first = first;
      CheckingCanvas plain(client, 3, false), at(client, 3, false), ansi(client, 6, true);
      wm::PaintPlainText(plain, paint);
      wm::PaintAtCodes(at, paint);
      wm::PaintAnsiCodes(ansi, paint);

      // Every code at once, or those the text holds; wrapped and as a terminal; in UTF-8 from
      // the third row.
      paint.wrap = paint.terminal = true;
      paint.utf8 = first == 3;
      for (wm::ColorCodes codes : {wm::FindColorCodes(m.lines, {.heart = true, .pipe = true}),
                                   wm::ColorCodes{true, true, true, true, true}}) {
        paint.codes = codes;
        CheckingCanvas all(client, wm::ShownCell(0, 0, codes).x, codes.ansi, paint.utf8);
        wm::PaintMessage(all, paint);
        const int rows = wm::MessageRows(paint);
        if (rows < 0 || wm::MaxFirstRow(paint) > rows) std::abort();
        if (!m.lines.empty()) {
          const wm::ShownPlace place = wm::PlaceOf(paint, m.lines.size() / 2, 3);
          if (place.row >= rows || place.column < 0) std::abort();
        }
      }
      // Printed at 20 columns: the rows of the view at that width, every one.
      wm::MessagePaint print = paint;
      print.columns = 20;
      print.client = {3000, 200};
      if (static_cast<int>(wm::MessageRowTexts(print).size()) != wm::MessageRows(print))
        std::abort();
    }
  }
  return 0;
}
