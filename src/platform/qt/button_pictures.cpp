/*
 * Paints the picture buttons and the program's icon from lines, polygons and text, with no image
 * files. PictureButton's paint event picks a face from the button's state and asks ButtonPicture,
 * which draws each pairing of resource id and size once and then serves it from a cache. Draw
 * builds such a face: the frame first, then picture and word on a fixed grid scaled to the real
 * size. The icon is drawn apart from this, with the same envelope and inks.
 */
#include "platform/qt/button_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <map>
#include <tuple>

#include "platform/qt/qt_canvas.h"
#include "setup/colors.h"

namespace wm::qt {

namespace {

// The pictures' inks, as the colour scheme gives them.
const ColorScheme::Pictures kInk = ColorScheme::Standard().pictures;
// These are built at program start from `kInk`, so they must stay below it: such objects in one
// source file are set up in the order they are written.
const QColor kFace = ToQColor(kInk.face), kShadow = ToQColor(kInk.shadow),
             kLight = ToQColor(kInk.light), kDark = ToQColor(kInk.dark),
             kGreen = ToQColor(kInk.green), kNavy = ToQColor(kInk.navy), kRed = ToQColor(kInk.red);

// The raised or sunken frame of a button.
void DrawFrame(QPainter& p, QRect r, bool pressed) {
  // Draw relies on this fill to cover the whole pixmap, as a new QPixmap starts with undefined
  // content.
  p.fillRect(r, kFace);
  p.setPen(kDark);
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 64 x 30 face
  // needs 63 x 29 to stay inside.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  QRect in = r.adjusted(1, 1, -2, -2);
  QColor topLeft = pressed ? kShadow : kLight, bottomRight = pressed ? kFace : kShadow;
  // Two rings, the second one pixel further in. The bottom and right lines come last and so own
  // the corner pixels they share with the others.
  for (int k = 0; k < 2; ++k) {
    p.setPen(topLeft);
    p.drawLine(in.left() + k, in.top() + k, in.right() - k, in.top() + k);
    p.drawLine(in.left() + k, in.top() + k, in.left() + k, in.bottom() - k);
    p.setPen(bottomRight);
    p.drawLine(in.left() + k, in.bottom() - k, in.right() - k, in.bottom() - k);
    p.drawLine(in.right() - k, in.top() + k, in.right() - k, in.bottom() - k);
  }
}

// A word in the space right of the picture, made smaller until it fits.
void DrawWord(QPainter& p, QRectF box, const QString& word, QColor color = kDark) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // Takes the first size from 11 down to 6 at which the word fits; a word too wide even at 6 is
  // drawn at 6. Width and box are both in grid units, before the painter's scale.
  for (int px = 11; px >= 6; --px) {
    font.setPixelSize(px);
    if (QFontMetricsF(font).horizontalAdvance(word) <= box.width()) break;
  }
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, word);
}

// The left arrow is the right one mirrored about x = 12, the middle of the space: 3 becomes 21,
// and 12 stays.
void Arrow(QPainter& p, bool right) {
  QPolygonF a;
  if (right)
    a << QPointF(3, 11) << QPointF(12, 11) << QPointF(12, 5) << QPointF(21, 15) << QPointF(12, 25)
      << QPointF(12, 19) << QPointF(3, 19);
  else
    a << QPointF(21, 11) << QPointF(12, 11) << QPointF(12, 5) << QPointF(3, 15) << QPointF(12, 25)
      << QPointF(12, 19) << QPointF(21, 19);
  p.setPen(QPen(kDark, 1));
  p.setBrush(kGreen);
  p.drawPolygon(a);
}

void Page(QPainter& p, QRectF r) {
  p.setPen(QPen(kDark, 1));
  p.setBrush(kLight);
  p.drawRect(r);
}

// Leaves its pen and brush set, as Page does, so a caller sets its own before drawing on. The
// flap's lines meet one unit below the middle: for a rectangle at (7, 8) of 16 x 12, at (15, 15).
void Envelope(QPainter& p, QRectF r, QColor paper) {
  p.setPen(QPen(kDark, 1));
  p.setBrush(paper);
  p.drawRect(r);
  p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 1));
  p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 1));
}

