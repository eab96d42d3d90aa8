// The database manager played through the scripted host: New, Rename, Delete, Open and
// Mess+ with the folder files on disk and the main window's database list after each; the
// pack, router and twits dialogs and what they hand back.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "packets/qwk.h"
#include "store/database_dialogs.h"
#include "store/folders.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace dd = database_dialog;
using headless::PressCancel;
using headless::PressOk;

// Compared as the whole message, while kMailboxWords is only a part of its message and goes
// through ExpectMessageContaining.
constexpr const char* kNotUnique = "Sorry, the first 8 letters of folder names\r\nmust be unique!";
constexpr const char* kMailboxWords = "A folder name must not hold the words INBOX or OUTBOX";

// Every field is fixed or comes from the arguments, so calling Mail again with the same ones gives
// the same bytes. The tests rely on that to build the expected file contents. The text names the
// subject, which tells the messages apart on screen.
TestMessage Mail(std::string subject, std::string from = "MARY SMITH") {
  TestMessage m;
  m.subject = std::move(subject);
  m.from = std::move(from);
  m.to = "JOHN DOE";
  m.number = "17";
  m.date = "03-04-93";
  m.time = "22:15";
  m.lines = {"Text of " + m.subject + ".", "Second line."};
  return m;
}

// Every file of the home directory and its bytes.
using Snapshot = std::map<std::string, std::string>;

// Runs the database manager from a script. A test writes folder files, calls FillDatabaseList() so
// the window knows them, queues the dialog steps with Expect(), queues the answers and messages
// those steps will need, and then calls Go(). The order of the queued answers has to match the
// order of the commands.
class Manager : public StoreTest {
 protected:
  // A folder file with block 0 and these messages.
  void Folder(const std::string& file, const std::string& name,
              const std::vector<TestMessage>& messages = {}) {
    WriteFile(Home(file), MessageFile(messages, name));
  }

  // WORK is left out because it is a directory and has no bytes to read. Comparing two snapshots
  // catches changed contents as well as added, lost or renamed files, such as a temporary file
  // left behind.
  Snapshot Files() {
    Snapshot out;
    for (const std::string& name : ListDir(Home()))
      if (name != "WORK") out[name] = ReadFile(Home(name));
    return out;
  }

  // The manager with the user's steps, which end it with OK; what it asks and tells is
  // scripted after it, and Go() runs it.
  void Expect(const std::function<void(DatabaseDialog&)>& steps) {
    // steps is copied into the callback, because the callback runs in Go(), after Expect() has
    // returned. What the steps themselves capture by reference must still be alive then. The cast
    // to a reference throws if the dialog shown is not a DatabaseDialog, and OK is sent only if
    // the steps have not ended the dialog already.
    host.ExpectDialog("DATABASE", [steps](ui::Dialog& d) {
      steps(dynamic_cast<DatabaseDialog&>(d));
      if (!d.Ended()) d.Command(ui::kDialogOk);
    });
  }
  // Anything still queued afterwards means the program did not ask or tell what the test expected,
  // so leftovers fail the test.
  void Go() {
    W().Command(menu::kDatabaseManager);
    EXPECT_EQ(host.Unused(), std::vector<std::string>{});
  }

  static std::vector<std::string> Trimmed(const ui::ListControl& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(TrimRight(list.Text(i)));
    return out;
  }
  // "(none)" stands for no selection, so a test can compare it like a name and no negative index
  // reaches Text().
  static std::string SelectedOf(const ui::ListControl& list) {
    return list.Selection() < 0 ? "(none)" : TrimRight(list.Text(list.Selection()));
  }
  // Gives -1 when no entry has exactly this name after trimming; tests use that to show that an
  // entry is gone.
  static int Index(const ui::ListControl& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
      if (TrimRight(list.Text(i)) == name) return i;
    return -1;
  }
  static void Select(DatabaseDialog& d, const std::string& name) {
    d.List(dd::kFolders).Select(Index(d.List(dd::kFolders), name));
  }
  // The main window's list, which holds INBOX and OUTBOX besides the folders; the dialog's own
  // kFolders list holds folders only. Most tests check both, as the manager has to keep them in
  // step.
  ui::ListControl& MainList() { return W().Shared().lists.databaseList; }
};

// ---- New ----

