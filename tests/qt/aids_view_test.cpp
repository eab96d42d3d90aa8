// What the user sees of the writer's helpers in the real windows: the character picker's
// grid in the DOS glyphs and its clicks, and the spell checker's suggestions.
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "compose/char_picker.h"
#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "qt_window_fixture.h"

namespace wm::testing {
namespace {

class AidsViewTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ExpectDialog("PARUSE", PressOk());  // the tutorial's load at start-up
    StartUp();
  }

  // The share of a character cell's pixels (8 x 12 from its corner) that are dark.
  static double Ink(const QImage& image, int x, int y, int w = 8, int h = 12) {
    int dark = 0;
    for (int i = x; i < x + w; ++i)
      for (int j = y; j < y + h; ++j)
        if (qGray(image.pixel(i, j)) < 128) ++dark;
    return static_cast<double>(dark) / (w * h);
  }
  static void Press(QDialog& shown, const QString& text) {
    for (QPushButton* b : shown.findChildren<QPushButton*>())
      if (b->text() == text) QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(AidsViewTest, ThePickersGridShowsTheDosGlyphsAndItsClicksMakeTheSample) {
  window->Shared().edit.SetText("");
  bool played = false;
  ExpectDialog("ASCII", [&](ui::Dialog& dialog, QDialog& shown) {
    played = true;
    QImage grid = shown.grab().toImage();
    ui::Rect block = picker::CellOf(219), corner = picker::CellOf(201), blank = picker::CellOf(32);
    EXPECT_GT(Ink(grid, block.x, block.y), 0.9) << "the full block fills its cell";
    EXPECT_EQ(Ink(grid, blank.x, blank.y), 0.0) << "a blank";
    // The double corner: its lines run right and down from the cell's middle, so its
    // upper left quarter is empty and its lower right has ink.
    EXPECT_EQ(Ink(grid, corner.x, corner.y, 3, 4), 0.0);
    EXPECT_GT(Ink(grid, corner.x + 2, corner.y + 4, 6, 8), 0.2);
    EXPECT_GT(Ink(grid, corner.x, corner.y), 0.1);
    for (int code : {201, 205, 187}) {
      ui::Rect c = picker::CellOf(code);
      QTest::mouseClick(&shown, Qt::LeftButton, {}, QPoint(c.x + 10, c.y + 10));
    }
    QApplication::processEvents();
    grid = shown.grab().toImage();
    EXPECT_GT(Ink(grid, picker::kSampleX + 8, picker::kSampleY), 0.1) << "the double line";
    Press(shown, QStringLiteral("OK"));
    EXPECT_TRUE(dialog.Ended());
  });
  window->Command(menu::kCharacterPicker);
  EXPECT_TRUE(played);
  EXPECT_EQ(window->Shared().edit.Text(), "\xC9\xCD\xBB");
}

TEST_F(AidsViewTest, TheSpellDialogShowsNineSuggestions) {
  WriteFile(dos::FileSystem::Join(window->Shared().settings.homeDir.view(), kDictionaryFile),
            "BEACH\r\nBEAD\r\nBEAK\r\nBEAM\r\nBEAN\r\nBEAR\r\nBEAST\r\nBEAT\r\nBEAU\r\n"
            "BEAUTY\r\n");
  window->Parts().compose.LoadDictionary();
  window->Parts().display.ShowEditBox();
  window->Shared().edit.SetText("beaxy");
  ExpectBox(std::string(kCheckQuestion), ui::Answer::Yes);
  bool played = false;
  ExpectDialog("SPELL", [&](ui::Dialog& dialog, QDialog& shown) {
    played = true;
    QListView* list = shown.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(16, 78, 134, 152));
    ASSERT_EQ(list->model()->rowCount(), 9);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("BEACH"));
    EXPECT_EQ(list->model()->index(8, 0).data().toString(), QStringLiteral("BEAU"));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_LE(list->visualRect(list->model()->index(8, 0)).bottom(), list->viewport()->height())
        << "all nine in view";
    // A click on a suggestion, then Use: it goes in place of the word.
    QRect row = list->visualRect(list->model()->index(5, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    Press(shown, QStringLiteral("Use"));
    Press(shown, QStringLiteral("OK"));
    EXPECT_TRUE(dialog.Ended());
  });
  window->ButtonClicked(ids::kSpellButton);
  EXPECT_TRUE(played);
  EXPECT_EQ(window->Shared().edit.Text(), "bear");
}

}  // namespace
}  // namespace wm::testing