// The picture inside the 24 x 30 space at the left of a 64 x 30 button.
void DrawPicture(QPainter& p, int id) {
  // Draw's restore switches this off again, so the focus frame stays sharp. An id without a case
  // draws nothing.
  p.setRenderHint(QPainter::Antialiasing, true);
  switch (id) {
    case 501:
      Arrow(p, true);
      break;
    case 502:
      Arrow(p, false);
      break;
    case 503: {  // a speech bubble holding quote marks
      QPainterPath bubble;
      bubble.addRoundedRect(QRectF(3, 6, 19, 14), 4, 4);
      bubble.moveTo(7, 19.5);
      bubble.lineTo(5, 25);
      bubble.lineTo(12, 19.5);
      p.setPen(QPen(kDark, 1));
      p.setBrush(kLight);
      // The tail starts at y = 19.5, inside the bubble that ends at 20, so simplified() joins the
      // two into one outline with no line across the joint.
      p.drawPath(bubble.simplified());
      p.setPen(QPen(kNavy, 2));
      p.drawLine(QPointF(8, 10), QPointF(11, 13));
      p.drawLine(QPointF(11, 13), QPointF(8, 16));
      p.drawLine(QPointF(13, 10), QPointF(16, 13));
      p.drawLine(QPointF(16, 13), QPointF(13, 16));
      break;
    }
    case 504: {  // a page and an eraser
      Page(p, QRectF(4, 5, 14, 19));
      p.setPen(QPen(kShadow, 1));
      for (int y = 9; y <= 13; y += 4) p.drawLine(7, y, 15, y);
      QPolygonF eraser;
      eraser << QPointF(10, 22) << QPointF(18, 14) << QPointF(23, 19) << QPointF(15, 27);
      p.setPen(QPen(kDark, 1));
      p.setBrush(ToQColor(kInk.pink));
      p.drawPolygon(eraser);
      break;
    }
    case 505:  // an envelope on its way
      Envelope(p, QRectF(7, 8, 16, 12), kLight);
      p.setPen(QPen(kNavy, 1.5));
      p.drawLine(QPointF(1, 11), QPointF(5, 11));
      p.drawLine(QPointF(2, 15), QPointF(5, 15));
      p.drawLine(QPointF(1, 19), QPointF(5, 19));
      break;
    case 512: {  // a database drum
      p.setPen(QPen(kDark, 1));
      p.setBrush(ToQColor(kInk.amber));
      // The order builds the drum: body, lower ellipse, a strip without outline that hides that
      // ellipse's upper arc, the sides, and the lid last. Here the lower ellipse spans y 19 to 24
      // and the strip 18 to 21.
      QRectF body(4, 8, 17, 16);
      p.drawRect(QRectF(body.left(), body.top() + 2, body.width(), body.height() - 4));
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(body.left() + 0.5, body.top() + 2, body.width() - 1, body.height() - 4));
      p.setPen(QPen(kDark, 1));
      p.drawEllipse(QRectF(body.left(), body.bottom() - 5, body.width(), 5));
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(body.left() + 0.5, body.bottom() - 6, body.width() - 1, 3));
      p.setPen(QPen(kDark, 1));
      p.drawLine(QPointF(body.left(), body.top() + 2), QPointF(body.left(), body.bottom() - 2.5));
      p.drawLine(QPointF(body.right(), body.top() + 2), QPointF(body.right(), body.bottom() - 2.5));
      p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 5));
      break;
    }
    case 506: {  // a waste bin
      p.setPen(QPen(kDark, 1));
      p.setBrush(kShadow);
      QPolygonF bin;
      bin << QPointF(5, 9) << QPointF(20, 9) << QPointF(18, 26) << QPointF(7, 26);
      p.drawPolygon(bin);
      p.drawRect(QRectF(4, 6, 17, 3));
      p.drawRect(QRectF(10, 4, 5, 2));
      p.setPen(QPen(kFace, 1));
      for (qreal x : {9.5, 12.5, 15.5}) p.drawLine(QPointF(x, 11), QPointF(x, 24));
      break;
    }
    case 509: {  // a tag on its string
      QPolygonF tag;
      tag << QPointF(9, 7) << QPointF(22, 7) << QPointF(22, 23) << QPointF(9, 23) << QPointF(4, 15);
      p.setPen(QPen(kDark, 1));
      p.setBrush(ToQColor(kInk.yellow));
      p.drawPolygon(tag);
      // The hole has the button's face colour, so the tag looks punched through, and the string
      // starts at its middle, (9, 15).
      p.setBrush(kFace);
      p.drawEllipse(QRectF(7.5, 13.5, 3, 3));
      p.setPen(QPen(kRed, 1.5));
      p.drawLine(QPointF(9, 15), QPointF(2, 4));
      p.setPen(QPen(kNavy, 1));
      p.drawLine(QPointF(13, 12), QPointF(20, 12));
      p.drawLine(QPointF(13, 16), QPointF(20, 16));
      p.drawLine(QPointF(13, 20), QPointF(18, 20));
      break;
    }
    case 513:  // a magnifying glass
      p.setPen(QPen(ToQColor(kInk.brown), 4, Qt::SolidLine, Qt::RoundCap));
      // The handle comes before the lens, so the rim lies over its end.
      p.drawLine(QPointF(15, 18), QPointF(21, 25));
      p.setPen(QPen(kDark, 2));
      p.setBrush(ToQColor(kInk.sky));
      p.drawEllipse(QRectF(3, 5, 13, 13));
      break;
    case 510: {  // a list with ticks
      Page(p, QRectF(4, 4, 17, 22));
      for (int k = 0; k < 4; ++k) {
        qreal y = 9 + 4.5 * k;
        p.setPen(QPen(kGreen, 1.5));
        p.drawLine(QPointF(6, y), QPointF(7.5, y + 1.5));
        p.drawLine(QPointF(7.5, y + 1.5), QPointF(10, y - 1.5));
        p.setPen(QPen(kShadow, 1));
        p.drawLine(QPointF(12, y), QPointF(19, y));
      }
      break;
    }
    case 508: {  // letters and a tick
      QFont font(QStringLiteral("DejaVu Serif"));
      font.setPixelSize(10);
      font.setBold(true);
      p.setFont(font);
      p.setPen(kNavy);
      p.drawText(QRectF(0, 3, 24, 12), Qt::AlignCenter, QStringLiteral("abc"));
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPolygonF tick;
      tick << QPointF(5, 19) << QPointF(10, 25) << QPointF(21, 14);
      p.drawPolyline(tick);
      break;
    }
    case 507: {  // a telephone handset
      QPainterPath handset;
      handset.moveTo(5, 9);
      handset.cubicTo(9, 4, 15, 4, 20, 9);
      handset.lineTo(18, 13);
      handset.lineTo(15, 11);
      handset.cubicTo(13, 10, 12, 10, 10, 11);
      handset.lineTo(7, 13);
      handset.closeSubpath();
      p.setPen(QPen(kDark, 1));
      p.setBrush(kDark);
      p.drawPath(handset);
      p.setBrush(kRed);
      QPolygonF base;
      base << QPointF(8, 14) << QPointF(17, 14) << QPointF(21, 25) << QPointF(4, 25);
      p.drawPolygon(base);
      p.setBrush(kLight);
      p.drawEllipse(QRectF(10, 17, 5, 5));
      break;
    }
    case 511: {  // an open door and the way out
      p.setPen(QPen(kDark, 1));
      p.setBrush(ToQColor(kInk.charcoal));
      p.drawRect(QRectF(4, 4, 12, 22));
      QPolygonF door;
      // The door's free edge sits 3 units lower than the edge at the frame, which makes it look
      // swung open over the dark doorway.
      door << QPointF(4, 4) << QPointF(10, 7) << QPointF(10, 29) << QPointF(4, 26);
      p.setBrush(ToQColor(kInk.wood));
      p.drawPolygon(door);
      p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(13, 15), QPointF(22, 15));
      p.drawLine(QPointF(19, 12), QPointF(22, 15));
      p.drawLine(QPointF(19, 18), QPointF(22, 15));
      break;
    }
    default:
      break;
  }
}