TEST_F(Manager, NewAcceptedAndRefused) {
  // The file name comes from the first eight characters, upper-cased, with a blank turned into an
  // underscore: "Stuff one" gives STUFF_ON.DB. "Tutorial two" gives TUTORIAL.DB, which is taken,
  // so it is refused. In typed, nullopt means the prompt was cancelled and "" means it was
  // confirmed with nothing in it; neither brings a message.
  struct Case {
    const char* name;
    std::optional<std::string> typed;
    const char* refusal;  // the message, or nullptr when accepted (or nothing happens)
    const char* newFile;  // the file made, or nullptr
  } cases[] = {
      {"beside-stuff-two", "Stuff one", nullptr, "STUFF_ON.DB"},
      {"first-8-letters-taken", "Tutorial two", kNotUnique, nullptr},
      {"first-8-letters-taken-other-case", "TUTORIAL three", kNotUnique, nullptr},
      {"names-the-inbox", "My INBOX", kMailboxWords, nullptr},
      {"names-the-outbox", "OUTBOX old", kMailboxWords, nullptr},
      {"file-on-disk-is-no-folder", "Notes", "The file NOTES.DB already stands", nullptr},
      {"cancel", std::nullopt, nullptr, nullptr},
      {"empty", "", nullptr, nullptr},
      {"blanks", "    ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one home directory, so the files of the previous case have to go first. WORK
    // is a directory the window still needs.
    for (const std::string& f : ListDir(Home()))
      if (f != "WORK") std::filesystem::remove(Home(f));
    Folder("STUFF_TW.DB", "Stuff two", {Mail("kept")});
    Folder("TUTORIAL.DB", "Tutorial on Wrenmail");
    // The clash is reported as NOTES.DB although the file on disk is lower case, so the check for
    // an existing file must ignore case.
    WriteFile(Home("notes.db"), "not a folder");  // shorter than block 0: not listed
    // The files were written behind the window's back; without this the main list would not hold
    // "Stuff two" to select.
    W().Parts().store.FillDatabaseList();
    MainList().Select(Index(MainList(), "Stuff two"));
    Snapshot before = Files();
    // inputs records every prompt shown so far. Emptying it lets each case check that exactly one
    // was shown, even when the name was refused.
    host.inputs.clear();

    Expect([&](DatabaseDialog& d) {
      d.Command(dd::kNew);
      // The dialog's list is checked while the dialog is still open: a new folder is sorted in and
      // selected at once, before OK.
      if (c.newFile) {
        EXPECT_EQ(SelectedOf(d.List(dd::kFolders)), *c.typed);
        EXPECT_EQ(Trimmed(d.List(dd::kFolders)),
                  (std::vector<std::string>{"Stuff one", "Stuff two", "Tutorial on Wrenmail"}));
      }
    });
    host.ExpectInput(c.typed);
    if (c.refusal) host.ExpectMessageContaining(c.refusal);
    Go();
    ASSERT_EQ(host.inputs.size(), 1u);
    EXPECT_EQ(host.inputs[0].prompt, "Enter new folder name:");
    EXPECT_EQ(host.inputs[0].maxLength, 255u);
    Snapshot after = Files();
    if (c.newFile) {
      // If the file was not made, operator[] adds an empty entry and the comparison fails instead
      // of crashing. The entry is then erased so the rest can be compared with the snapshot taken
      // before.
      EXPECT_EQ(after[c.newFile], FolderBlockZero(*c.typed));
      after.erase(c.newFile);
      EXPECT_EQ(Trimmed(MainList()),
                (std::vector<std::string>{"INBOX", "OUTBOX", "Stuff one", "Stuff two",
                                          "Tutorial on Wrenmail"}));
    } else {
      EXPECT_EQ(Trimmed(MainList()),
                (std::vector<std::string>{"INBOX", "OUTBOX", "Stuff two", "Tutorial on Wrenmail"}));
    }
    EXPECT_EQ(after, before);  // nothing else written, nothing emptied
    // Making "Stuff one" moves "Stuff two" from entry 2 to entry 3 of the main list, so the
    // selection has to follow the name and not the index.
    EXPECT_EQ(SelectedOf(MainList()), "Stuff two");
  }
}

// Whatever the user types, the file lands in the home directory under one DOS name.
TEST_F(Manager, NewWithOddNamesMakesOneDosFileInTheHomeDirectory) {
  std::string controls;
  // Starts at 1 to leave out the zero character, giving the 31 control characters 1 to 31.
  for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
  // The three padded names are 255 characters long, the most the prompt takes: "../" is 3 and 252
  // more follow. The others bring path separators, leading dots, wildcards, control characters and
  // bytes above 127.
  const std::string names[] = {
      "../" + std::string(252, 'x'),
      "..\\..\\evil" + std::string(245, 'y'),
      "/etc/passwd",
      "." + controls,
      "\x8e\x99rger \xe1\xff\x80",
      "a*b?c:d|e<f>g\"h",
      "\t.\x7f" + std::string(252, 'z'),
  };
  // One to eight characters, none of them a blank, a dot, a separator, a wildcard or a control
  // character, then ".DB". Written out here so that the check does not depend on FolderFileName().
  const std::regex dosName(R"([^ ./\\"*+,:;<=>?\[\]|\x00-\x1f\x7f]{1,8}\.DB)");
  for (const std::string& typed : names) {
    SCOPED_TRACE(typed.substr(0, 20));
    std::vector<std::string> before = ListDir(Home());
    Expect([&](DatabaseDialog& d) { d.Command(dd::kNew); });
    host.ExpectInput(typed);
    Go();
    std::vector<std::string> after = ListDir(Home());
    // Exactly one more entry in the home directory. Files from earlier names stay there, so each
    // name must also give a file of its own.
    ASSERT_EQ(after.size(), before.size() + 1);
    std::string made;
    for (const std::string& f : after)
      if (std::find(before.begin(), before.end(), f) == before.end()) made = f;
    EXPECT_TRUE(std::regex_match(made, dosName)) << made;
    // Ties the file on disk to the function the rest of the program uses to work out a folder's
    // file name.
    EXPECT_EQ(made, FolderFileName(typed));
    // Block 0 holds what it can of the name.
    EXPECT_EQ(ReadFile(Home(made)), FolderBlockZero(typed.substr(0, 128)));
  }
}

