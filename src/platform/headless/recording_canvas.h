#pragma once
// A canvas that keeps every drawing call, so painter tests can check what was drawn where.

#include <string>
#include <vector>

#include "platform/ui/canvas.h"

namespace wm::headless {

struct DrawOp {
  enum Kind { Fill, Text, Line, Invert } kind = Fill;
  ui::Rect rect;     // Fill and Invert; Line uses x, y, w, h as x1, y1, x2, y2
  int x = 0, y = 0;  // Text
  std::string text;
  ui::Color color;  // brush, text colour or pen
  ui::Color pen;    // Fill's outline
  int penWidth = 1;
  bool hasBackground = false;
  ui::Color background;
  ui::TextEncoding encoding = ui::TextEncoding::Cp437;  // Text: as the canvas was set
};

class RecordingCanvas : public ui::Canvas {
 public:
  void FillRect(ui::Rect r, ui::Color brush, ui::Color pen, int penWidth) override;
  void Text(int x, int y, std::string_view bytes, ui::Color color) override;
  void TextOnBackground(int x, int y, std::string_view bytes, ui::Color color,
                        ui::Color background) override;
  void Line(int x1, int y1, int x2, int y2, ui::Color pen, int penWidth) override;
  void Invert(ui::Rect r) override;

  // The texts drawn, in order.
  std::vector<std::string> Texts() const;
  // The first text op at (x, y), or nullptr.
  const DrawOp* TextAt(int x, int y) const;

  std::vector<DrawOp> ops;
};

}  // namespace wm::headless
