// The packet manager on the real Qt views: the packet OK opens is the one the user sees
// chosen, however the sorted list grows or shrinks around it.
#include <QListView>
#include <QTest>

#include "qt_window_fixture.h"

namespace wm::testing {
namespace {

class PacketManagerTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ExpectDialog("PARUSE", PressOk());  // the INBOX loads
    StartUp();
    for (const char* name : {"BBB.QWK", "CCC.QWK"})
      WriteFile(home / ("QWK/" + std::string(name)), "packet");
  }

  // Runs the packet manager; the packet it hands on.
  std::string ChosenPacket() {
    std::optional<wm::ChosenPacket> chosen = window->Parts().packets.RunPacketManager();
    return chosen ? chosen->name : std::string();
  }

  // The packet list (the template's own list box stays hidden).
  static QListView* PacketList(QDialog& w) {
    for (QListView* list : w.findChildren<QListView*>())
      if (list->isVisible()) return list;
    return nullptr;
  }

  // The row of the packet list whose entry begins with text; -1 when there is none.
  static int RowOf(QListView& list, const char* text) {
    for (int row = 0; row < list.model()->rowCount(); ++row)
      if (list.model()->index(row, 0).data().toString().startsWith(QString::fromLatin1(text)))
        return row;
    return -1;
  }

  static void Click(QListView& list, int row) {
    QRect rect = list.visualRect(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
  }

  static QString Shown(QListView& list) { return list.currentIndex().data().toString(); }
};

TEST_F(PacketManagerTest, APacketBrowsedAboveTheChoiceLeavesTheChoiceToOk) {
  std::string elsewhere = runtime / "AAA.QWK";
  ExpectDialog("PACKET", [&](ui::Dialog& dialog, QDialog& w) {
    QListView* list = PacketList(w);
    ASSERT_NE(list, nullptr);
    int ccc = RowOf(*list, "CCC.QWK");
    ASSERT_EQ(ccc, 1);
    Click(*list, ccc);
    ExpectFileOpen("File Open", elsewhere);
    Press("Browse")(dialog, w);
    // The browsed path sorts first, above both packets.
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QString::fromStdString(elsewhere));
    EXPECT_TRUE(Shown(*list).startsWith(QStringLiteral("CCC.QWK : ")))
        << Shown(*list).toStdString();
    PressOk()(dialog, w);
  });
  EXPECT_EQ(ChosenPacket(), "CCC.QWK");
}

TEST_F(PacketManagerTest, ThePacketBrowsedIsOpenedWhenChosen) {
  std::string elsewhere = runtime / "AAA.QWK";
  ExpectDialog("PACKET", [&](ui::Dialog& dialog, QDialog& w) {
    QListView* list = PacketList(w);
    ASSERT_NE(list, nullptr);
    ExpectFileOpen("File Open", elsewhere);
    Press("Browse")(dialog, w);
    Click(*list, RowOf(*list, elsewhere.c_str()));
    PressOk()(dialog, w);
  });
  EXPECT_EQ(ChosenPacket(), elsewhere);
}

TEST_F(PacketManagerTest, AfterADeleteOkOpensTheEntryShownChosen) {
  ExpectDialog("PACKET", [&](ui::Dialog& dialog, QDialog& w) {
    QListView* list = PacketList(w);
    ASSERT_NE(list, nullptr);
    Click(*list, RowOf(*list, "BBB.QWK"));
    ExpectBox("Delete selected packet?", ui::Answer::Yes);
    Press("Delete")(dialog, w);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(Shown(*list).startsWith(QStringLiteral("CCC.QWK : ")))
        << Shown(*list).toStdString();
    PressOk()(dialog, w);
  });
  EXPECT_EQ(ChosenPacket(), "CCC.QWK");
  EXPECT_FALSE(FileExists(home / "QWK/BBB.QWK"));
}

}  // namespace
}  // namespace wm::testing
