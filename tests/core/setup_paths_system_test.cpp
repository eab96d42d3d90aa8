// Setup Paths, Setup System and Setup Sounds: the fields, Defaults, Help, the margin
// conversion, and the paths and margins that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "packets/settings_defaults.h"
#include "setup/setup_dialogs.h"
#include "setup/sound_table.h"
#include "setup/system_setup.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace sd = system_dialog;
using headless::PressCancel;

// ---- the margin conversion ----

TEST(MarginField, ReadsItsFirstTwoCharactersAsASignedNumber) {
  // Only the first two characters count, so "123" reads as 12. A leading blank or sign is allowed,
  // but at least one digit must follow and nothing else may stand among the two: "1a" gives
  // nullopt, not 1. Callers use nullopt to keep the old margin, which an answer of 0 would not let
  // them do.
  struct Case {
    const char* name;
    const char* field;
    std::optional<int> value;
  } cases[] = {
      {"plain", "12", 12},
      {"leading-blank", " 7", 7},
      {"negative", "-5", -5},
      {"plus", "+3", 3},
      {"letter-after-digit", "1a", std::nullopt},
      {"empty", "", std::nullopt},
      {"blanks-only", "  ", std::nullopt},
      {"sign-alone", "-", std::nullopt},
      {"third-character-unread", "123", 12},
      {"blank-then-letter", " x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMarginField(c.field), c.value) << c.name;
}

// The margin fields typed and the margins they give when the margins were 8 and 70: read
// by MarginsFromFields and stored by the System dialog alike.
struct MarginCase {
  // The text names the case in a failure report; the fields after it are what is typed and what
  // must come out.
  const char* name;
  const char* left;
  const char* right;
  int wantLeft, wantRight;
};
// The left margin is held to 0 to 67 and the right one to 10 to 77, so 99 gives 67 or 77 and 5 on
// the right gives 10. Text that is no number keeps the old value, 8 or 70. No case makes the
// margins cross, because the dialog refuses that and could not store the result.
const MarginCase kMarginCases[] = {
    {"left-99-gives-67", "99", "77", 67, 77},  {"left-minus-5-gives-0", "-5", "70", 0, 70},
    {"left-letter-keeps", "1a", "70", 8, 70},  {"left-empty-keeps", "", "70", 8, 70},
    {"left-leading-blank", " 7", "70", 7, 70}, {"right-5-gives-10", "8", "5", 8, 10},
    {"right-99-gives-77", "8", "99", 8, 77},   {"right-garbage-keeps", "8", "1a", 8, 70},
};

TEST(MarginField, LimitsEachMarginToItsRangeAndKeepsTheOldOneForNoNumber) {
  for (const MarginCase& c : kMarginCases) {
    // The third argument holds the margins in force before, which are used for a field without a
    // number. Each field is limited on its own.
    MarginsChoice m = MarginsFromFields(c.left, c.right, {8, 70});
    EXPECT_EQ(m.left, c.wantLeft) << c.name;
    EXPECT_EQ(m.right, c.wantRight) << c.name;
  }
}

TEST(MarginField, StoredMarginsThatCrossAreUsedWithTheLeftAtZero) {
  EXPECT_EQ(MarginsInForce(8, 70).left, 8);
  // Equal margins count as crossed, since they leave no room for text. The left one then becomes 0
  // and the right one is kept, so 200 and 30 are used as 0 and 30.
  EXPECT_EQ(MarginsInForce(70, 70).left, 0);
  EXPECT_EQ(MarginsInForce(200, 30).left, 0);
  EXPECT_EQ(MarginsInForce(200, 30).right, 30);
}

// ---- the dialogs through the main window ----

class Setup : public StoreTest {
 protected:
  Setup() {
    // Most tests here compare with default values, such as the margins 8 and 70 or the archiver
    // PKZIP, so the settings are filled first. The directories are made because OK in Setup Paths
    // asks about each working directory that does not exist.
    SetSettingsDefaults(W().Shared().settings);
    W().Parts().packets.SetDefaultPaths();
    for (const char* dir : {"QWK", "REP", "BACKUPS"}) MakeDirs(Home(dir));
  }

  // Plays the SYSTEM dialog: the two margin fields typed, then OK.
  void TypeMargins(const char* left, const char* right) {
    // The action runs later, inside the menu command, so the two pointers are copied into it. The
    // texts they point to must live until then; the literals in the table do.
    host.ExpectDialog("SYSTEM", [=](ui::Dialog& d) {
      d.Text(sd::kLeftMargin).SetText(left);
      d.Text(sd::kRightMargin).SetText(right);
      d.Command(ui::kDialogOk);
    });
  }
};

TEST_F(Setup, PathsShowsTheTenEntriesAndOkStoresThem) {
  host.ExpectDialog("SETUP", [this](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Setup Wrenmail");
    // The controls 601 to 610 follow the order of the path table. Those used in these tests are
    // 601 for QWK, 603 for WORK, 605 for the database directory, 606 and 607 for the archiver and
    // unarchiver, 608 for the terminal, 609 for the editor and 610 for the log.
    EXPECT_EQ(d.Text(601).Text(), Home("QWK"));
    EXPECT_EQ(d.Text(606).Text(), "PKZIP");
    EXPECT_EQ(d.Text(609).Text(), "NOTEPAD useredit.txt");
    EXPECT_EQ(d.Text(610).Text(), Home("WR.LOG"));
    d.Text(606).SetText("zip -q");
    d.Text(605).SetText("");  // nothing but the working directories is checked
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPaths);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"crekydor.wav"});
  EXPECT_EQ(W().Shared().settings.pathTable.archiver.str(), "zip -q");
  EXPECT_EQ(W().Shared().settings.pathTable.databaseDir.str(), "");
}

TEST_F(Setup, PathsCancelKeepsTheEntriesButDefaultsStaysDone) {
  // A value that is neither the default nor the typed text tells the three outcomes apart:
  // "minicom" would mean that Defaults was undone, "typed" that Cancel stored the field, and
  // "TELIX" that Defaults wrote straight to the settings.
  W().Shared().settings.pathTable.terminal.set("minicom");
  host.ExpectDialog("SETUP", [this](ui::Dialog& d) {
    d.Text(608).SetText("typed");
    host.ExpectMessage("Reset all paths to defaults?", ui::Answer::No);
    d.Command(setup_dialog::kDefaults);
    EXPECT_EQ(d.Text(608).Text(), "typed");
    host.ExpectMessage("Reset all paths to defaults?", ui::Answer::Yes);
    d.Command(setup_dialog::kDefaults);
    EXPECT_EQ(d.Text(608).Text(), "TELIX");
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kPaths);
  EXPECT_EQ(W().Shared().settings.pathTable.terminal.str(), "TELIX");
}

TEST_F(Setup, PathsRefusesATextLongerThanItsFieldAndStaysOpen) {
  // The slash and 67 letters make 68 characters, one more than the field of the path table holds.
  // OK must refuse the text with the label of the field, not cut it, since a shortened path would
  // name something else.
  std::string longPath = "/" + std::string(67, 'p');  // 68 characters
  host.ExpectDialog("SETUP", [&](ui::Dialog& d) {
    d.Text(607).SetText(longPath);
    host.ExpectMessage(
        "Path/Name-commands to UnArchive util is longer than 67 characters.\r\nPlease give a "
        "shorter path.");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    // The first 67 characters are accepted, which shows that the limit itself is still allowed.
    d.Text(607).SetText(longPath.substr(0, 67));  // exactly 67 fits
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kPaths);
  EXPECT_EQ(W().Shared().settings.pathTable.unarchiver.str(), longPath.substr(0, 67));
}

TEST_F(Setup, PathsOffersToCreateAMissingWorkingDirectory) {
  std::string fresh = Home("NEWWORK");
  host.ExpectDialog("SETUP", [&](ui::Dialog& d) {
    d.Text(603).SetText(fresh);
    // The question names the field whose directory is missing. After No nothing has been created
    // and nothing stored, so the same OK can be tried again.
    host.ExpectMessageContaining("for Path to WORK dir does not exist.\r\nCreate it?",
                                 ui::Answer::No);
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended()) << "No leaves the dialog open to mend the path";
    EXPECT_FALSE(FileExists(fresh));
    // The second OK asks again. With Yes the directory is made first, and then the dialog closes
    // and stores the path.
    host.ExpectMessageContaining("does not exist", ui::Answer::Yes);
    d.Command(ui::kDialogOk);
  });
  MakeDirs(Home("QWK"));
  MakeDirs(Home("REP"));
  MakeDirs(Home("BACKUPS"));
  W().Command(menu::kPaths);
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_EQ(W().Shared().settings.pathTable.workDir.str(), fresh);
}

TEST_F(Setup, PathsSaysWhenADirectoryCannotBeCreated) {
  WriteFile(Home("afile"), "x");
  host.ExpectDialog("SETUP", [&](ui::Dialog& d) {
    // The other three directories point to one that exists, so the question can only be about
    // WORK. The path for WORK leads through a plain file, where no directory can be made even
    // after a Yes.
    for (int id : {601, 602, 604}) d.Text(id).SetText(Home());
    d.Text(603).SetText(Home("afile/WORK"));
    host.ExpectMessageContaining("does not exist", ui::Answer::Yes);
    host.ExpectMessageContaining("could not be created");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kPaths);
  // The failed path was refused and the dialog then cancelled, so the old work directory is still
  // the one in use.
  EXPECT_EQ(W().Shared().settings.pathTable.workDir.str(), Work());
}

TEST_F(Setup, PathsHelp) {
  host.ExpectDialog("SETUP", [](ui::Dialog& d) {
    d.Command(setup_dialog::kHelp);
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kPaths);
  ASSERT_EQ(host.helpShown.size(), 1u);
  // Three lines are given and two blank ones fill up the five of the help box.
  EXPECT_EQ(host.helpShown[0], (std::vector<std::string>{
                                   "Right now the program is using the QWK, REP, and WORK paths.",
                                   "Make sure these important paths are setup correctly.",
                                   "Also now using the zip and unzip paths.", "", ""}));
}

TEST_F(Setup, SystemShowsTheFixedOptionsAndTheMargins) {
  W().Shared().settings.leftMargin = 5;
  W().Shared().settings.rightMargin = 60;
  // The same checks run at both openings. The second one shows that what was changed on the fixed
  // options before OK was not kept, neither the buttons nor the two number fields.
  auto check = [](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Setup System");
    for (int id : {191, 193, 195, 197, 202, 215, 209}) EXPECT_TRUE(d.Button(id).Checked()) << id;
    for (int id : {192, 194, 196, 198, 201, 203, 204, 206})
      EXPECT_FALSE(d.Button(id).Checked()) << id;
    EXPECT_EQ(d.Text(207).Text(), "254");
    EXPECT_EQ(d.Text(208).Text(), "16");
    EXPECT_EQ(d.Text(210).Text(), "5");
    EXPECT_EQ(d.Text(211).Text(), "60");
  };
  host.ExpectDialog("SYSTEM", [&](ui::Dialog& d) {
    check(d);
    // The fixed options change nothing, and show their states again at the next opening.
    d.Button(191).SetChecked(false);
    d.Button(192).SetChecked(true);
    d.Button(209).SetChecked(false);
    d.Text(207).SetText("42");
    d.Command(ui::kDialogOk);
  });
  // Both dialogs are queued before the commands; they are used up in the order in which they were
  // queued.
  host.ExpectDialog("SYSTEM", [&](ui::Dialog& d) {
    check(d);
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kSystem);
  W().Command(menu::kSystem);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"trekdoor.wav", "trekdoor.wav"}));
  // OK does store the margins, but from fields that still held 5 and 60, so they come out
  // unchanged.
  EXPECT_EQ(W().Shared().settings.leftMargin, 5);
  EXPECT_EQ(W().Shared().settings.rightMargin, 60);
}

TEST_F(Setup, SystemStoresTheConvertedMargins) {
  for (const MarginCase& c : kMarginCases) {
    // The margins are put back before each case. The cases that keep the old value rely on 8 and
    // 70, and the result of the case before would otherwise leak in.
    W().Shared().settings.leftMargin = 8;
    W().Shared().settings.rightMargin = 70;
    TypeMargins(c.left, c.right);
    W().Command(menu::kSystem);
    EXPECT_EQ(W().Shared().settings.leftMargin, c.wantLeft) << c.name;
    EXPECT_EQ(W().Shared().settings.rightMargin, c.wantRight) << c.name;
  }
}

TEST_F(Setup, SystemMarginFieldsTakeNoMoreThanTwoCharacters) {
  host.ExpectDialog("SYSTEM", [](ui::Dialog& d) {
    d.Text(sd::kLeftMargin).SetText("123");
    // The field itself cuts the text to two characters as it is set, so the "123" that
    // ParseMarginField can handle does not arise from typing here.
    EXPECT_EQ(d.Text(sd::kLeftMargin).Text(), "12");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kSystem);
  EXPECT_EQ(W().Shared().settings.leftMargin, 12);
}

TEST_F(Setup, SystemRefusesALeftMarginNotLeftOfTheRightOne) {
  host.ExpectDialog("SYSTEM", [this](ui::Dialog& d) {
    d.Text(sd::kLeftMargin).SetText("50");
    d.Text(sd::kRightMargin).SetText("50");
    // The comparison comes after the conversion and wants the left margin strictly smaller, so 50
    // and 50 are refused.
    host.ExpectMessage("The left margin (50) must be less than the right margin (50).");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    d.Text(sd::kRightMargin).SetText("5");  // limited to 10, still right of nothing
    // The message shows the limited value, 10, and not the 5 that was typed. Only 4 against 10
    // passes, and that pair is what gets stored.
    host.ExpectMessage("The left margin (50) must be less than the right margin (10).");
    d.Command(ui::kDialogOk);
    d.Text(sd::kLeftMargin).SetText("4");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kSystem);
  EXPECT_EQ(W().Shared().settings.leftMargin, 4);
  EXPECT_EQ(W().Shared().settings.rightMargin, 10);
}

TEST_F(Setup, CrossedMarginsFromWrCfgWrapWithTheLeftMarginAtZero) {
  // The values go straight into the settings, past the check in the dialog, as a configuration
  // file could bring them. MarginsInForce turns 60 and 20 into 0 and 20. The text has 10 + 1 + 10
  // = 21 characters, one over the right margin, so the last key causes the break and the blank
  // gives way to it.
  W().Shared().settings.leftMargin = 60;
  W().Shared().settings.rightMargin = 20;
  // Typed key by key; the 21st character breaks the line at its blank.
  for (char c : std::string("aaaaaaaaaa bbbbbbbbbb"))
    W().Shared().edit.ReplaceSelection({&c, 1}, true);
  // With the left margin of 60 in force the first key would get 60 blanks in front and
  // the break would go in at the caret.
  EXPECT_EQ(W().Shared().edit.Text(), "aaaaaaaaaa\r\nbbbbbbbbbb");
}

TEST_F(Setup, SystemDefaultsOnlyAsksAndHelpShowsItsLines) {
  host.ExpectDialog("SYSTEM", [this](ui::Dialog& d) {
    host.ExpectMessage("Reset system to defaults?", ui::Answer::Yes);
    d.Command(sd::kDefaults);
    d.Command(sd::kHelp);
    // The margin is typed after Defaults and then dropped by Cancel, so the stored value is still
    // the 8 of the fixture.
    d.Text(sd::kLeftMargin).SetText("3");
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kSystem);
  EXPECT_EQ(W().Shared().settings.leftMargin, 8);
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0].size(), 5u);
  EXPECT_EQ(host.helpShown[0][3],
            "The left and right margin settings are used by word wrap feature.");
}

TEST_F(Setup, SoundsShowsTheEventsAndKeepsTheSwitchOfEach) {
  host.ExpectDialog("SOUNDS", [this](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Setup Sounds");
    const ui::ListControl& events = d.List(sounds_dialog::kEvents);
    ASSERT_EQ(events.Count(), 31);
    // A position in this list is not an index into the switches. The list is sorted, with "* App
    // Error" at 0, while the switches are written in their own order, which begins with "* Message
    // To You".
    EXPECT_EQ(events.Selection(), 0);
    EXPECT_EQ(events.Text(0), "* App Error");  // sorted: the first in sorted order
    EXPECT_EQ(events.Text(30), "Twits");
    // The file of the event shown.
    EXPECT_EQ(d.Text(sounds_dialog::kFile).Text(), "ohgodamn.wav");
    EXPECT_TRUE(d.Button(sounds_dialog::kPathFile).Checked());
    EXPECT_TRUE(d.Button(sounds_dialog::kAllSounds).Checked());
    // Select only moves the highlight. ListSelected sends the notice on which the dialog shows the
    // file and switch of the newly chosen event, so both calls are needed.
    d.List(sounds_dialog::kEvents).Select(30);
    d.ListSelected(sounds_dialog::kEvents);
    EXPECT_EQ(d.Text(sounds_dialog::kFile).Text(), "homes.wav");
    d.Text(sounds_dialog::kFile).SetText("mine.wav");
    d.Button(sounds_dialog::kPathFile).SetChecked(false);
    host.ExpectMessage("Reset all sound paths/names to defaults?", ui::Answer::Yes);
    d.Command(sounds_dialog::kDefaults);
    EXPECT_EQ(d.Text(sounds_dialog::kFile).Text(), "homes.wav");
    // Defaults has just put "homes.wav" back, so the file and the switch are changed a second
    // time. It is this second change that OK keeps.
    d.Text(sounds_dialog::kFile).SetText("mine.wav");
    d.Button(sounds_dialog::kPathFile).SetChecked(false);
    d.Command(sounds_dialog::kHelp);
    d.Command(ui::kDialogOk);
    auto& dialog = static_cast<SoundsDialog&>(d);
    EXPECT_EQ(dialog.Choice().file, "mine.wav");
    EXPECT_FALSE(dialog.Choice().pathFile);
  });
  W().Command(menu::kSounds);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"command.wav"});
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0][1],
            "This dialog lets you have a little fun by associating .wav sound files");
  // Twits is off now; another command plays its own file still.
  EXPECT_NE(ReadFile(Home("wr.snd")).find("Twits\tOff\tmine.wav\r\n"), std::string::npos);
  // Another event is tried to show that switching Twits off did not touch the rest.
  host.ExpectDialog("SYSTEM", PressCancel());
  W().Command(menu::kSystem);
  EXPECT_EQ(host.sounds.back(), "trekdoor.wav");
}

