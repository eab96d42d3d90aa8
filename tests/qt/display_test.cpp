// What the user sees of a message in the real window: the header panel and the three colour
// views in pixels, the scrolling of a long message, the edit box opening at the top, and
// the Setup Colors grid.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include "qt_window_fixture.h"
#include "setup/colors_dialog.h"
#include "support/packet_builder.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

constexpr int kClientW = 712, kClientH = 474;  // the default window

class DisplayTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ExpectDialog("PARUSE", PressOk());  // the tutorial's load at start-up
    StartUp();
    host.MoveMainWindow({0, 0, kClientW + 8, kClientH + 46});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->Client()->size() == QSize(kClientW, kClientH); }));
  }

  // Loads a folder of these messages and shows message n of all messages.
  void ShowFolder(const std::vector<TestMessage>& messages, long n = 1) {
    WriteFile(home / "TEST.DB", MessageFile(messages));
    window->Parts().store.ResetLists();
    window->Shared().settings.SetKind(DatabaseKind::Folder);
    window->Shared().settings.databaseFile.set("TEST.DB");
    ExpectDialog("PARUSE", PressOk());
    window->Parts().store.LoadDatabase();
    Show(n);
  }
  void Show(long n) {
    window->Parts().store.GoTo(ViewMode::AllMessages, window->Parts().store.State().currentNumber);
    window->Parts().store.RestorePosition(n);
    window->Parts().store.ShowCurrentMessage();
    QApplication::processEvents();
  }

  QImage Grab() { return view->Client()->grab().toImage(); }

  // The share of the pixels of a rectangle that are this colour.
  static double Share(const QImage& image, QRect r, QColor c) {
    int hits = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (QColor(image.pixel(x, y)) == c) ++hits;
    return static_cast<double>(hits) / (r.width() * r.height());
  }
  // Cell c of row i of the plain or "@X" view (x from 3, y from 70 or 71).
  static QRect Cell(int x0, int y0, int c, int i) { return QRect(x0 + 8 * c, y0 + 12 * i, 8, 12); }

  static QColor Palette(int k) {
    ui::Color c = ColorScheme::Standard()[k];
    return QColor(c.r, c.g, c.b);
  }
};

TEST_F(DisplayTest, HeaderPanelShowsTheMessageInYellowOnNavy) {
  TestMessage m;
  m.to = "JOHN DOE";
  m.subject = "Pixels";
  ShowFolder({m});
  QImage image = Grab();
  EXPECT_EQ(QColor(image.pixel(200, 62)), QColor(0, 0, 128)) << "the panel";
  EXPECT_GT(Share(image, QRect(10, 21, 16, 12), Qt::white), 0.05) << "the label To";
  EXPECT_GT(Share(image, QRect(75, 21, 64, 12), Qt::yellow), 0.05) << "the value JOHN DOE";
  EXPECT_GT(Share(image, QRect(365, 49, 14 * 8, 12), Qt::yellow), 0.05) << "Public, Unread";
  EXPECT_EQ(Share(image, QRect(200, 21, 90, 12), Qt::yellow), 0.0) << "nothing between";
}