// ---- Rename ----

TEST_F(Manager, RenameKeepsTheFileOrMovesTheFolderWhole) {
  // Kept apart from block 0, so the expected file is the new name's block followed by these same
  // bytes.
  const std::string messages = MessageBytes(Mail("one")) + MessageBytes(Mail("two"));
  // "Stuff one and more" still gives STUFF_ON.DB, so only block 0 changes. "Kept mail" gives
  // KEPT_MAI.DB, so the folder moves to another file and its entry sorts before OUTBOX.
  struct Case {
    const char* name;
    const char* typed;
    const char* file;  // where the folder lives afterwards
    std::vector<std::string> mainList;
  } cases[] = {
      {"same-first-8-letters",
       "Stuff one and more",
       "STUFF_ON.DB",
       {"INBOX", "OUTBOX", "Stuff one and more", "Zed"}},
      {"new-file", "Kept mail", "KEPT_MAI.DB", {"INBOX", "Kept mail", "OUTBOX", "Zed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : ListDir(Home()))
      if (f != "WORK") std::filesystem::remove(Home(f));
    WriteFile(Home("STUFF_ON.DB"), FolderBlockZero("Stuff one") + messages);
    Folder("ZED.DB", "Zed");
    W().Parts().store.FillDatabaseList();
    MainList().Select(Index(MainList(), "Zed"));
    Expect([&](DatabaseDialog& d) {
      Select(d, "Stuff one");
      d.Command(dd::kRename);
      EXPECT_EQ(SelectedOf(d.List(dd::kFolders)), c.typed);
      EXPECT_EQ(Trimmed(d.List(dd::kFolders)), (std::vector<std::string>{c.typed, "Zed"}));
    });
    host.ExpectInput(std::string(c.typed));
    Go();
    EXPECT_EQ(host.inputs.back().initial, "Stuff one");
    // The whole directory is compared, so the second case also shows that STUFF_ON.DB is gone and
    // that nothing else was left behind.
    EXPECT_EQ(Files(), (Snapshot{{c.file, FolderBlockZero(c.typed) + messages},
                                 {"ZED.DB", MessageFile({}, "Zed")}}));
    EXPECT_EQ(Trimmed(MainList()), c.mainList);
    EXPECT_EQ(SelectedOf(MainList()), "Zed");
  }
}

TEST_F(Manager, RenameOfTheLoadedFolderKeepsItLoadedUnderItsNewName) {
  LoadFolder(MessageFile({Mail("one"), Mail("two")}, "Stuff one"), "STUFF_ON.DB");
  W().Parts().store.FillDatabaseList();
  ASSERT_EQ(SelectedOf(MainList()), "Stuff one");
  Expect([&](DatabaseDialog& d) {
    Select(d, "Stuff one");
    d.Command(dd::kRename);
  });
  host.ExpectInput(std::string("Other"));
  Go();
  // The setting has to follow the rename, because later reads of messages open the file it names.
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "OTHER.DB");
  EXPECT_EQ(SelectedOf(MainList()), "Other");
  EXPECT_FALSE(FileExists(Home("STUFF_ON.DB")));
  // Messages of the loaded lists are read from the new file.
  Show(2);
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.subject.view()), "two");
}

