// A list or combo box shows the entry its ListControl has selected, whatever the program
// does to the rows around it, and only the user's own choice moves the list's selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>
#include <functional>

#include "platform/qt/control_views.h"

namespace wm::qt {
namespace {

// The user has chosen "c" in the sorted list b, c, d; then the program changes the rows.
struct Case {
  const char* name;
  // Runs on the model alone, after the user's choice, as the program would do it.
  std::function<void(ui::ListControl&)> change;
  int selection;  // where "c" stands afterwards; -1 when it is gone
};

// The rows start as b 0, c 1, d 2. Adding "a" moves c to 2, deleting row 0 moves it to 0, and the
// path sorts above because "/" comes before the letters.
const Case kCases[] = {
    {"insert-above", [](ui::ListControl& l) { l.Add("a"); }, 2},
    {"insert-path-above", [](ui::ListControl& l) { l.Add("/home/me/MYBBS.QWK"); }, 2},
    {"insert-below", [](ui::ListControl& l) { l.Add("e"); }, 1},
    {"delete-above", [](ui::ListControl& l) { l.Delete(0); }, 0},
    {"delete-below", [](ui::ListControl& l) { l.Delete(2); }, 1},
    {"delete-chosen", [](ui::ListControl& l) { l.Delete(1); }, -1},
    {"batch-above",
     [](ui::ListControl& l) {
       // Two rows arrive in one batch, so c goes from 1 to 3.
       l.BeginUpdate();
       l.Add("a");
       l.Add("aa");
       l.EndUpdate();
     },
     3},
};

// Nothing here may throw into Qt.
CoreGuard guard([](const std::string& text) { ADD_FAILURE() << text; }, {});

// Adds the rows out of order to rely on the list's sorting, then selects b, so that choosing c is
// a real change.
void Fill(ui::ListControl& list) {
  for (const char* text : {"d", "b", "c"}) list.Add(text);
  list.Select(0);
}

TEST(ListViews, ListBoxKeepsTheUsersEntryWhenRowsComeAndGo) {
  for (const Case& c : kCases) {
    ui::ListControl list(101);
    QListView view;
    view.resize(200, 120);
    int chosen = 0;
    // Bound while the list is still empty, so the rows of Fill reach the view through the binding
    // too.
    BindListView(view, list, guard, [&] { ++chosen; }, {});
    Fill(list);
    view.show();
    QRect row = view.visualRect(view.model()->index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(list.Selection(), 1) << c.name;
    // Exactly one: the Select(0) in Fill came from the program and was not counted.
    ASSERT_EQ(chosen, 1) << c.name;

    c.change(list);
    EXPECT_EQ(list.Selection(), c.selection) << c.name;
    QModelIndexList selected = view.selectionModel()->selectedRows();
    // With c deleted nothing may be selected, and there is no row whose text could be compared.
    if (c.selection < 0) {
      EXPECT_TRUE(selected.isEmpty()) << c.name;
    } else {
      EXPECT_EQ(list.Text(c.selection), "c") << c.name;
      ASSERT_EQ(selected.size(), 1) << c.name;
      EXPECT_EQ(selected.front().row(), c.selection) << c.name;
      // The current index is checked apart from the selection, since Qt keeps the two separately
      // and arrow keys move from the current one.
      EXPECT_EQ(view.currentIndex().row(), c.selection) << c.name;
    }
    EXPECT_EQ(chosen, 1) << c.name << ": the program's change is no choice";
  }
}

TEST(ListViews, ComboBoxKeepsTheUsersEntryWhenRowsComeAndGo) {
  for (const Case& c : kCases) {
    ui::ListControl list(539);
    QComboBox combo;
    int chosen = 0;
    BindCombo(combo, list, guard, [&] { ++chosen; });
    Fill(list);
    combo.show();
    combo.setFocus();
    // Down on a closed combo box steps from b to c without opening its list.
    QTest::keyClick(&combo, Qt::Key_Down);
    ASSERT_EQ(list.Selection(), 1) << c.name;
    ASSERT_EQ(chosen, 1) << c.name;

    c.change(list);
    EXPECT_EQ(list.Selection(), c.selection) << c.name;
    // This holds for the deleted entry as well, because Qt also uses -1 for no current entry.
    EXPECT_EQ(combo.currentIndex(), c.selection) << c.name;
    if (c.selection >= 0) {
      EXPECT_EQ(combo.currentText(), QStringLiteral("c")) << c.name;
    }
    EXPECT_EQ(chosen, 1) << c.name << ": the program's change is no choice";
  }
}

TEST(ListViews, TheUserCannotLeaveAListBoxWithoutItsEntry) {
  ui::ListControl list(101);
  QListView view;
  view.resize(200, 120);
  BindListView(view, list, guard, {}, {});
  Fill(list);
  view.show();
  QRect row = view.visualRect(view.model()->index(1, 0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_EQ(list.Selection(), 1);
  // In Qt a Ctrl+click on a selected row normally deselects it. Here the row must stay selected in
  // the list and in the view alike.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
  EXPECT_EQ(list.Selection(), 1);
  QModelIndexList selected = view.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1) << "what is shown is what OK takes";
  EXPECT_EQ(selected.front().row(), 1);
}

}  // namespace
}  // namespace wm::qt