TEST_F(DisplayTest, EachColourViewPaintsItsColours) {
  TestMessage plain, at, ansi;
  plain.to = "JOHN DOE";
  plain.lines = {"\xDB\xDB\xDB\xDB", "JD> \xDB\xDB", "\xC9\xCD\xCD\xBB"};
  at.lines = {"@X1E\xDB\xDB@X4F  @X07\xDB"};
  ansi.lines = {"\x1b[1;32m\xDB\xDB\x1b[44m  \x1b[0m\xDB\x1b[K\x1b[31m\xDB"};
  ShowFolder({plain, at, ansi});

  // Plain: message white on black, the quote in dark cyan, frames joined across cells.
  QImage image = Grab();
  EXPECT_EQ(QColor(image.pixel(300, 300)), QColor(Qt::black)) << "the area's ground";
  for (int c = 0; c < 4; ++c) EXPECT_GT(Share(image, Cell(3, 70, c, 0), Qt::white), 0.9) << c;
  EXPECT_GT(Share(image, Cell(3, 70, 4, 1), Palette(3)), 0.9) << "the quote colour";
  EXPECT_GT(Share(image, Cell(3, 70, 0, 1), Palette(3)), 0.05) << "JD> in the quote colour";
  // The double line of the frame runs through both edges of its cell, so cells join.
  QRect line = Cell(3, 70, 1, 2);
  EXPECT_GT(Share(image, QRect(line.left(), line.top(), 1, 12), Qt::white), 0.1);
  EXPECT_GT(Share(image, QRect(line.right(), line.top(), 1, 12), Qt::white), 0.1);

  // "@X": yellow on dark blue, then blanks on dark red, then light grey on black.
  Show(2);
  image = Grab();
  EXPECT_GT(Share(image, Cell(3, 71, 0, 0), Qt::yellow), 0.9);
  EXPECT_GT(Share(image, Cell(3, 71, 2, 0), Palette(4)), 0.9) << "the background digit";
  EXPECT_GT(Share(image, Cell(3, 71, 3, 0), Palette(4)), 0.9);
  EXPECT_GT(Share(image, Cell(3, 71, 4, 0), Palette(7)), 0.9);

  // ANSI: bright green, blanks on blue, the reset's white, an erase of the rest of the row
  // (the line is drawn as a terminal draws it), then red.
  Show(3);
  image = Grab();
  EXPECT_GT(Share(image, Cell(6, 71, 0, 0), Palette(10)), 0.9);
  EXPECT_GT(Share(image, Cell(6, 71, 1, 0), Palette(10)), 0.9);
  EXPECT_GT(Share(image, Cell(6, 71, 2, 0), Palette(1)), 0.9);
  EXPECT_GT(Share(image, Cell(6, 71, 4, 0), Qt::white), 0.9);
  EXPECT_GT(Share(image, Cell(6, 71, 5, 0), Palette(4)), 0.9) << "ESC[31m is dark red";
  EXPECT_EQ(Share(image, Cell(6, 71, 6, 0), Palette(4)), 0.0) << "nothing of the codes drawn";
}

// Today's mail at the default window size: the end of a long paragraph on screen, a Ctrl-A red
// word in red without its code letters, a word after ESC[30C thirty columns on, and the edit
// box wrapping with the switch or scrolling sideways without it.
TEST_F(DisplayTest, TodaysMailAtTheDefaultSize) {
  std::string paragraph;  // 330 characters: 47 words of six letters, then "!!"
  for (int i = 1; i <= 47; ++i)
    paragraph += (i > 1 ? " word" : "word") + std::string(i < 10 ? "0" : "") + std::to_string(i);
  paragraph += "!!";
  TestMessage wide, red, forward;
  wide.lines = {paragraph};
  red.lines = {"\x01rCRIMSON\x01n is red"};
  forward.lines = {"\xDB\xDB\x1b[30C\xDB\xDB"};
  ShowFolder({wide, red, forward});
  ASSERT_EQ(CharsPerLine({kClientW, kClientH}), 80);
  QImage image = Grab();
  // Row 5 holds "word45 word46 word47!!": its last "!" in cell 21, nothing after it.
  EXPECT_GT(Share(image, Cell(3, 70, 21, 4), Qt::white), 0.05) << "the paragraph's end";
  EXPECT_EQ(Share(image, Cell(3, 70, 22, 4), Qt::white), 0.0);
  EXPECT_GT(Share(image, Cell(3, 70, 0, 3), Qt::white), 0.05) << "row 4 begins with word34";

  Show(2);
  image = Grab();
  for (int c = 0; c < 7; ++c)
    EXPECT_GT(Share(image, Cell(3, 71, c, 0), Palette(4)), 0.05) << "CRIMSON in red, cell " << c;
  EXPECT_EQ(Share(image, Cell(3, 71, 0, 0), Palette(7)), 0.0) << "no code letter before it";
  EXPECT_GT(Share(image, Cell(3, 71, 8, 0), Palette(7)), 0.05) << "then normal grey";
  EXPECT_EQ(Share(image, Cell(3, 71, 7, 0), Palette(4)), 0.0);

  Show(3);
  image = Grab();
  EXPECT_GT(Share(image, Cell(6, 71, 1, 0), Qt::white), 0.9);
  for (int c = 2; c < 32; ++c)
    EXPECT_EQ(Share(image, Cell(6, 71, c, 0), Qt::white), 0.0) << "cell " << c << " left empty";
  EXPECT_GT(Share(image, Cell(6, 71, 32, 0), Qt::white), 0.9) << "thirty columns on";

  // The edit box: wrapped with the switch, a line wider than the box scrolls sideways under
  // a scroll bar without it.
  Show(1);
  window->Command(259);
  QPlainTextEdit* edit = view->EditBox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  window->Command(menu::kWrapLines);
  QApplication::processEvents();
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->horizontalScrollBar()->isVisible(); }));
  EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);
  window->Command(menu::kWrapLines);
}