// A copy that drops a bad block moves the messages after it: the loaded folder is read again.
TEST_F(Manager, RenameOfTheLoadedFolderWithABadBlockReadsItAgain) {
  // Queued before LoadFolder(), since the load itself shows the message.
  host.ExpectMessage(kHeaderError);  // the load's report of the bad block
  // Block 0 takes 128 bytes and the first message 256, a header and one block of text, so the bad
  // block sits at 384 and the second message at 512. The renamed copy leaves the bad block out and
  // the second message starts at 384, which makes the positions found by the first load wrong.
  LoadFolder(
      MessageFile({Mail("one")}, "Stuff one") + std::string(128, 'x') + MessageBytes(Mail("two")),
      "STUFF_ON.DB");
  ASSERT_EQ(W().Parts().store.State().messageCount, 2);
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Stuff one");
    d.Command(dd::kRename);
    // Reading the folder again counts as opening it, though the user only asked for a rename.
    EXPECT_TRUE(d.Opened());
  });
  host.ExpectInput(std::string("Other"));
  host.ExpectMessage(
      "Message header size error in database.\r\nThis message will be deleted also.");
  Go();
  EXPECT_EQ(ReadFile(Home("OTHER.DB")),
            FolderBlockZero("Other") + MessageBytes(Mail("one")) + MessageBytes(Mail("two")));
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // With the old positions this would read 128 bytes too far into the new file and not find the
  // header of "two".
  Show(2);
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.subject.view()), "two");
}

TEST_F(Manager, RenameRefusals) {
  Folder("STUFF_ON.DB", "Stuff one");
  Folder("STUFF_TW.DB", "Stuff two");
  W().Parts().store.FillDatabaseList();
  Snapshot before = Files();
  // Three attempts in one run of the dialog, each taking the next queued answer: a taken file
  // name, a mailbox word, then Cancel. The list must still show the old names after all three.
  Expect([&](DatabaseDialog& d) {
    Select(d, "Stuff one");
    d.Command(dd::kRename);
    d.Command(dd::kRename);
    d.Command(dd::kRename);
    EXPECT_EQ(Trimmed(d.List(dd::kFolders)), (std::vector<std::string>{"Stuff one", "Stuff two"}));
  });
  host.ExpectInput(std::string("Stuff two again"));  // STUFF_TW.DB: the other folder's
  host.ExpectMessage(kNotUnique);
  host.ExpectInput(std::string("INBOX copy"));
  host.ExpectMessageContaining(kMailboxWords);
  host.ExpectInput(std::nullopt);
  Go();
  EXPECT_EQ(Files(), before);
}

TEST_F(Manager, RenameOnAFullDiskLeavesTheOldFolderWhole) {
  const std::string old = MessageFile({Mail("one"), Mail("two"), Mail("three")}, "Stuff one");
  WriteFile(Home("STUFF_ON.DB"), old);
  W().Parts().store.FillDatabaseList();
  // The old file is 896 bytes, block 0 and three messages of 256 each, so a limit of 300 is
  // reached inside the first message of the copy.
  W().Shared().fs.SetWriteFault(DiskFullAfter(300));
  host.ExpectDialog("DATABASE", [&](ui::Dialog& d) {
    d.List(dd::kFolders).Select(0);
    d.Command(dd::kRename);
    d.Command(ui::kDialogOk);
  });
  host.ExpectInput(std::string("Other"));
  host.ExpectMessageContaining("File error");
  W().Command(menu::kDatabaseManager);
  // The old file may only go once the new one is complete. Neither a lost STUFF_ON.DB nor a
  // partial OTHER.DB would pass.
  EXPECT_EQ(Files(), (Snapshot{{"STUFF_ON.DB", old}}));
}

// ---- Delete ----

