#include "platform/qt/qt_canvas.h"

#include <QFontMetricsF>

#include "platform/qt/cp437.h"

namespace wm::qt {

namespace {

constexpr int kCellWidth = 8, kCellHeight = 12;

// The font scaled so that one advance is a cell wide and ascent plus descent a cell high;
// frame and block characters then join across cells as they did on the screen.
struct CellFont {
  QFont font;
  qreal scaleX = 1, scaleY = 1, ascent = 0;
};

const CellFont& Cells() {
  static const CellFont cells = [] {
    CellFont c;
    c.font = FixedFont();
    c.font.setPixelSize(12);
    // Crisp cells, as the screen font drew them: frames and blocks in their exact colour.
    c.font.setStyleStrategy(QFont::NoAntialias);
    QFontMetricsF m(c.font);
    c.scaleX = kCellWidth / m.horizontalAdvance(QChar(u'M'));
    c.scaleY = kCellHeight / (m.ascent() + m.descent());
    c.ascent = m.ascent();
    return c;
  }();
  return cells;
}

QRect Normalised(ui::Rect r) {
  return QRect(r.x, r.y, r.w, r.h).normalized();
}

}  // namespace

QColor ToQColor(ui::Color c) {
  return QColor(c.r, c.g, c.b);
}

QFont FixedFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

void QtCanvas::FillRect(ui::Rect r, ui::Color brush, ui::Color pen, int penWidth) {
  QRect box = Normalised(r);
  if (box.isEmpty()) return;
  painter_.save();
  painter_.setPen(QPen(ToQColor(pen), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter_.setBrush(ToQColor(brush));
  // The outline runs along the rectangle's last pixels, as the window system draws it.
  painter_.drawRect(box.adjusted(0, 0, -1, -1));
  painter_.restore();
}

void QtCanvas::Text(int x, int y, std::string_view bytes, ui::Color color) {
  const CellFont& cells = Cells();
  painter_.save();
  painter_.setFont(cells.font);
  painter_.setPen(ToQColor(color));
  painter_.translate(x, y);
  painter_.scale(cells.scaleX, cells.scaleY);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char16_t glyph = Cp437Glyph(static_cast<unsigned char>(bytes[i]));
    if (glyph == u' ' || glyph == 0 || glyph == 0xA0) continue;
    painter_.drawText(QPointF(static_cast<qreal>(i) * kCellWidth / cells.scaleX, cells.ascent),
                      QString(QChar(glyph)));
  }
  painter_.restore();
}

void QtCanvas::TextOnBackground(int x, int y, std::string_view bytes, ui::Color color,
                                ui::Color background) {
  painter_.fillRect(x, y, static_cast<int>(bytes.size()) * kCellWidth, kCellHeight,
                    ToQColor(background));
  Text(x, y, bytes, color);
}

void QtCanvas::Line(int x1, int y1, int x2, int y2, ui::Color pen, int penWidth) {
  painter_.save();
  painter_.setPen(QPen(ToQColor(pen), penWidth));
  painter_.drawLine(x1, y1, x2, y2);
  painter_.restore();
}

void QtCanvas::Invert(ui::Rect r) {
  painter_.save();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(Normalised(r), Qt::white);
  painter_.restore();
}

}  // namespace wm::qt
