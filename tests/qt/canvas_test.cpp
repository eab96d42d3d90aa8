// The Canvas on a QPainter: rectangles as the window system draws them, text one character
// to an 8 x 12 cell.
#include "platform/qt/qt_canvas.h"

#include "platform/qt/cp437.h"

#include <gtest/gtest.h>

#include <QImage>

#include "viewer/painters.h"

namespace wm::qt {
namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

int LitPixels(const QImage& image, QRect r) {
  int lit = 0;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (QColor(image.pixel(x, y)).lightness() > 128) ++lit;
  return lit;
}

TEST(QtCanvas, FillRectHasItsOutlineOnItsLastPixels) {
  QImage image = Blank(20, 20);
  {
    QPainter p(&image);
    QtCanvas canvas(p);
    canvas.FillRect({2, 3, 10, 6}, {255, 0, 0}, {0, 0, 255});
  }
  EXPECT_EQ(QColor(image.pixel(2, 3)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(11, 8)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(6, 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(12, 9)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(1, 2)), QColor(Qt::black));
}

TEST(QtCanvas, EachCharacterTakesItsOwnCell) {
  QImage image = Blank(6 * 8, 12 + 12);
  {
    QPainter p(&image);
    QtCanvas canvas(p);
    // Full blocks, two blanks, a full block, a NUL: on the cell grid whatever the font.
    canvas.Text(0, 0, std::string_view("\xDB\xDB  \xDB\0", 6), {255, 255, 255});
  }
  for (int cell : {0, 1, 4})
    EXPECT_GT(LitPixels(image, QRect(cell * 8, 0, 8, 12)), 8 * 12 * 3 / 4) << "cell " << cell;
  for (int cell : {2, 3, 5})
    EXPECT_EQ(LitPixels(image, QRect(cell * 8, 0, 8, 12)), 0) << "cell " << cell;
  EXPECT_EQ(LitPixels(image, QRect(0, 13, 48, 11)), 0) << "nothing below the 12-pixel line";
}

TEST(QtCanvas, TextOnBackgroundFillsItsCellsAndInvertFlips) {
  QImage image = Blank(40, 12);
  {
    QPainter p(&image);
    QtCanvas canvas(p);
    canvas.TextOnBackground(0, 0, "ab", {255, 255, 0}, {0, 0, 128});
    canvas.Invert({30, 0, 10, 12});
  }
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(image.pixel(15, 11)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(image.pixel(16, 0)), QColor(Qt::black)) << "two cells, no more";
  EXPECT_EQ(QColor(image.pixel(35, 5)), QColor(Qt::white));
}

TEST(QtCanvas, Utf8TextTakesACellACharacterAndBadBytesShowAsReplacements) {
  // "\u2588" (full block) is three bytes; 0xFF and a lone 0xC3 are no UTF-8: each shows as
  // the replacement character in a cell of its own, and nothing after them is lost.
  const std::string text = "\xE2\x96\x88\xFF \xC3\xE2\x96\x88";
  QImage image = Blank(8 * 8, 12);
  {
    QPainter p(&image);
    QtCanvas canvas(p);
    canvas.SetEncoding(ui::TextEncoding::Utf8);
    canvas.TextOnBackground(0, 0, text, {255, 255, 255}, {0, 0, 128});
  }
  EXPECT_EQ(FromUtf8Text(text), QStringLiteral("\u2588\uFFFD \uFFFD\u2588"));
  EXPECT_GT(LitPixels(image, QRect(0, 0, 8, 12)), 8 * 12 * 3 / 4) << "the block in cell 0";
  EXPECT_GT(LitPixels(image, QRect(32, 0, 8, 12)), 8 * 12 * 3 / 4) << "the block in cell 4";
  EXPECT_EQ(QColor(image.pixel(45, 5)), QColor(Qt::black)) << "five cells of background, no more";
  EXPECT_EQ(QColor(image.pixel(36 + 1, 0)), QColor(255, 255, 255));
}

// The painters count the cells of a UTF-8 line themselves (the column limit, the positions of
// the coloured runs): they must count as the canvas draws, broken bytes and all.
TEST(QtCanvas, Utf8CellsAsThePaintersCountThem) {
  for (std::string_view text :
       {"Caf\xC3\xA9", "\xF0\x9F\x98\x80!", "\x80\xBF", "ab\xE2\x95",
        "\xC3"
        "a",
        "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
        "\xFF\xC3\xA9\xBF", "\xE2\x95\xE2\x95\x90"}) {
    EXPECT_EQ(static_cast<std::size_t>(FromUtf8Text(text).toUcs4().size()), CellCount(text, true))
        << text;
  }
}

}  // namespace
}  // namespace wm::qt
