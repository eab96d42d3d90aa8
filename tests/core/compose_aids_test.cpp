// The writer's small aids: the character picker, the phone list and the Internet Address
// dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/char_picker.h"
#include "compose/internet_dialog.h"
#include "compose/phone_dialog.h"
#include "compose/phone_list.h"
#include "compose/picker_dialog.h"
#include "platform/headless/recording_canvas.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace pd = phone_dialog;

// The centre of a code's cell.
std::pair<int, int> CentreOf(int code) {
  // CellOf gives a corner and a size; half of each lands well inside the cell, clear of its edges.
  ui::Rect r = picker::CellOf(code);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// A left click: the first argument of MouseDown is true for the right button.
void Click(ui::Dialog& d, int code) {
  auto [x, y] = CentreOf(code);
  d.MouseDown(false, x, y);
}

TEST(PickerGrid, ClicksAtTheEdges) {
  // The grid starts at (16, 16) with cells of 20 by 20, 22 to a row and 12 rows. So code 255
  // stands in row 11, column 13 (11 * 22 + 13), and the last 8 of the 264 cells are empty. A point
  // just left of the grid, x = 15, needs a test of its own: (15 - 16) / 20 is 0 in integer
  // division, which would pass for the first column.
  struct Case {
    const char* name;
    int x, y;
    std::optional<int> code;
  } cases[] = {
      {"first-cell-corner", 16, 16, 0},
      {"left-of-the-grid", 15, 20, std::nullopt},
      {"above-the-grid", 20, 15, std::nullopt},
      {"last-column", 16 + 20 * 21 + 19, 16, 21},
      {"beyond-the-last-column", 16 + 20 * 22, 16, std::nullopt},
      {"second-row", 16, 36, 22},
      {"code-255", 16 + 20 * 13, 16 + 20 * 11, 255},
      {"empty-cell-after-255", 16 + 20 * 14, 16 + 20 * 11, std::nullopt},
      {"last-empty-cell", 16 + 20 * 21, 16 + 20 * 11, std::nullopt},
      {"below-the-grid", 16, 16 + 20 * 12, std::nullopt},
      {"far-left-negative", -30, 20, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(picker::CodeAt(c.x, c.y), c.code) << c.name;
  // CellOf and CodeAt must stay inverses of each other, or the picker would draw one character and
  // insert another.
  for (int code = 0; code < 256; ++code) {
    auto [x, y] = CentreOf(code);
    EXPECT_EQ(picker::CodeAt(x, y), code);
  }
}

// Runs each dialog through the main window's commands. A test queues the dialogs and messages it
// expects on the host first, since the command that opens a dialog returns only when the dialog is
// done.
class Aids : public WindowTest {
 protected:
  Aids() { W().Shared().settings.homeDir.set(Home()); }
  void TearDown() override {
    // A queued dialog or message that never came fails the test, so every ExpectMessage also
    // proves that the message was shown.
    EXPECT_TRUE(host.Unused().empty()) << host.Unused().front();
    WindowTest::TearDown();
  }
};

TEST_F(Aids, PickerInsertsABoxFrameAtTheCaretInPlaceOfTheSelection) {
  W().Shared().edit.SetText("ab--cd");
  // Marks the two dashes, which the three picked characters replace; the caret then stands after
  // them, at 2 + 3 = 5.
  W().Shared().edit.SetSelection(2, 4);
  host.ExpectDialog("ASCII", [](ui::Dialog& d) {
    for (int code : {201, 205, 187}) Click(d, code);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kCharacterPicker);
  // The literal is split because a hex escape takes all the hex digits that follow: "\xBBcd" would
  // be read as one character.
  EXPECT_EQ(W().Shared().edit.Text(),
            "ab\xC9\xCD\xBB"
            "cd");
  EXPECT_EQ(W().Shared().edit.SelectionEnd(), 5);
  ASSERT_EQ(host.sounds.size(), 1u);
  EXPECT_NE(host.sounds[0].find("homes.wav"), std::string::npos);
}

TEST_F(Aids, PickerSampleStopsAt19AndLineBreakingCodesAddNothing) {
  W().Shared().edit.SetText("");
  host.ExpectDialog("ASCII", [](ui::Dialog& d) {
    auto& p = static_cast<PickerDialog&>(d);
    // 0 would end a C string, 10 and 13 break a line in the edit box, and 227 (0xE3) is the line
    // end of QWK message text. None of them may get into the sample.
    for (int code : {0, 10, 13, 227}) Click(d, code);
    EXPECT_EQ(p.Sample(), "");
    auto [x, y] = std::pair{16 + 20 * 15, 16 + 20 * 11};  // empty cell
    d.MouseDown(false, x, y);
    d.MouseDown(true, 100, 100);  // the right button picks nothing
    EXPECT_EQ(p.Sample(), "");
    // The twentieth click, on 'T', finds the sample full: it adds nothing and brings the first of
    // the two limit messages.
    for (int i = 0; i < 20; ++i) Click(d, 'A' + i);
    EXPECT_EQ(p.Sample(), "ABCDEFGHIJKLMNOPQRS");
    d.MouseDown(false, 1, 1);  // full: the message comes wherever the click was
    d.Command(picker_dialog::kBackup);
    EXPECT_EQ(p.Sample(), "ABCDEFGHIJKLMNOPQR");
    // Clear empties the sample, so the Backup after it has nothing to take and brings "Nothing to
    // delete!". The sample is then just code 219, which is the "\xDB" found in the edit box at the
    // end.
    d.Command(picker_dialog::kClear);
    d.Command(picker_dialog::kBackup);
    Click(d, 219);
    d.Command(ui::kDialogCancel);  // Escape inserts as OK does
  });
  host.ExpectMessage("Limit is 19 characters.");
  host.ExpectMessage("Limit is 19 characters.");
  host.ExpectMessage("Nothing to delete!");
  W().Command(menu::kCharacterPicker);
  EXPECT_EQ(W().Shared().edit.Text(), "\xDB");
}

TEST_F(Aids, PickerDrawsEveryCodeInItsCellAndTheSample) {
  host.ExpectDialog("ASCII", [](ui::Dialog& d) {
    Click(d, 'W');
    headless::RecordingCanvas canvas;
    d.Paint(canvas);
    for (int code : {0, 1, 201, 219, 255}) {
      ui::Rect cell = picker::CellOf(code);
      const headless::DrawOp* op = canvas.TextAt(cell.x, cell.y);
      ASSERT_NE(op, nullptr) << code;
      // Built with a length, so that code 0 is compared as a string of one zero byte and not as an
      // empty one.
      EXPECT_EQ(op->text, std::string(1, static_cast<char>(code)));
    }
    // The 'W' also stands in its own grid cell, so the sample is looked for by its place, (80,
    // 290), and not by its text.
    const headless::DrawOp* sample = nullptr;
    for (const auto& op : canvas.ops)
      if (op.kind == headless::DrawOp::Text && op.x == 80 && op.y == 290) sample = &op;
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text, "W");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kCharacterPicker);
}

TEST_F(Aids, AMissingPhoneFileIsMadeWithTheDefaultLines) {
  // Text without a selection: the entry field then shows the list's selected entry and not the
  // words of the message.
  W().Shared().edit.SetText("nothing marked");
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    ui::ListControl& list = d.List(pd::kList);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_GE(list.Selection(), 0);
    // The default entry is looked for through the selection, so the test doesn't depend on which
    // of the two lines the list puts first.
    EXPECT_TRUE(list.Text(list.Selection()).starts_with(kDefaultPhoneEntry));
    EXPECT_EQ(d.Text(pd::kEntry).Text(), list.Text(list.Selection()));
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage(std::string(kPhoneFileMissing));
  W().Command(menu::kPhoneList);
  EXPECT_EQ(ReadFile(Home("wr.phn")), std::string(kDefaultPhoneLines[0]) + "\r\n" +
                                          std::string(kDefaultPhoneLines[1]) + "\r\n");
  EXPECT_EQ(kDefaultPhoneLines[0].size(), 37u);
  EXPECT_EQ(kDefaultPhoneLines[1].size(), 40u);
}

TEST_F(Aids, EmptyAndBinaryPhoneFilesOpen) {
  WriteFile(Home("wr.phn"), "");
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    EXPECT_EQ(d.List(pd::kList).Count(), 0);
    EXPECT_EQ(d.Text(pd::kEntry).Text(), "");
    // With no entry to paste, the edit box must stay empty and no message comes.
    d.Command(pd::kPaste);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPhoneList);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  // The length is given because the first byte is zero and would end the literal. The first line
  // is 3 bytes; the second is 2 + 400 = 402 bytes, of which the list keeps 255.
  std::string binary("\x00\x01\xff\r\n\x1a\x1a", 7);
  binary += std::string(400, '\xe3');
  WriteFile(Home("wr.phn"), binary);
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    ui::ListControl& list = d.List(pd::kList);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Text(0), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(list.Text(1).size(), 255u);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPhoneList);
}

TEST_F(Aids, PhoneAddEraseAndPasteRewriteTheFileInOrder) {
  // Out of order on purpose: the list sorts without regard to case, so "alpha" comes before "Zed's
  // board", and the file is rewritten in that order.
  WriteFile(Home("wr.phn"), "Zed's board 555-0150\r\nalpha 555-0101\r\n");
  W().Shared().edit.SetText("Dear Al,\r\n");
  // The caret goes to the end of the text, after the 8 characters and the line break, where both
  // pastes land.
  W().Shared().edit.SetSelection(10, 10);
  host.ExpectDialog("PHONE", [&](ui::Dialog& d) {
    ui::ListControl& list = d.List(pd::kList);
    EXPECT_EQ(list.Text(0), "alpha 555-0101");
    EXPECT_EQ(list.Selection(), 0) << "no default entry: the first";
    auto set = [&](const char* text) { d.Text(pd::kEntry).SetText(text); };
    set("");
    // The four messages queued below come from the empty add, the add of "ALPHA", the empty erase
    // and the erase of "nobody", in that order.
    d.Command(pd::kAdd);
    set("ALPHA");
    d.Command(pd::kAdd);  // the beginning of an entry
    set("mike");
    d.Command(pd::kAdd);
    set("Mike 555-0123");
    // Taken although "mike" is there already: an add is refused when the new text begins an entry,
    // not when an entry begins the new text.
    d.Command(pd::kAdd);
    EXPECT_EQ(list.Text(list.Selection()), "Mike 555-0123");
    set("mike");
    // An entry equal to the text goes before one that merely begins with it. The four entries
    // become three, and the selection returns to the first.
    d.Command(pd::kErase);  // deletes "mike", not "Mike 555-0123"
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Text(list.Selection()), "alpha 555-0101");
    set("");
    d.Command(pd::kErase);
    set("nobody");
    d.Command(pd::kErase);
    set("ze");
    // No entry equals "ze", so the beginning decides, whatever its case: "Zed's board 555-0150"
    // goes and two entries are left.
    d.Command(pd::kErase);  // the first that begins with it
    list.Select(1);
    // The test tells the dialog of the new selection itself, as a user's click would; this is what
    // fills the entry field.
    d.ListSelected(pd::kList);
    EXPECT_EQ(d.Text(pd::kEntry).Text(), "Mike 555-0123");
    d.Command(pd::kPaste);
    d.Command(pd::kPaste);  // it stays open
    d.Command(pd::kDial);
    d.Command(pd::kHelp);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Nothing to add!");
  host.ExpectMessage("That entry already exists!");
  host.ExpectMessage("Nothing to erase!");
  host.ExpectMessage("That string hasn't been ADDed yet!");
  W().Command(menu::kPhoneList);
  EXPECT_EQ(ReadFile(Home("wr.phn")), "alpha 555-0101\r\nMike 555-0123\r\n");
  EXPECT_EQ(W().Shared().edit.Text(), "Dear Al,\r\nMike 555-0123Mike 555-0123");
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0].back(), "Later versions will have the dial feature working. :|");
  EXPECT_EQ(ListDir(Home()), std::vector<std::string>{"wr.phn"}) << "no temporary file left";
}

// Marked text goes into the entry field, its first 250 characters, its line breaks as
// blanks; the entry added from it is one line of the file.
TEST_F(Aids, MarkedTextSpanningLinesIsOneEntry) {
  WriteFile(Home("wr.phn"), "");
  // Each of the first two lines takes 10 characters with its break, so the first 250 hold 230 of
  // the x's. Each two-character break becomes one blank, which leaves 248.
  std::string marked = "Call Joe\r\n555-0142\r\n" + std::string(300, 'x');
  W().Shared().edit.SetText(marked);
  W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    const std::string& entry = d.Text(pd::kEntry).Text();
    EXPECT_EQ(entry.substr(0, 19), "Call Joe 555-0142 x");
    EXPECT_EQ(entry.size(), 248u);  // 250 characters, two line breaks shorter
    d.Command(pd::kAdd);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPhoneList);
  std::string file = ReadFile(Home("wr.phn"));
  // The first line feed is also the last character of the file, so the entry took exactly one
  // line.
  EXPECT_EQ(file.find('\n'), file.size() - 1);
}