// The one list of known buttons: an id missing here has no word, no accessible name and, by
// HasButtonPicture, no picture. A new picture button needs a case here and one in DrawPicture; 580
// to 582 have a word alone.
QString WordOf(int id) {
  switch (id) {
    case 501:
      return QStringLiteral("Next");
    case 502:
      return QStringLiteral("Last");
    case 503:
      return QStringLiteral("Quote");
    case 504:
      return QStringLiteral("Clear");
    case 505:
      return QStringLiteral("Send");
    case 512:
      return QStringLiteral("DB");
    case 506:
      return QStringLiteral("Trash");
    case 509:
      return QStringLiteral("Steal");
    case 513:
      return QStringLiteral("Find");
    case 510:
      return QStringLiteral("Results");
    case 508:
      return QStringLiteral("Spell");
    case 507:
      return QStringLiteral("Phone");
    case 511:
      return QStringLiteral("Exit");
    case 580:
      return QStringLiteral("P");
    case 581:
      return QStringLiteral("A");
    case 582:
      return QStringLiteral("O");
    default:
      return {};
  }
}

QPixmap Draw(int resourceId, QSize size) {
  // The resource id carries the face in its thousands: 1501 is button 501 with the Face whose
  // value is 1.
  int id = resourceId % 1000;
  auto face = static_cast<Face>(resourceId / 1000);
  bool pressed = face == Face::Pressed;
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  QRect r(QPoint(0, 0), size);
  DrawFrame(p, r, pressed);
  QString word = WordOf(id);
  p.save();
  // Done before the scaling, so the shift is one real pixel whatever the button's size.
  if (pressed) p.translate(1, 1);
  bool small = id >= 580 && id <= 582;
  if (small) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A button 24 pixels high gets 16-pixel letters; from 16 down the size stays at 8.
    font.setPixelSize(std::max(8, size.height() - 8));
    p.setFont(font);
    p.setPen(kNavy);
    p.drawText(QRectF(r.adjusted(1, 1, -2, -2)), Qt::AlignCenter, word);
  } else {
    // Drawn on the 64 x 30 grid of the button bar, scaled to the button's real size.
    p.scale(size.width() / 64.0, size.height() / 30.0);
    p.save();
    // Pictures are drawn on 24 x 30 and set inside the bevel.
    p.translate(4, 2);
    // 24 x 30 becomes 21.6 x 27, so from (4, 2) the picture ends at (25.6, 29), just short of the
    // word's box at 26.
    p.scale(0.9, 0.9);
    DrawPicture(p, id);
    p.restore();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DrawWord(p, QRectF(26, 3, 35, 24), word, id == 512 ? kNavy : kDark);
  }
  // Back to real pixels, so the dotted frame sits 3 pixels in from each side at any size.
  p.restore();
  if (face == Face::Focused) {
    p.setPen(QPen(kDark, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
  return pixmap;
}

}  // namespace

bool HasButtonPicture(int buttonId) {
  return !WordOf(buttonId).isEmpty();
}

// Later requests for the same id and size get the stored pixmap, whose copy shares its pixels.
// Entries stay until the program ends, and the map has no lock, so calls belong on the GUI thread,
// as QPixmap does. An empty size must stop here, since a painter cannot open on an empty pixmap.
QPixmap ButtonPicture(int resourceId, QSize size) {
  if (size.isEmpty()) return {};
  static std::map<std::tuple<int, int, int>, QPixmap> cache;
  auto key = std::make_tuple(resourceId, size.width(), size.height());
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, Draw(resourceId, size)).first;
  return it->second;
}

