// The Run menu, User Editor, the help dialog, Help Index, Write Help and the About box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/help_dialogs.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// These tests run with known commands for the terminal and the editor, so the expected command
// lines do not depend on the defaults. The data directory is set because the help button looks for
// the manual there.
class RunMenu : public StoreTest {
 protected:
  RunMenu() {
    W().Shared().programPaths.dataDir = Home("share");
    W().Shared().settings.pathTable.terminal.set("TELIX");
    W().Shared().settings.pathTable.editor.set("NOTEPAD useredit.txt");
  }
};

TEST_F(RunMenu, EachItemStartsItsCommandLineOrSaysItFailed) {
  struct Case {
    int command;
    const char* commandLine;
    const char* failure;
  } cases[] = {
      {menu::kCalendar, "calendar.exe", "Calendar failed"},
      {menu::kFileManager, "winfile.exe", "File Manager failed"},
      {menu::kProgramManager, "progman.exe", "Program Manager failed"},
      {menu::kNotepad, "notepad.exe", "Notepad failed"},
      {menu::kCalculator, "calc.exe", "Calculator failed"},
      {menu::kTaskManager, "taskman.exe", "Task Manager failed"},
      {menu::kControlPanel, "control.exe", "Control Panel failed"},
      {menu::kUserTelecom, "TELIX", "User telecom failed"},
      {menu::kWriteHelp, "write wr.wri", "Write failed"},
  };
  // The table runs twice, once with a host that starts programs and once with one that refuses.
  // The failure box is expected only in the second round, and it must be queued before the command
  // that shows it.
  for (bool starts : {true, false}) {
    host.onStartProgram = [starts](const ui::ProgramLaunch&) { return starts; };
    for (const Case& c : cases) {
      host.programs.clear();
      if (!starts) host.ExpectMessage(c.failure);
      W().Command(c.command);
      // The launch is recorded even when it fails, so a size of 1 also shows that a failed start
      // is not tried again.
      ASSERT_EQ(host.programs.size(), 1u) << c.commandLine;
      EXPECT_EQ(host.programs[0].commandText, c.commandLine);
      // The whole command line travels as one text: "write wr.wri" reaches the host with its
      // argument still in it.
      EXPECT_TRUE(host.programs[0].extraArguments.empty());
      EXPECT_EQ(host.programs[0].workingDirectory, Home());
      EXPECT_FALSE(host.programs[0].minimised) << "shown normally";
    }
  }
  // No sound is heard because the event for running programs has no file until the user gives one.
  EXPECT_TRUE(host.sounds.empty());
}

// The launcher's report of what it looked for makes the box's second line; the commands that
// Setup Paths holds say where to name another.
TEST_F(RunMenu, AFailedStartSaysWhichProgramsWereTriedAndWhatToDo) {
  host.onStartProgram = [](const ui::ProgramLaunch&) { return false; };
  // Only the names after "tried:" reach the box, joined as a list: three names become "a, b and c"
  // with "install one of them". The line above them in the report is not shown.
  host.startReport = "no calculator is installed\ntried: gnome-calculator kcalc xcalc\n";
  host.ExpectMessage(
      "Calculator failed\r\nLooked for gnome-calculator, kcalc and xcalc: install one of them.");
  W().Command(menu::kCalculator);
  // A single name changes the wording to "install it". The terminal and editor commands come from
  // Setup Paths, so their message names the field to change; the calculator has no such field.
  host.startReport = "tried: TELIX\n";
  host.ExpectMessage(
      "User telecom failed\r\nLooked for TELIX: install it, or name another in Setup, Paths, "
      "\"Path/Name-commands to TERM program\".");
  W().Command(menu::kUserTelecom);
  host.startReport = "tried: NOTEPAD\n";
  W().Shared().edit.SetText("my reply");
  host.ExpectMessage(
      "User editor failed\r\nLooked for NOTEPAD: install it, or name another in Setup, Paths, "
      "\"Path/Name-commands to ext. EDITOR\".");
  W().Command(menu::kUserEditor);
  EXPECT_EQ(W().Shared().edit.Text(), "my reply");
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(RunMenu, UserTelecomStartsTheTerminalSetInThePaths) {
  // The setting goes to the host as it stands, arguments included, with no splitting on the way.
  W().Shared().settings.pathTable.terminal.set("syncterm bbs.example.org");
  W().Command(menu::kUserTelecom);
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].commandText, "syncterm bbs.example.org");
}

