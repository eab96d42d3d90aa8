#pragma once
// The painters' Canvas on a QPainter: text is drawn one character to an 8 x 12 cell, as the
// DOS screen font would place it, whatever the real font's size.

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>

#include "platform/ui/canvas.h"

namespace wm::qt {

class QtCanvas : public ui::Canvas {
 public:
  explicit QtCanvas(QPainter& painter) : painter_(painter) {}

  void FillRect(ui::Rect r, ui::Color brush, ui::Color pen = {}, int penWidth = 1) override;
  void Text(int x, int y, std::string_view bytes, ui::Color color) override;
  void TextOnBackground(int x, int y, std::string_view bytes, ui::Color color,
                        ui::Color background) override;
  void Line(int x1, int y1, int x2, int y2, ui::Color pen, int penWidth = 1) override;
  void Invert(ui::Rect r) override;

 private:
  QPainter& painter_;
  // A run's glyphs and cell positions, kept between calls so a painting allocates once.
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
};

QColor ToQColor(ui::Color c);
// The fixed-pitch font of the edit box and the painted text.
QFont FixedFont();

}  // namespace wm::qt
