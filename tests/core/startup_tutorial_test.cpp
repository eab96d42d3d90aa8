// The tutorial folder at start-up: the program's own copy is put into a home directory that
// has none, before the start-up decisions, so a first start without a packet opens it.
#include <gtest/gtest.h>

#include "packets/qwk.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// Tests write the program's copy into data, then call StartUp(), since the copying into the home
// directory happens there and not in the constructor. Each test therefore sets up both directories
// first and checks the result afterwards.
class TutorialAtStart : public WindowTest {
 protected:
  TutorialAtStart() {
    // data is already constructed when the constructor body runs, so data.Path() names a real
    // directory here.
    window = std::make_unique<MainWindow>(host, home.Path(), ProgramPaths{"", data.Path()});
    host.ConfirmLoads();
  }

  // Builds a folder file with one message per subject, each with the single line "About
  // <subject>.", so the edit box alone tells which message was opened: "Reading messages" gives
  // "About Reading messages."
  static std::string Tutorial(std::initializer_list<const char*> subjects) {
    std::vector<TestMessage> messages;
    for (const char* s : subjects) {
      TestMessage m;
      m.from = "Wrenmail";
      m.subject = s;
      m.lines = {std::string("About ") + s + "."};
      messages.push_back(m);
    }
    return MessageFile(messages, "Tutorial on Wrenmail");
  }

  TempDir data;
};

TEST_F(TutorialAtStart, FreshHomeGetsTheTutorialAndOpensIt) {
  std::string tutorial = Tutorial({"Welcome to Wrenmail", "Reading messages"});
  WriteFile(data / "TUTORIAL.DB", tutorial);
  StartUp();
  // A byte comparison, so the copy must be exact and opening the folder must not have rewritten
  // it.
  EXPECT_EQ(ReadFile(Home("TUTORIAL.DB")), tutorial);
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // The edit box is filled with the first message even though the colour view is what the user
  // sees, hence the text check here and the visibility check below.
  EXPECT_EQ(W().Shared().edit.Text(), "About Welcome to Wrenmail.\r\n");
  EXPECT_TRUE(W().Parts().display.State().colorTextView);
  EXPECT_FALSE(W().Shared().edit.Visible()) << "shown in the colour view";
  const ui::ListControl& databases = W().Shared().lists.databaseList;
  // Fatal on failure, because the selection is used as an index in the next check.
  ASSERT_GE(databases.Selection(), 0);
  EXPECT_EQ(TrimRight(databases.Text(databases.Selection())), "Tutorial on Wrenmail");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TutorialAtStart, TheUsersOwnCopyIsKept) {
  WriteFile(data / "TUTORIAL.DB", Tutorial({"Welcome to Wrenmail", "Reading messages"}));
  std::string kept = Tutorial({"Only what I kept"});
  // The lower-case name is the point: the user's copy has to be recognised whatever its case, or a
  // file system that tells case apart would end up with both files.
  WriteFile(Home("tutorial.db"), kept);
  StartUp();
  // The full listing shows that no TUTORIAL.DB was put beside tutorial.db, along with what a start
  // creates in the home directory.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"BACKUPS", "QWK", "REP", "WORK",
                                                       "tutorial.db", "wr.spl", "wr.tag"}));
  EXPECT_EQ(ReadFile(Home("tutorial.db")), kept);
  // One message is the user's copy; the program's copy would give two.
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(W().Shared().edit.Text(), "About Only what I kept.\r\n");
}

TEST_F(TutorialAtStart, WithoutTheProgramsCopyTheStartIsQuiet) {
  StartUp();
  EXPECT_FALSE(FileExists(Home("TUTORIAL.DB")));
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(W().Shared().edit.Text(), "No .QWK mail packet was loaded.\r\n");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TutorialAtStart, APacketWaitingStillOpensThePacketNotTheTutorial) {
  WriteFile(data / "TUTORIAL.DB", Tutorial({"Welcome to Wrenmail"}));
  // WORK is filled before StartUp(), so the start finds a packet already unpacked and prefers it
  // to the tutorial.
  MakeDirs(Home("WORK"));
  TestMessage m;
  m.to = "JOHN DOE";
  m.subject = "Packet mail";
  WriteFile(Home("WORK/CONTROL.DAT"), ControlDat({}));
  WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({m}));
  host.ExpectMessage("No welcome file found!");  // an INBOX without its welcome screen
  host.ExpectDialog("INFO", headless::PressOk());
  StartUp();
  EXPECT_TRUE(FileExists(Home("TUTORIAL.DB"))) << "copied for later";
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Inbox);
  // m sets no lines, so this is the text the builder gives a message by default; the tutorial
  // would show "About Welcome to Wrenmail."
  EXPECT_EQ(W().Shared().edit.Text(), "Hello there.\r\n");
}

}  // namespace
}  // namespace wm::testing