TEST_F(RunMenu, ItemThreeAsksItsQuestionAndDoesNothingElse) {
  host.ExpectMessage(
      "Question: Should Wrenmail have a signature line(s)\r\nManager/Editor? Call the support "
      "bbs and tell me how you feel about\r\nsignature lines. Should this practice be "
      "encouraged?");
  // The box is the item's whole effect, so the list of started programs stays empty.
  W().Command(menu::kItem3);
  EXPECT_TRUE(host.programs.empty());
}

// ---- User Editor ----

TEST_F(RunMenu, UserEditorBringsBackWhatTheEditorLeft) {
  W().Shared().edit.SetText("Dear Mary,\r\nI ride.\r\n");
  // A selection is made first so that the check at the end can tell that bringing the text back
  // clears it.
  W().Shared().edit.SetSelection(0, 4);
  // This function plays the editor. When it runs, useredit.txt must already hold the text of the
  // edit box; what it writes is read back once the box that waits for the editor is answered with
  // OK.
  host.onStartProgram = [this](const ui::ProgramLaunch& launch) {
    EXPECT_EQ(launch.commandText, "NOTEPAD useredit.txt");
    EXPECT_EQ(launch.workingDirectory, Home());
    EXPECT_EQ(ReadFile(Home("useredit.txt")), "Dear Mary,\r\nI ride.\r\n");
    WriteFile(Home("useredit.txt"), "Dear Mary,\nI ride a lot.\n" + std::string(400, 'x'));
    return true;
  };
  host.ExpectMessage("When editor finishes click on OK");
  W().Command(menu::kUserEditor);
  EXPECT_EQ(W().Shared().edit.Text(), "Dear Mary,\r\nI ride a lot.\r\n" + std::string(400, 'x'));
  EXPECT_EQ(W().Shared().edit.SelectionStart(), W().Shared().edit.SelectionEnd())
      << "the selection is gone";
}

TEST_F(RunMenu, UserEditorRoundTripsAddNothing) {
  // The host's program leaves the file alone here, so what comes back is what was written. Three
  // trips are made because a line break added at each one would pile up; the empty text has to
  // stay empty too.
  for (std::string text : {"no final break", "a final break\r\n", ""}) {
    W().Shared().edit.SetText(text);
    for (int trip = 0; trip < 3; ++trip) {
      host.ExpectMessage("When editor finishes click on OK");
      W().Command(menu::kUserEditor);
      EXPECT_EQ(W().Shared().edit.Text(), text) << "trip " << trip;
    }
  }
}

TEST_F(RunMenu, AnEditorThatCannotStartLeavesTheBoxAsItWas) {
  W().Shared().edit.SetText("my reply");
  host.onStartProgram = [](const ui::ProgramLaunch&) { return false; };
  // There is no start report in this test, so the box has its first line only. The file is not
  // read back after a failed start.
  host.ExpectMessage("User editor failed");
  W().Command(menu::kUserEditor);
  EXPECT_EQ(W().Shared().edit.Text(), "my reply");
}

TEST_F(RunMenu, AFileTheEditorRemovedLeavesTheBoxAsItWas) {
  W().Shared().edit.SetText("my reply");
  host.onStartProgram = [this](const ui::ProgramLaunch&) {
    // The editor starts properly but its file is gone afterwards. The usual box still comes first,
    // and only then does the missing file show, so the two messages are queued in that order.
    W().Shared().fs.Delete(Home("useredit.txt"));
    return true;
  };
  host.ExpectMessage("When editor finishes click on OK");
  host.ExpectMessage("The file " + Home("useredit.txt") +
                     " is gone: the editor removed it.\r\nThe edit box is left as it was.");
  W().Command(menu::kUserEditor);
  EXPECT_EQ(W().Shared().edit.Text(), "my reply");
  // A missing file must not end the program: the window stays open and the reply is still in the
  // box.
  EXPECT_FALSE(W().Closed());
}

TEST_F(RunMenu, AFailedWriteOfTheEditFileStartsNoEditor) {
  W().Shared().edit.SetText("my reply");
  // The fault is set before the command, so it strikes while the edit file is being written. That
  // step comes before the launch, and an editor started anyway would open an incomplete reply.
  W().Shared().fs.SetWriteFault(DiskFullAfter(2));
  host.ExpectMessage("The file " + Home("useredit.txt") +
                     " could not be written:\r\nNo space left on device");
  W().Command(menu::kUserEditor);
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(W().Shared().edit.Text(), "my reply");
  EXPECT_FALSE(W().Closed());
}

