/*
 * Stores each drawing call as a DrawOp in ops, in call order, so that a caller can afterwards ask
 * which texts were drawn and where.
 */
#include "platform/headless/recording_canvas.h"

namespace wm::headless {

void RecordingCanvas::FillRect(ui::Rect r, ui::Color brush, ui::Color pen, int penWidth) {
  // The kind is not set here: a fill keeps the default of DrawOp.
  DrawOp op;
  op.rect = r;
  op.color = brush;
  op.pen = pen;
  op.penWidth = penWidth;
  ops.push_back(op);
}

void RecordingCanvas::Text(int x, int y, std::string_view bytes, ui::Color color) {
  DrawOp op;
  op.kind = DrawOp::Text;
  op.x = x;
  op.y = y;
  op.text = std::string(bytes);
  op.color = color;
  op.encoding = Encoding();
  ops.push_back(op);
}

void RecordingCanvas::TextOnBackground(int x, int y, std::string_view bytes, ui::Color color,
                                       ui::Color background) {
  Text(x, y, bytes, color);
  // Text has just appended its entry, so ops.back() is that one, and a single entry holds both
  // text and background.
  ops.back().hasBackground = true;
  ops.back().background = background;
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2, ui::Color pen, int penWidth) {
  DrawOp op;
  op.kind = DrawOp::Line;
  // The rect carries the two end points in the order given, unsorted.
  op.rect = {x1, y1, x2, y2};
  op.color = pen;
  op.penWidth = penWidth;
  ops.push_back(op);
}

void RecordingCanvas::Invert(ui::Rect r) {
  DrawOp op;
  op.kind = DrawOp::Invert;
  op.rect = r;
  ops.push_back(op);
}

std::vector<std::string> RecordingCanvas::Texts() const {
  std::vector<std::string> out;
  for (const auto& op : ops)
    if (op.kind == DrawOp::Text) out.push_back(op.text);
  return out;
}

// When text was drawn twice at one position, the earlier entry is returned. The pointer leads into
// ops, so use it before ops changes.
const DrawOp* RecordingCanvas::TextAt(int x, int y) const {
  for (const auto& op : ops)
    if (op.kind == DrawOp::Text && op.x == x && op.y == y) return &op;
  return nullptr;
}

}  // namespace wm::headless
