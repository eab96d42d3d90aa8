// The Qt tests' script fails a test on anything it was not told of, and gives that the
// safest answer, so that a test never waits for a user and never agrees by accident.
#include <gtest/gtest-spi.h>

#include "packets/packet_dialogs.h"
#include "qt_window_fixture.h"

namespace wm::testing {
namespace {

using ScriptTest = QtWindowTest;

// Tests the fixture itself by calling the host's message box, dialog, file and input functions
// directly, without StartUp. The calls reach the fixture's hooks, which compare them with the
// queued steps. EXPECT_NONFATAL_FAILURE catches the failure a hook raises, and fails the test
// unless there is exactly one and it contains the given text.
TEST_F(ScriptTest, UnexpectedBoxFailsWithItsTextAndGetsTheSafestAnswer) {
  struct Case {
    const char* name;
    ui::Buttons buttons;
    ui::Answer safest;
  } const cases[] = {
      {"ok", ui::Buttons::Ok, ui::Answer::Ok},
      {"ok-cancel", ui::Buttons::OkCancel, ui::Answer::Cancel},
      {"yes-no", ui::Buttons::YesNo, ui::Answer::No},
  };
  for (const Case& c : cases) {
    // Yes is the safest answer in none of the cases, so a value left unchanged would show.
    ui::Answer answer = ui::Answer::Yes;
    EXPECT_NONFATAL_FAILURE(
        answer = host.MessageBox("Delete selected packet?", kCaption, c.buttons),
        "unexpected message box \"Delete selected packet?\"");
    EXPECT_EQ(answer, c.safest) << c.name;
  }
}

TEST_F(ScriptTest, BoxesAreAnsweredInTheirOrderAndOnlyWithTheirButtons) {
  ExpectBox("First?", ui::Answer::Yes);
  ExpectBox("Second?", ui::Answer::No);
  ExpectBox("Third?", ui::Answer::Cancel);  // no button of a Yes/No question
  EXPECT_EQ(host.MessageBox("First?", kCaption, ui::Buttons::YesNo), ui::Answer::Yes);
  // Asked while "Second?" is next, this fails and takes no step, so "Second?" and then "Third?"
  // can still be asked below.
  ui::Answer answer = ui::Answer::Yes;
  EXPECT_NONFATAL_FAILURE(answer = host.MessageBox("Third?", kCaption, ui::Buttons::YesNo),
                          "expected message box \"Second?\", got message box \"Third?\"");
  EXPECT_EQ(answer, ui::Answer::No);
  EXPECT_EQ(host.MessageBox("Second?", kCaption, ui::Buttons::YesNo), ui::Answer::No);
  EXPECT_NONFATAL_FAILURE(answer = host.MessageBox("Third?", kCaption, ui::Buttons::YesNo),
                          "the answer is no button of the box \"Third?\"");
  EXPECT_EQ(answer, ui::Answer::No);
  // A box is listed before it is matched with the script, so "Third?" appears for both of its
  // calls.
  EXPECT_EQ(asked, (std::vector<std::string>{"First?", "Third?", "Second?", "Third?"}));
}

TEST_F(ScriptTest, UnexpectedDialogFailsAndIsCancelled) {
  auto run = [this] {
    InfoDialog info(window->Parts().packets);
    return host.RunDialog(info);
  };
  int result = 0;
  EXPECT_NONFATAL_FAILURE(result = run(), "unexpected dialog \"INFO\"");
  EXPECT_EQ(result, ui::kDialogCancel);

  // Named, but the user's action leaves it open.
  ExpectDialog("INFO", [](ui::Dialog&, QDialog&) {});
  EXPECT_NONFATAL_FAILURE(result = run(), "dialog INFO was left open");
  EXPECT_EQ(result, ui::kDialogCancel);

  // Press reports the absent button and cancels the dialog itself, so PlayDialog finds it ended
  // and adds no second failure.
  ExpectDialog("INFO", Press("Nonesuch"));
  EXPECT_NONFATAL_FAILURE(result = run(), "has no button \"Nonesuch\"");

  ExpectDialog("INFO", PressOk());
  EXPECT_EQ(run(), ui::kDialogOk);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"INFO", "INFO", "INFO", "INFO"}));
}

TEST_F(ScriptTest, FileDialogsAndInputAreScriptedToo) {
  ExpectFileOpen("File Open", "/tmp/MYBBS.QWK");
  EXPECT_EQ(host.FileOpenDialog("File Open", "/tmp", "*.?W?"), "/tmp/MYBBS.QWK");
  std::optional<std::string> got = "x";
  // The first call used up the only step, so the same call is now unexpected.
  EXPECT_NONFATAL_FAILURE(got = host.FileOpenDialog("File Open", "/tmp", "*.?W?"),
                          "unexpected file dialog \"File Open\"");
  EXPECT_EQ(got, std::nullopt);
  // Set again so that the nullopt below must come from the input dialog, which has no kind of step
  // and fails whenever it is asked.
  got = "x";
  EXPECT_NONFATAL_FAILURE(got = host.InputDialog("Search", "Find what?", ""),
                          "unexpected input dialog \"Search\"");
  EXPECT_EQ(got, std::nullopt);
}

TEST_F(ScriptTest, StepsLeftUnusedFailTheTest) {
  ExpectBox("Never asked?");
  // The check also empties the script, so the next one reports only "PACKET" and the one in
  // TearDown finds nothing.
  EXPECT_NONFATAL_FAILURE(CheckScriptDone(), "expected message box \"Never asked?\" never came");
  ExpectDialog("PACKET", PressOk());
  EXPECT_NONFATAL_FAILURE(CheckScriptDone(), "expected dialog \"PACKET\" never came");
}

}  // namespace
}  // namespace wm::testing
