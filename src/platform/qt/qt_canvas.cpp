#include "platform/qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <array>

#include "platform/qt/cp437.h"

namespace wm::qt {

namespace {

constexpr int kCellWidth = 8, kCellHeight = 12;

// The font scaled so that one advance is a cell wide and ascent plus descent a cell high;
// frame and block characters then join across cells as they did on the screen. The glyph of
// every byte is looked up once, so a run of text is drawn in one call at cell positions.
struct CellFont {
  QFont font;
  QRawFont raw;
  qreal scaleX = 1, scaleY = 1, ascent = 0;
  std::array<quint32, 256> glyph{};  // 0: blank, or a glyph the raw font lacks
  std::array<bool, 256> drawn{};     // the byte shows something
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
    c.raw = QRawFont::fromFont(c.font);
    for (int b = 0; b < 256; ++b) {
      char16_t g = Cp437Glyph(static_cast<unsigned char>(b));
      c.drawn[b] = !(g == u' ' || g == 0 || g == 0xA0);
      if (!c.drawn[b] || !c.raw.isValid()) continue;
      QList<quint32> index = c.raw.glyphIndexesForString(QString(QChar(g)));
      if (index.size() == 1) c.glyph[b] = index[0];
    }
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
  // Set and put back by hand: a save and restore of the whole painter for every run of a
  // coloured line would cost more than drawing it.
  const QTransform outer = painter_.worldTransform();
  const QPen outerPen = painter_.pen();
  painter_.setPen(ToQColor(color));
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setWorldTransform(QTransform(cells.scaleX, 0, 0, cells.scaleY, x, y) * outer);
  const qreal advance = kCellWidth / cells.scaleX;
  glyphs_.clear();
  positions_.clear();
  if (Encoding() == ui::TextEncoding::Utf8) {
    // A character to a cell; bytes that are no UTF-8 show as the replacement character.
    const QList<uint> characters = FromUtf8Text(bytes).toUcs4();
    QFont outerFont = painter_.font();
    painter_.setFont(cells.font);
    for (qsizetype i = 0; i < characters.size(); ++i) {
      const char32_t c = characters[i];
      if (c == U' ') continue;
      QPointF at(static_cast<qreal>(i) * advance, cells.ascent);
      QString glyph = QString::fromUcs4(&c, 1);
      QList<quint32> index =
          cells.raw.isValid() ? cells.raw.glyphIndexesForString(glyph) : QList<quint32>();
      if (index.size() == 1 && index[0] != 0) {
        glyphs_.push_back(index[0]);
        positions_.push_back(at);
      } else {
        painter_.drawText(at, glyph);
      }
    }
    painter_.setFont(outerFont);
    bytes = {};
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (!cells.drawn[b]) continue;
    QPointF at(static_cast<qreal>(i) * advance, cells.ascent);
    if (cells.glyph[b] != 0) {
      glyphs_.push_back(cells.glyph[b]);
      positions_.push_back(at);
    } else {
      // A glyph the font lacks: the font system finds another that has it.
      QFont outerFont = painter_.font();
      painter_.setFont(cells.font);
      painter_.drawText(at, QString(QChar(Cp437Glyph(b))));
      painter_.setFont(outerFont);
    }
  }
  if (!glyphs_.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(cells.raw);
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    painter_.drawGlyphRun(QPointF(0, 0), run);
  }
  painter_.setWorldTransform(outer);
  painter_.setPen(outerPen);
}

void QtCanvas::TextOnBackground(int x, int y, std::string_view bytes, ui::Color color,
                                ui::Color background) {
  const auto cells = Encoding() == ui::TextEncoding::Utf8 ? FromUtf8Text(bytes).toUcs4().size()
                                                          : static_cast<qsizetype>(bytes.size());
  painter_.fillRect(x, y, static_cast<int>(cells) * kCellWidth, kCellHeight, ToQColor(background));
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