TEST_F(Setup, OneSwitchSilencesEverySoundAndCancelKeepsTheOldSwitches) {
  host.ExpectDialog("SOUNDS", [](ui::Dialog& d) {
    d.Button(sounds_dialog::kAllSounds).SetChecked(false);
    d.Command(ui::kDialogOk);
  });
  // The command plays its sound before its dialog opens, when the switch is still on. That makes
  // "command.wav" the one sound expected, although two more commands follow.
  W().Command(menu::kSounds);
  host.ExpectDialog("SYSTEM", PressCancel());
  W().Command(menu::kSystem);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"command.wav"});
  host.ExpectDialog("SOUNDS", [](ui::Dialog& d) {
    EXPECT_FALSE(d.Button(sounds_dialog::kAllSounds).Checked());
    // The switch is turned on in the dialog only. Cancel discards that, so both the switches in
    // use and the first line of wr.snd, 9 characters with its CR LF, still say off.
    d.Button(sounds_dialog::kAllSounds).SetChecked(true);
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kSounds);
  EXPECT_FALSE(W().Parts().sounds.Switches().allOn);
  EXPECT_EQ(ReadFile(Home("wr.snd")).substr(0, 9), "All\tOff\r\n");
}

// Every command of this part plays its file of the sound table before its dialog, and the
// home directory is current afterwards.
TEST_F(Setup, EachCommandPlaysItsSound) {
  // Each row ties a menu command to the dialog it opens and the file it plays. A command added to
  // this part of the menu needs a row here and its file in the sound table.
  struct Case {
    int menu;
    const char* dialog;
    const char* sound;
  } cases[] = {
      {menu::kSearchQuery, "SEARCH", "trekdoor.wav"},
      {menu::kResults, "RESULTS", "you_rang.wav"},
      {menu::kPaths, "SETUP", "crekydor.wav"},
      {menu::kSystem, "SYSTEM", "trekdoor.wav"},
      {menu::kSounds, "SOUNDS", "command.wav"},
      {menu::kSelectConferences, "NETWORKS", "outorder.wav"},
      {menu::kColors, "COLORS", "nbcolor.wav"},
  };
  for (const Case& c : cases) {
    host.sounds.clear();
    // The current directory is moved to WORK before each command. Without that, the check for the
    // home directory would pass even if the command did nothing about it.
    W().Shared().fs.ChangeDir(Work());
    host.ExpectDialog(c.dialog, PressCancel());
    W().Command(c.menu);
    EXPECT_EQ(host.sounds, std::vector<std::string>{c.sound}) << c.dialog;
    EXPECT_EQ(W().Shared().fs.CurrentDir(), Home()) << c.dialog;
    // The table names the same file for this command.
    bool listed = false;
    // The flag gathers over the whole table, since a file may belong to more than one event and
    // its position does not matter.
    for (const SoundEvent& e : kSoundTable) listed = listed || e.file == c.sound;
    EXPECT_TRUE(listed) << c.sound;
  }
  // The buttons act as their menu commands.
  host.sounds.clear();
  // The two buttons are tried on their own because they arrive through ButtonClicked, not through
  // Command, and must play the same files.
  host.ExpectDialog("SEARCH", PressCancel());
  W().ButtonClicked(ids::kSearchButton);
  host.ExpectDialog("RESULTS", PressCancel());
  W().ButtonClicked(ids::kResultsButton);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"trekdoor.wav", "you_rang.wav"}));
}

TEST(SoundTable, NamesEachFileOnceInTheListOfFiles) {
  // A set drops repeats, so equal sizes mean that no file is listed twice.
  std::set<std::string_view> files(kSoundFiles.begin(), kSoundFiles.end());
  EXPECT_EQ(files.size(), kSoundFiles.size());
  std::set<std::string_view> used;
  for (const SoundEvent& e : kSoundTable) used.insert(e.file);
  // The sets must match both ways: an event whose file is missing from the list fails here, and so
  // does a listed file that no event uses. A new sound therefore has to be entered in both tables.
  EXPECT_EQ(used, files);
}

}  // namespace
}  // namespace wm::testing