// ---- help ----

TEST_F(RunMenu, HelpIndexPlaysItsSoundAndShowsTheTip) {
  W().Command(menu::kHelpIndex);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"kaboom.wav"});
  ASSERT_EQ(host.helpShown.size(), 1u);
  // The tip fills the five lines of the help box exactly, so nothing is padded here as it is for
  // the shorter help below.
  EXPECT_EQ(host.helpShown[0], (std::vector<std::string>{
                                   std::string(kHelpIndexFirstLine),
                                   "Quick new user tip: To quote and reply to a message you see,",
                                   "click the blue header to go to edit mode. Drag text to be",
                                   "quoted with mouse. Click on Reply button. Add your new text.",
                                   "To send message to outbox, click on Send."}));
}

TEST_F(RunMenu, HelpButtonOpensTheManualWhileTheDialogStaysOpen) {
  host.ExpectDialog("WRHELP", [this](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Wrenmail Help");
    d.Command(help_dialog::kHelpFile);
    EXPECT_FALSE(d.Ended());
    // The path is the data directory set in the fixture with the manual's name added. It is
    // checked inside the action, while the help dialog is still open, because opening the manual
    // must not close it.
    EXPECT_EQ(host.helpFilesOpened, std::vector<std::string>{Home("share/manual.html")});
    d.Command(ui::kDialogOk);
  });
  W().Parts().files.ShowHelp({"one", "two"});
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0], (std::vector<std::string>{"one", "two", "", "", ""}))
      << "always five lines, the missing ones blank";
}

// ---- About ----

TEST_F(RunMenu, AboutPlaysItsSoundAndOpensTheSupportInformation) {
  host.ExpectDialog("ABOUT", [](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "About...");
    bool named = false;
    // The version text is searched for among all the controls, so the check does not depend on
    // where the dialog template puts it.
    for (const auto& c : d.Resource().controls) named = named || c.text == "Wrenmail v1.10";
    EXPECT_TRUE(named);
    d.Command(about_dialog::kSupport);
    EXPECT_FALSE(d.Ended());
    d.Command(ui::kDialogOk);
  });
  // The support dialog opens from within the About action, so it has to be queued before the menu
  // command starts either of them. About is still open when it ends, which is why ABOUT comes
  // first in the list of dialogs.
  host.ExpectDialog("BBSINFO", headless::PressOk());
  W().Command(menu::kAbout);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"himan.wav", "phonerng.wav"}));
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"ABOUT", "BBSINFO"}));
}

// ---- start-up ----

class StartWithPacket : public WindowTest {
 protected:
  // An unpacked packet with one message already lies in WORK before the window starts up. Start-up
  // thus finds mail to show without a packet file being opened first.
  StartWithPacket() {
    for (const char* d : {"QWK", "REP", "WORK", "BACKUPS"}) MakeDirs(Home(d));
    host.ConfirmLoads();
    TestMessage m;
    m.to = "JOHN DOE";
    m.lines = {"The message."};
    WriteFile(Home("WORK/CONTROL.DAT"), ControlDat({}));
    WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({m}));
  }
};

TEST_F(StartWithPacket, TheWelcomeScreenShowsBeforeTheInfoAndTheAboutBoxComesLast) {
  WriteFile(Home("WORK/Welcome.Bbs"), "@X1FWelcome to the board\r\n");
  // The flag starts as false and is set inside the INFO action, so the test also fails if that
  // dialog does not open at all.
  bool welcomeShown = false;
  host.ExpectDialog("INFO", [&](ui::Dialog& d) {
    // The welcome screen stood in the edit box before the message replaced it.
    welcomeShown = W().Shared().edit.Text() == "@X1FWelcome to the board\r\n";
    d.Command(ui::kDialogOk);
  });
  host.ExpectDialog("ABOUT", headless::PressOk());
  StartUp();
  EXPECT_TRUE(welcomeShown);
  // When start-up is over the message has taken the place of the welcome screen. The screen can
  // therefore be seen only from within the INFO dialog, and checking for it here would be too
  // late.
  EXPECT_EQ(W().Shared().edit.Text(), "The message.\r\n");
  EXPECT_EQ(host.dialogs.back(), "ABOUT");
  EXPECT_EQ(host.sounds.back(), "himan.wav");
}

}  // namespace
}  // namespace wm::testing