TEST_F(Manager, DeleteSelectsTheEntryBeforeAndTakesTheListedFile) {
  // The entry before the deleted one is selected: deleting entry 2 selects entry 1. When entry 0
  // is deleted there is none before it, so the entry that moves up into its place is selected,
  // here Beta.
  struct Case {
    const char* name;
    const char* deleted;
    const char* selectedAfter;
  } cases[] = {
      {"last", "Gamma", "Beta"},
      {"middle", "Beta", "Alpha"},
      {"first", "Alpha", "Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : ListDir(Home()))
      if (f != "WORK") std::filesystem::remove(Home(f));
    Folder("ALPHA.DB", "Alpha");
    Folder("BETA.DB", "Beta");
    Folder("GAMMA.DB", "Gamma");
    W().Parts().store.FillDatabaseList();
    MainList().Select(Index(MainList(), "INBOX"));
    Expect([&](DatabaseDialog& d) {
      Select(d, c.deleted);
      d.Command(dd::kDelete);
      EXPECT_EQ(SelectedOf(d.List(dd::kFolders)), c.selectedAfter);
    });
    host.ExpectMessage(std::string("OK to delete database:\r\n") + c.deleted, ui::Answer::Ok);
    Go();
    // Upper-casing is enough to get the file here, because these names are shorter than eight
    // letters and have no blanks.
    std::string file = std::string(c.deleted) + ".DB";
    std::transform(file.begin(), file.end(), file.begin(), ::toupper);
    EXPECT_FALSE(FileExists(Home(file)));
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(Index(MainList(), c.deleted), -1);
    // The main window's selection was on INBOX and must not move when entries around it disappear.
    EXPECT_EQ(SelectedOf(MainList()), "INBOX");
  }
}

// The entry stands for the file the listing found, not for a file worked out from its name:
// ODD.DB holds "Tutorial on Wrenmail", whose name would give TUTORIAL.DB.
TEST_F(Manager, DeleteAndOpenActOnTheFileTheListingFound) {
  Folder("ODD.DB", "Tutorial on Wrenmail", {Mail("odd one")});
  Folder("TUTORIAL.DB", "Tutorial", {Mail("tutorial one")});
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Tutorial on Wrenmail");
    d.Command(dd::kOpen);
    EXPECT_EQ(W().Shared().settings.databaseFile.view(), "ODD.DB");
    EXPECT_EQ(W().Parts().store.State().messageCount, 1);
    // The folder deleted here is the one just opened, and the question has to show its listed
    // name, not ODD.DB.
    d.Command(dd::kDelete);
  });
  host.ExpectMessage("OK to delete database:\r\nTutorial on Wrenmail", ui::Answer::Ok);
  Go();
}

TEST_F(Manager, RenameAndMessPlusActOnTheFileTheListingFound) {
  Folder("ODD.DB", "Tutorial on Wrenmail", {Mail("odd one")});
  Folder("TUTORIAL.DB", "Tutorial", {Mail("tutorial one")});
  const std::string tutorial = ReadFile(Home("TUTORIAL.DB"));
  // Mess+ appends the message currently shown, so one has to be loaded and shown before the
  // manager runs.
  LoadInbox(MessageFile({Mail("saved")}));
  Show(1);
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Tutorial on Wrenmail");
    d.Command(dd::kAppend);
    d.Command(dd::kRename);  // its own name's file is another folder's
    d.Command(dd::kRename);
  });
  host.ExpectMessage("Message appended to folder:\r\nTutorial on Wrenmail");
  // Gives TUTORIAL.DB, the file of the other folder. It is refused even though the entry's current
  // name would give that same file.
  host.ExpectInput(std::string("Tutorial odd"));
  host.ExpectMessage(kNotUnique);
  host.ExpectInput(std::string("Odd one"));
  Go();
  // The folder's own message comes first, then the appended one, and the rename carries both over.
  // TUTORIAL.DB must be untouched throughout.
  EXPECT_EQ(Files(),
            (Snapshot{{"ODD_ONE.DB", FolderBlockZero("Odd one") + MessageBytes(Mail("odd one")) +
                                         MessageBytes(Mail("saved"))},
                      {"TUTORIAL.DB", tutorial}}));
}

TEST_F(Manager, DeleteOfTheLoadedFolderKeepsItsListsUntilAnotherLoads) {
  LoadFolder(MessageFile({Mail("one"), Mail("two")}, "Stuff one"), "STUFF_ON.DB");
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Stuff one");
    d.Command(dd::kDelete);
    EXPECT_EQ(d.List(dd::kFolders).Count(), 0);
  });
  host.ExpectMessage("OK to delete database:\r\nStuff one", ui::Answer::Ok);
  Go();
  EXPECT_FALSE(FileExists(Home("STUFF_ON.DB")));
  // Deleting the file does not empty the summary list; its two entries remain although there is
  // nothing left to read them from.
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 2);
  // The deleted folder was the selected one, and no other entry takes over the selection in the
  // main list.
  EXPECT_EQ(SelectedOf(MainList()), "(none)");
  Show(2);  // its file is gone: the message area is empty, nothing fails
  EXPECT_EQ(W().Shared().edit.Text(), "");
}