PictureButton::PictureButton(int id, QWidget* parent) : QPushButton(parent), id_(id) {
  // The word is painted and is not the button's text, so a screen reader learns it from here.
  setAccessibleName(WordOf(id));
}

void PictureButton::paintEvent(QPaintEvent*) {
  // Down wins over focus, so a held button shows no dotted frame.
  Face face = isDown() ? Face::Pressed : hasFocus() ? Face::Focused : Face::Up;
  QPainter p(this);
  if (!isEnabled()) p.setOpacity(0.45);
  p.drawPixmap(0, 0, ButtonPicture(PictureId(id_, face), size()));
}

// Drawn on a 32 x 32 grid: 16 gives a scale of 0.5, 64 one of 2. The transparent fill is needed,
// as parts of the pixmap are left unpainted. The envelope goes first so that the bird overlaps its
// upper edge.
QPixmap ProgramPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 32.0, size / 32.0);
  Envelope(p, QRectF(1.5, 9.5, 29, 20), ToQColor(kInk.paper));
  // A wren: round brown body, cocked tail, short beak.
  p.setPen(QPen(ToQColor(kInk.bark), 1));
  p.setBrush(ToQColor(kInk.leather));
  p.drawEllipse(QRectF(9, 3, 13, 10));
  QPolygonF tail;
  tail << QPointF(10, 7) << QPointF(5, 0.5) << QPointF(8, 0.5) << QPointF(13, 5);
  p.drawPolygon(tail);
  p.drawEllipse(QRectF(18, 1.5, 7, 6));
  QPolygonF beak;
  beak << QPointF(24.5, 3.5) << QPointF(29, 4.5) << QPointF(24.5, 5.5);
  p.setBrush(ToQColor(kInk.gold));
  p.drawPolygon(beak);
  p.setBrush(kDark);
  p.drawEllipse(QRectF(21.5, 3, 1.6, 1.6));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn anew, so none is a scaled copy of another.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(ProgramPicture(size));
  return icon;
}

}  // namespace wm::qt