TEST_F(Aids, ThePhoneListSurvivesARestart) {
  WriteFile(Home("wr.phn"), "");
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    d.Text(pd::kEntry).SetText("Board 555-0177");
    d.Command(pd::kAdd);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPhoneList);
  // A new window has nothing of the old one's list in memory, so the entry can come only from
  // wr.phn. Its settings are new too, so the home directory must be set again before the list is
  // opened.
  window = std::make_unique<MainWindow>(host, Home());
  W().Shared().settings.homeDir.set(Home());
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    ASSERT_EQ(d.List(pd::kList).Count(), 1);
    EXPECT_EQ(d.List(pd::kList).Text(0), "Board 555-0177");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPhoneList);
}

TEST_F(Aids, InternetDialogGivesItsFieldsOnOkAndOpensEmpty) {
  host.ExpectDialog("INTERNET", [](ui::Dialog& d) {
    for (int row = 0; row < kInternetRows; ++row) {
      EXPECT_FALSE(d.Button(internet_dialog::CheckBox(row)).Checked());
      EXPECT_EQ(d.Text(internet_dialog::Field(row)).Text(), "");
    }
    EXPECT_EQ(d.Button(internet_dialog::CheckBox(2)).Text(), "Newsgroups:");
    d.Button(internet_dialog::CheckBox(0)).SetChecked(true);
    d.Text(internet_dialog::Field(0)).SetText("someone@example.org");
    d.Text(internet_dialog::Field(7)).SetText("world");
    d.Command(internet_dialog::kHelp);
    d.Command(ui::kDialogOk);
  });
  // Called directly, not through the menu, because the test needs the address it returns.
  std::optional<InternetAddress> a = W().Parts().compose.RunInternetDialog();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->fields[0].use);
  EXPECT_EQ(a->fields[0].text, "someone@example.org");
  // A box left off doesn't lose its text: the field comes back with both, and the caller decides
  // by the box.
  EXPECT_FALSE(a->fields[7].use);
  EXPECT_EQ(a->fields[7].text, "world");
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0][3], "Wrenmail will remember these fields.");
  // Opened again, from the menu: empty again; Cancel gives nothing.
  host.ExpectDialog("INTERNET", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(internet_dialog::Field(0)).Text(), "");
    EXPECT_FALSE(d.Button(internet_dialog::CheckBox(0)).Checked());
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kInternet);
  host.ExpectDialog("INTERNET", headless::PressCancel());
  // Cancel gives an empty optional, which differs from an address with all its fields empty.
  EXPECT_FALSE(W().Parts().compose.RunInternetDialog());
}

}  // namespace
}  // namespace wm::testing