TEST_F(Manager, DeleteCancelledAndOnAnEmptyList) {
  // Four commands but only two messages: Delete and Rename say that there are no folders, Open and
  // Mess+ stay silent. A message from either of those would not be in the script.
  Expect([&](DatabaseDialog& d) {
    d.Command(dd::kDelete);
    d.Command(dd::kRename);
    d.Command(dd::kOpen);    // nothing
    d.Command(dd::kAppend);  // nothing
  });
  host.ExpectMessage("There are no folders to delete!");
  host.ExpectMessage("There are no folders to rename!");
  Go();
  Folder("ALPHA.DB", "Alpha");
  Expect([&](DatabaseDialog& d) {
    d.List(dd::kFolders).Select(0);
    d.Command(dd::kDelete);
  });
  host.ExpectMessage("OK to delete database:\r\nAlpha", ui::Answer::Cancel);
  Go();
  EXPECT_TRUE(FileExists(Home("ALPHA.DB")));
}

// ---- a folder file removed behind the program's back ----

TEST_F(Manager, AFileRemovedMeanwhileIsToldAndTheListReadAgain) {
  // Copies of type int give the braced list below one element type, whatever type the constants
  // have.
  const int kOpenStep = dd::kOpen, kRenameStep = dd::kRename, kDeleteStep = dd::kDelete,
            kAppendStep = dd::kAppend;
  for (int step : {kOpenStep, kRenameStep, kDeleteStep, kAppendStep}) {
    SCOPED_TRACE(step);
    Folder("ALPHA.DB", "Alpha", {Mail("a")});
    Folder("BETA.DB", "Beta", {Mail("b")});
    // The list is filled while ALPHA.DB still exists. The file is removed only once the dialog is
    // open, so the command meets an entry whose file is gone.
    W().Parts().store.FillDatabaseList();
    const std::string beta = ReadFile(Home("BETA.DB"));
    Expect([&](DatabaseDialog& d) {
      Select(d, "Alpha");
      std::filesystem::remove(Home("ALPHA.DB"));
      d.Command(step);
      EXPECT_EQ(Trimmed(d.List(dd::kFolders)), std::vector<std::string>{"Beta"});
    });
    // Rename asks for no name once the file is found gone.
    if (step == kDeleteStep) host.ExpectMessage("OK to delete database:\r\nAlpha", ui::Answer::Ok);
    // Queued after the question for Delete: the user is asked first, and the missing file is
    // noticed only when the delete is carried out.
    host.ExpectMessage(
        "The folder file ALPHA.DB is no longer in the home directory.\r\n"
        "The list of folders has been read again.");
    Go();
    EXPECT_EQ(Trimmed(MainList()), (std::vector<std::string>{"Beta", "INBOX", "OUTBOX"}));
    // The other folder keeps its bytes, and neither Mess+ nor Rename creates ALPHA.DB anew.
    EXPECT_EQ(Files(), (Snapshot{{"BETA.DB", beta}}));
    // ALPHA.DB is gone by now, so with this the next step starts from an empty directory.
    std::filesystem::remove(Home("BETA.DB"));
  }
}

// ---- Open ----

TEST_F(Manager, OpenOfAnEmptyFolderAndOpenThenOk) {
  Folder("EMPTY.DB", "Empty");
  Folder("FULL.DB", "Full", {Mail("first"), Mail("second")});
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Empty");
    d.Command(dd::kOpen);
    // A folder without messages still counts as opened, and its file becomes the current database.
    EXPECT_TRUE(d.Opened());
  });
  host.ExpectMessage("That database has no messages yet!!");
  host.ExpectMessage("No messages to show!");
  Go();
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "EMPTY.DB");

  Expect([&](DatabaseDialog& d) {
    EXPECT_EQ(SelectedOf(d.List(dd::kFolders)), "Empty");  // the remembered position
    Select(d, "Full");
    d.Command(dd::kOpen);
  });
  Go();
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "FULL.DB");
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  EXPECT_EQ(W().Parts().store.State().personalCount, 0);  // the walk alone
  EXPECT_EQ(SelectedOf(MainList()), "Full");
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.subject.view()), "first");
  EXPECT_EQ(W().Shared().edit.Line(0), "Text of first.");
  // The entry of "Full" in the dialog's list, counted from 0 after "Empty"; the manager starts
  // from this position the next time.
  EXPECT_EQ(W().Parts().store.State().databaseListPosition, 1);
}