TEST_F(DisplayTest, ALongMessageScrollsToItsLastLine) {
  TestMessage longOne, next;
  longOne.lines.clear();
  for (int i = 1; i < 600; ++i) longOne.lines.push_back("Line " + std::to_string(i));
  longOne.lines.push_back("\xDB\xDB\xDB");  // line 600
  ShowFolder({longOne, next});
  const int rows = LinesThatFit({kClientW, kClientH});
  const int last = 600 - rows;
  QScrollBar* bar = view->MessageScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
  EXPECT_EQ(bar->maximum(), last);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->pageStep(), rows);
  EXPECT_EQ(bar->geometry().right(), kClientW - 64 - 1) << "at the area's right edge";
  EXPECT_EQ(bar->geometry().top(), 67);

  QTest::mouseClick(view->Client(), Qt::LeftButton, {}, QPoint(100, 200));
  QTest::keyClick(view->Client(), Qt::Key_PageDown);
  EXPECT_EQ(window->Parts().display.State().firstRow, rows);
  EXPECT_EQ(bar->value(), rows);
  QTest::keyClick(view->Client(), Qt::Key_End);
  EXPECT_EQ(window->Parts().display.State().firstRow, last);
  QApplication::processEvents();
  QImage image = Grab();
  EXPECT_GT(Share(image, Cell(3, 70, 0, rows - 1), Qt::white), 0.9) << "line 600 at the bottom";

  QTest::keyClick(view->Client(), Qt::Key_Home);
  EXPECT_EQ(window->Parts().display.State().firstRow, 0);
  QWheelEvent wheel(QPointF(100, 200), view->Client()->mapToGlobal(QPointF(100, 200)), QPoint(),
                    QPoint(0, -2 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->Client(), &wheel);
  EXPECT_EQ(window->Parts().display.State().firstRow, 6) << "two notches down, three lines each";
  bar->setValue(last);
  EXPECT_EQ(window->Parts().display.State().firstRow, last) << "the scroll bar moves the view";

  Show(2);
  EXPECT_EQ(window->Parts().display.State().firstRow, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); })) << "a short message fits";
}

TEST_F(DisplayTest, TheEditBoxOpensEveryMessageAtItsFirstLine) {
  TestMessage longOne, other;
  longOne.lines.clear();
  for (int i = 1; i <= 600; ++i) longOne.lines.push_back("Line " + std::to_string(i));
  other.lines = longOne.lines;
  ShowFolder({longOne, other});
  window->Command(259);
  QPlainTextEdit* edit = view->EditBox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
  for (long n : {2L, 1L}) {
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    Show(n);
    QApplication::processEvents();
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << n;
    EXPECT_EQ(edit->textCursor().position(), 0) << n;
    EXPECT_EQ(edit->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Line 1")) << n;
  }
}

TEST_F(DisplayTest, ColoursArePickedOnTheGridAndTheMessageRepaints) {
  TestMessage m;
  m.lines = {"\xDB\xDB\xDB\xDB"};
  ShowFolder({m});
  bool played = false;
  ExpectDialog("COLORS", [&](ui::Dialog& dialog, QDialog& shown) {
    played = true;
    QImage grid = shown.grab().toImage();
    auto centre = [](int k) { return QPoint(136 + 30 * (k % 8) + 8, 32 + 58 * (k / 8) + 12); };
    // Where the two strokes of a cross over swatch k meet.
    auto cross = [](int k) { return QPoint(134 + 30 * (k % 8) + 17, 12 + 58 * (k / 8) + 48); };
    EXPECT_EQ(QColor(grid.pixel(centre(12))), QColor(255, 0, 0)) << "swatch 12 is red";
    EXPECT_EQ(QColor(grid.pixel(centre(1))), QColor(0, 0, 128));
    // The cross on white (15), the message colour: black through the swatch's middle.
    EXPECT_EQ(QColor(grid.pixel(cross(15))), QColor(Qt::black));
    QTest::mouseClick(&shown, Qt::LeftButton, {}, centre(12));
    EXPECT_EQ(static_cast<ColorsDialog&>(dialog).Working()[ColorSection::Message], 12);
    grid = shown.grab().toImage();
    EXPECT_EQ(QColor(grid.pixel(cross(12))), QColor(Qt::black)) << "the cross moved to red";
    EXPECT_EQ(QColor(grid.pixel(cross(15))), QColor(Qt::white));
    for (QPushButton* b : shown.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(dialog.Ended());
  });
  window->Command(707);
  EXPECT_TRUE(played);
  EXPECT_EQ(window->Shared().settings.messageColor, 12);
  QApplication::processEvents();
  EXPECT_GT(Share(Grab(), Cell(3, 70, 0, 0), QColor(255, 0, 0)), 0.9) << "repainted in red";
}

}  // namespace
}  // namespace wm::testing