// Both files begin with "KEP": the list shows the folder opened, not the first of them.
TEST_F(Manager, OpenThenOkShowsTheOpenedFolderInTheDatabaseList) {
  Folder("KEPT_MAI.DB", "Kept mail", {Mail("mail")});
  Folder("KEPT_NOT.DB", "Kept notes", {Mail("notes")});
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Kept notes");
    d.Command(dd::kOpen);
  });
  Go();
  EXPECT_EQ(SelectedOf(MainList()), "Kept notes");
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.subject.view()), "notes");
}

// ---- Mess+ ----

TEST_F(Manager, MessPlusAppendsTheMessageShownByteForByte) {
  TestMessage shown = Mail("keep me");
  shown.conference = 3;
  shown.reference = "12";
  // A line of 200 letters and an empty line could change if the text went through the edit box, so
  // equal bytes below show that an unedited message is copied from its file.
  shown.lines = {"Line one.", std::string(200, 'w'), "", "Last line."};
  LoadInbox(MessageFile({Mail("before"), shown}));
  Show(2);
  Folder("KEEP.DB", "Keep", {Mail("already there")});
  const std::string before = ReadFile(Home("KEEP.DB"));
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Keep");
    // Appending twice must store the message twice; there is no check for a message already in the
    // folder.
    d.Command(dd::kAppend);
    d.Command(dd::kAppend);
  });
  host.ExpectMessage("Message appended to folder:\r\nKeep");
  host.ExpectMessage("Message appended to folder:\r\nKeep");
  Go();
  EXPECT_EQ(ReadFile(Home("KEEP.DB")), before + MessageBytes(shown) + MessageBytes(shown));
}

TEST_F(Manager, MessPlusOfAnEditedMessageWritesTheEditBox) {
  LoadInbox(MessageFile({Mail("edited")}));
  Show(1);
  // Once the text differs from the message shown, the edit box is what gets written, under the
  // header of the original message.
  W().Shared().edit.SetText("Changed by me\r\n");
  Folder("KEEP.DB", "Keep");
  W().Parts().store.FillDatabaseList();
  Expect([&](DatabaseDialog& d) {
    Select(d, "Keep");
    d.Command(dd::kAppend);
  });
  host.ExpectMessage("Message appended to folder:\r\nKeep");
  Go();
  std::string file = ReadFile(Home("KEEP.DB"));
  // Three blocks of 128 bytes: block 0, the header and one block of text. Fatal on failure,
  // because the lines below read at fixed places in the file.
  ASSERT_EQ(file.size(), 3u * 128);
  MessageHeader h = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(file.data() + 128));
  EXPECT_EQ(TrimRight(h.subject), "edited");
  EXPECT_EQ(TrimRight(h.from), "MARY SMITH");
  // The text starts after block 0 and the header, at 256. "Changed by me" is 13 bytes, and the
  // carriage return and line feed of the edit box become the single byte E3 that ends a line in a
  // QWK file.
  EXPECT_EQ(file.substr(256, 14), "Changed by me\xE3");
}

TEST_F(Manager, HelpShowsItsFiveLines) {
  Expect([&](DatabaseDialog& d) { d.Command(dd::kHelp); });
  Go();
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0].size(), 5u);
  EXPECT_EQ(host.helpShown[0][0], "Use Add to apend the current message to the selected database.");
  EXPECT_EQ(host.sounds, std::vector<std::string>{"fatman2.wav"});
}

// ---- pack, router, twits ----

TEST_F(Manager, PackHandsBackTheChoiceAndOkPacksIt) {
  // The name and the file do not match, so the choice has to carry the listed file along with the
  // name; ZETA_FOL.DB would be wrong.
  Folder("ODD.DB", "Zeta folder", {Mail("z")});
  Folder("ALPHA.DB", "Alpha");
  Snapshot before = Files();
  host.ExpectDialog("PACK", [](ui::Dialog& d) {
    auto& folders = d.List(pack_dialog::kFolders);
    EXPECT_EQ(folders.Selection(), 0);
    auto& fields = d.List(pack_dialog::kSortField);
    ASSERT_EQ(fields.Count(), 5);
    std::vector<std::string> order;
    for (int i = 0; i < fields.Count(); ++i) order.push_back(fields.TextCopy(i));
    EXPECT_EQ(order, (std::vector<std::string>{"Date", "From", "Number", "Subject", "To"}));
    EXPECT_TRUE(d.Button(pack_dialog::kRepair).Checked());
    // The folders and the INBOX (no packet read: no OUTBOX).
    std::vector<std::string> listed;
    for (const std::string& e : Entries(folders)) listed.push_back(TrimRight(e));
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "INBOX", "Zeta folder"}));
    // Entry 2 is "Zeta folder" and field 3 is "Subject", both counted from 0 in the lists checked
    // above.
    folders.Select(2);
    fields.Select(3);
    d.Button(pack_dialog::kSort).SetChecked(true);
    d.Command(ui::kDialogOk);
  });
  // Called directly, PackDatabase() only returns what the user chose. The packing itself happens
  // when the menu command is used, which is why the files are still unchanged below.
  std::optional<PackChoice> choice = W().Parts().store.PackDatabase();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folderName, "Zeta folder");
  EXPECT_EQ(choice->fileName, "ODD.DB");
  EXPECT_TRUE(choice->repair);
  EXPECT_TRUE(choice->sort);
  EXPECT_EQ(choice->sortBy, "Subject");
  host.ExpectDialog("PACK", PressCancel());
  EXPECT_FALSE(W().Parts().store.PackDatabase());
  EXPECT_EQ(Files(), before);
  // OK repairs the folder chosen: the same bytes, and the old file as its backup.
  host.ExpectDialog("PACK", PressOk());
  host.ExpectMessage("Database packed: Alpha\r\nThe old file is kept as ALPHA.bak.");
  W().Command(menu::kPack);
  // The folder has no bad blocks, so repairing it gives the same bytes as the backup.
  EXPECT_EQ(ReadFile(Home("ALPHA.DB")), ReadFile(Home("ALPHA.bak")));
}

TEST_F(Manager, RouterHandsBackTheChoice) {
  host.ExpectDialog("ROUTER", [this](ui::Dialog& d) {
    // Queued from inside the callback, right before the command that asks for it. The nullopt
    // cancels the prompt, so the typed "Stuff" stays as the choice.
    host.ExpectInput(std::nullopt);
    d.List(router_dialog::kDatabase).SetEditText("Stuff");
    d.Button(router_dialog::kGenericInbox).SetChecked(true);
    d.Command(router_dialog::kHelp);   // no action
    d.Command(router_dialog::kNewDb);  // asks for a name: Cancel makes none
    d.Command(ui::kDialogOk);
  });
  std::optional<RouteChoice> choice = W().Parts().store.RouteMail();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->database, "Stuff");
  EXPECT_TRUE(choice->genericInbox);
  EXPECT_TRUE(host.helpShown.empty());
}

TEST_F(Manager, TwitsListsTheNamesOfTheFirstDatabaseRead) {
  host.ExpectDialog("TWITS", [](ui::Dialog& d) {
    EXPECT_EQ(d.List(twits_dialog::kNames).Count(), 0);  // nothing read yet
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kTwits);
  LoadInbox(MessageFile({Mail("one", "BOB"), Mail("two", "ANNE")}));
  Snapshot before = Files();
  host.ExpectDialog("TWITS", [](ui::Dialog& raw) {
    auto& d = dynamic_cast<TwitsDialog&>(raw);
    // Senders and addressees in one sorted list, each name once: JOHN DOE is the addressee of both
    // messages.
    EXPECT_EQ(Entries(d.List(twits_dialog::kNames)),
              (std::vector<std::string>{"ANNE", "BOB", "JOHN DOE"}));
    EXPECT_TRUE(d.Button(twits_dialog::kFromUser).Checked());
    std::vector<TwitsChoice> added;
    // Takes the place of any handler already set, so Add delivers its choice to the test. That is
    // why no name prompt is queued here, and why the files stay as they were.
    d.onAdd = [&](const TwitsChoice& c) { added.push_back(c); };
    d.List(twits_dialog::kNames).Select(1);
    d.Button(twits_dialog::kFromUser).SetChecked(false);
    d.Button(twits_dialog::kSubject).SetChecked(true);
    d.Command(twits_dialog::kAdd);
    d.Command(twits_dialog::kErase);  // no filter: nothing
    d.Command(twits_dialog::kHelp);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].name, "BOB");
    EXPECT_EQ(added[0].field, TwitField::Subject);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kTwits);
  EXPECT_EQ(Files(), before);
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0][4],
            "Try to make friends with people instead of using this foul device.");
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"homes.wav", "homes.wav"}));
}

}  // namespace
}  // namespace wm::testing
