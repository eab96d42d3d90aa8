// CONTROL.DAT as the reader takes it, and LoadPacket: the names formed from the board's
// identifier and the load of the INBOX.
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// CONTROL.DAT from its lines, each ended by eol.
std::string Lines(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string out;
  for (const auto& l : lines) out += l + eol;
  return out;
}

// Lines 1 to 10 of a usual packet.
std::vector<std::string> Head() {
  return {"My Test BBS",         "Testville, TX", "555-1234", "SYSOP", "1,MYBBS",
          "06-05-1994,09:07:00", "JOHN DOE",      "",         "0",     "5"};
}

std::vector<std::string> Texts(const ui::ListControl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.TextCopy(i));
  return out;
}

class ControlFile : public WindowTest {
 protected:
  // The reader and the load work from these settings, so the fixture fills them by hand: home
  // directory, paths, the Inbox kind and the name of the message file. WORK must exist before
  // Write can put a file in it.
  ControlFile() {
    W().Shared().settings.homeDir.set(Home());
    W().Parts().packets.SetDefaultPaths();
    W().Shared().settings.SetKind(DatabaseKind::Inbox);
    W().Shared().settings.databaseFile.set("MESSAGES.DAT");
    MakeDirs(Home("WORK"));
  }
  void Write(const std::string& bytes, const char* name = "CONTROL.DAT") {
    WriteFile(Home("WORK") + "/" + name, bytes);
  }
  // A reference to the live record, so a test that reads the control file several times sees the
  // texts of the latest read.
  const ControlInfoRecord& Info() { return W().Shared().settings.controlInfo; }
  std::vector<std::string> Numbers() { return Texts(W().Shared().lists.conferenceNumbers); }
  std::vector<std::string> Names() { return Texts(W().Shared().lists.conferenceNames); }
};

TEST_F(ControlFile, ReadsTheBoardLinesAndTheConferencesInFileOrder) {
  TestControl c;
  c.messages = "42";
  c.conferences = {{"0", "Main"}, {"1", "Chat"}, {"10", "Sales"}};
  Write(ControlDat(c));
  W().Parts().packets.ReadControlFile();
  EXPECT_EQ(Info().bbsName.str(), "My Test BBS");
  EXPECT_EQ(Info().location.str(), "Testville, TX");
  EXPECT_EQ(Info().dataNumber.str(), "555-1234");
  EXPECT_EQ(Info().sysOpName.str(), "SYSOP");
  EXPECT_EQ(Info().packetId.str(), "1,MYBBS");
  EXPECT_EQ(Info().creation.str(), "06-05-1994,09:07:00");
  EXPECT_EQ(Info().userName.str(), "JOHN DOE");
  EXPECT_EQ(Info().messages.str(), "42");
  EXPECT_EQ(Info().conferences.str(), "3");  // 0 to 2: the count line holds the highest
  EXPECT_EQ(W().Parts().packets.State().lastConference, 2);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0", "1", "10"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Main - 0", "Chat - 1", "Sales - 10"}));
}

TEST_F(ControlFile, BoardLinesAreCutToTwentyAndKeepTheirBytes) {
  auto lines = Head();
  lines[0] = "\xC9\xCD Caf\x82 \xE3 Board of the Big Valley";  // CP437 kept as it is
  lines[4] = "12345,ABCDEFGHIJKLMNOPQRSTU";
  lines.push_back("0");
  Write(Lines(lines));
  W().Parts().packets.ReadControlFile();
  // The cut counts bytes: ten up to the blank after \xE3, then "Board of t" makes twenty. No byte
  // above 127 is translated or dropped on the way.
  EXPECT_EQ(Info().bbsName.str(), "\xC9\xCD Caf\x82 \xE3 Board of t");
  // The serial number and comma count too: six characters for "12345," leave room for fourteen of
  // the identifier.
  EXPECT_EQ(Info().packetId.str(), "12345,ABCDEFGHIJKLMN");
  EXPECT_EQ(Info().sysOpName.str(), "SYSOP");  // the rest of a long line is skipped
}

TEST_F(ControlFile, ConferenceLinesInAllTheirForms) {
  struct Case {
    const char* name;
    std::vector<std::string> after;  // line 11 on
    std::string eol;
    int last;
    std::vector<std::string> numbers, names;
  } cases[] = {
      {"crlf", {"1", "0", "Main", "7", "Chat"}, "\r\n", 1, {"0", "7"}, {"Main - 0", "Chat - 7"}},
      {"lf-only", {"1", "0", "Main", "7", "Chat"}, "\n", 1, {"0", "7"}, {"Main - 0", "Chat - 7"}},
      {"leading-blanks-and-words-after",
       {"   1 conferences", "0", "A", "1", "B"},
       "\r\n",
       1,
       {"0", "1"},
       {"A - 0", "B - 1"}},
      {"trailing-blanks-removed",
       {"1", "5  ", "Main   ", "6", "   "},
       "\r\n",
       1,
       {"5", "6"},
       {"Main - 5", "  - 6"}},
      {"negative-count", {"-1", "0", "Main"}, "\r\n", -1, {}, {}},
      {"no-number", {"none", "0", "Main"}, "\r\n", -1, {}, {}},
      {"empty-line-11", {"", "0", "Main"}, "\r\n", -1, {}, {}},
      {"beyond-16-bits", {"99999", "0", "Main"}, "\r\n", -1, {}, {}},
      {"ends-during-pairs",
       {"2", "0", "Main", "1"},
       "\r\n",
       2,
       {"0", "1", ""},
       {"Main - 0", " - 1", " - "}},
      {"ctrl-z-ends-the-file",
       {"1", "0", "Ma\x1Ain", "1", "Chat"},
       "\r\n",
       1,
       {"0", ""},
       {"Ma - 0", " - "}},
      {"lone-cr-kept-inside", {"0", "0", "A\rB"}, "\n", 0, {"0"}, {"A\rB - 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An old entry is in the list before every read. Since the names are compared as a whole, each
    // case also shows that the list is emptied first, even when no conference follows.
    W().Shared().lists.conferenceNames.Append("left from the last packet");
    auto lines = Head();
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    // The line end under test closes the first ten lines as well, so the checks of board name and
    // message count below also show that no stray CR or LF stays in them.
    Write(Lines(lines, c.eol));
    W().Parts().packets.ReadControlFile();
    EXPECT_EQ(Info().bbsName.str(), "My Test BBS");
    EXPECT_EQ(Info().messages.str(), "5");
    EXPECT_EQ(W().Parts().packets.State().lastConference, c.last);
    EXPECT_EQ(Info().conferences.str(), std::to_string(c.last >= 0 ? c.last + 1 : 0));
    EXPECT_EQ(Numbers(), c.numbers);
    // A name made of blanks alone keeps one of them, hence "  - 6" with two blanks in front, while
    // a name the file never gave is empty and yields " - 1" with one.
    EXPECT_EQ(Names(), c.names);
  }
}

TEST_F(ControlFile, FileThatEndsEarlyGivesEmptyTexts) {
  // An old value, to show that a line the file lacks empties its text and does not leave what the
  // last packet put there.
  W().Shared().settings.controlInfo.userName.set("FROM BEFORE");
  Write("Short BBS\r\nSomewhere");  // no line end after the last line
  W().Parts().packets.ReadControlFile();
  EXPECT_EQ(Info().bbsName.str(), "Short BBS");
  EXPECT_EQ(Info().location.str(), "Somewhere");
  EXPECT_EQ(Info().userName.str(), "");
  EXPECT_EQ(Info().messages.str(), "");
  // The count reads 0 past the end, so conference 0 comes with empty lines.
  EXPECT_EQ(W().Parts().packets.State().lastConference, 0);
  EXPECT_EQ(Numbers(), std::vector<std::string>{""});
  EXPECT_EQ(Names(), std::vector<std::string>{" - "});
}

TEST_F(ControlFile, ThreeHundredConferencesStayInFileOrder) {
  TestControl c;
  // Cleared so that only the conferences made below are in the file and entry i of the lists is
  // conference i.
  c.conferences.clear();
  for (int i = 0; i < 300; ++i)
    c.conferences.push_back({std::to_string(i), "Conf " + std::to_string(i)});
  Write(ControlDat(c));
  W().Parts().packets.ReadControlFile();
  EXPECT_EQ(W().Parts().packets.State().lastConference, 299);
  // The sizes are asserted before the lists are indexed, since element 299 of a shorter vector
  // would be read out of bounds.
  ASSERT_EQ(Names().size(), 300u);
  ASSERT_EQ(Numbers().size(), 300u);
  // Appended, not sorted: "Conf 10" would sort before "Conf 9".
  EXPECT_EQ(Names()[9], "Conf 9 - 9");
  EXPECT_EQ(Names()[10], "Conf 10 - 10");
  EXPECT_EQ(Names()[299], "Conf 299 - 299");
  EXPECT_EQ(Numbers()[299], "299");
}

TEST_F(ControlFile, PairLinesAreCutTo255AndTheRestIsSkipped) {
  auto lines = Head();
  // The X is character 301 of the number line. It has to be cut off before trailing blanks are
  // removed: trimmed first, the line would end in X and keep its blanks, and "12" could not come
  // out.
  std::string longName(300, 'n'), longNumber = "12" + std::string(298, ' ') + "X";
  lines.insert(lines.end(), {"1", longNumber, longName, "2", "Next"});
  Write(Lines(lines));
  W().Parts().packets.ReadControlFile();
  std::string number = "12";  // 255 characters, then trailing blanks removed
  EXPECT_EQ(Numbers(), (std::vector<std::string>{number, "2"}));
  // The second pair shows that the reader went on to the next line. Had the 45 characters left of
  // the long name been taken as a line of their own, "2" and "Next" would have moved out of step.
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string(255, 'n') + " - 12", "Next - 2"}));
}

TEST_F(ControlFile, NameIsFoundInAnyCase) {
  // On a file system that tells case apart, opening the upper case name alone would miss this file
  // and leave the board name empty.
  Write(ControlDat({}), "control.dat");
  W().Parts().packets.ReadControlFile();
  EXPECT_EQ(Info().bbsName.str(), "My Test BBS");
}

TEST_F(ControlFile, MissingFileChangesNothing) {
  // The state an earlier load would leave: a board name, one listed conference and 0 as the last
  // index. All three must outlive a read that finds no file.
  W().Shared().settings.controlInfo.bbsName.set("Stored BBS");
  W().Shared().lists.conferenceNames.Append("Main - 0");
  W().Parts().packets.ConferencesListed(0);
  // A CONTROL.DAT in the current directory is not the WORK directory's.
  WriteFile(Home("CONTROL.DAT"), ControlDat({}));
  // With home as the current directory, a lookup by bare name would find the file just written
  // there and turn the board name into "My Test BBS".
  W().Shared().fs.ChangeDir(Home());
  W().Parts().packets.ReadControlFile();
  EXPECT_EQ(Info().bbsName.str(), "Stored BBS");
  EXPECT_EQ(Names(), std::vector<std::string>{"Main - 0"});
  EXPECT_EQ(W().Parts().packets.State().lastConference, 0);
}

// ---- LoadPacket ----

class LoadPacket : public ControlFile {};

TEST_F(LoadPacket, NamesTheOutboxAndReplyPacketAndLoadsTheInbox) {
  struct Case {
    const char* name;
    const char* line5;
    const char* outbox;
    const char* rep;
  } cases[] = {
      {"door-serial-and-id", "1,MYBBS", "MYBBS.MSG", "MYBBS.REP"},
      {"second-comma-stays", "1,MY,BBS", "MY,BBS.MSG", "MY,BBS.REP"},
      {"line-5-cut-to-20", "12345,ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMN.MSG",
       "ABCDEFGHIJKLMN.REP"},
      {"no-comma-whole-line", "MYBBS", "MYBBS.MSG", "MYBBS.REP"},
      {"climbs-out", "1,../../etc", "______etc.MSG", "______etc.REP"},
      {"slash", "1,A/B", "A_B.MSG", "A_B.REP"},
      {"drive-and-backslash", "1,C:\\X", "C__X.MSG", "C__X.REP"},
      {"control-characters", "1,\x01X\x1B", "_X_.MSG", "_X_.REP"},
  };
  host.ConfirmLoads();
  TestMessage first, second;
  // Two different conferences, so that the one announced after the load can be told to be that of
  // the last header, 7, and not of the first.
  first.conference = 3;
  second.conference = 7;
  WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({first, second}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestControl control;
    control.packetId = c.line5;
    control.conferences = {{"3", "Three"}, {"7", "Seven"}};
    Write(ControlDat(control));
    W().Parts().packets.LoadPacket();
    EXPECT_EQ(W().Parts().packets.State().outboxName, c.outbox);
    EXPECT_EQ(W().Parts().packets.State().repName, c.rep);
    // The same two messages are loaded in every case, so a count that stays at 2 shows that a load
    // replaces the one before it and does not add to it.
    EXPECT_EQ(W().Parts().store.State().messageCount, 2);
    // The conference of the last header the load read.
    EXPECT_EQ(W().Parts().display.State().announcedConference, 7);
  }
}

TEST_F(LoadPacket, SelectsTheInboxInTheDatabaseList) {
  host.ConfirmLoads();
  Write(ControlDat({}));
  WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({TestMessage{}}));
  // The database list is filled before the load, so that LoadPacket has an INBOX entry to select.
  W().Parts().store.FillDatabaseList();
  W().Parts().packets.LoadPacket();
  auto& list = W().Shared().lists.databaseList;
  ASSERT_GE(list.Selection(), 0);
  EXPECT_EQ(list.Text(list.Selection()), "INBOX");
}

TEST_F(LoadPacket, EmptyBoardNameStopsBeforeTheLoad) {
  TestControl control;
  control.bbsName = "";
  Write(ControlDat(control));
  // The messages are there to be loaded, so the count of 0 below comes from the empty board name
  // and not from a missing file.
  WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({TestMessage{}}));
  W().Parts().packets.LoadPacket();
  EXPECT_EQ(W().Parts().packets.State().outboxName, "");
  EXPECT_EQ(W().Parts().packets.State().repName, "");
  EXPECT_TRUE(host.dialogs.empty());  // no progress dialog: nothing was loaded
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
}

TEST_F(LoadPacket, WithoutControlFileTheStoredTextsNameTheFiles) {
  host.ConfirmLoads();
  // The stored board name is needed as well as the identifier: with an empty one LoadPacket would
  // stop before it forms any name. WORK holds no CONTROL.DAT here, so both texts reach it
  // unchanged.
  W().Shared().settings.controlInfo.bbsName.set("Stored BBS");
  W().Shared().settings.controlInfo.packetId.set("9,OLDBBS");
  W().Parts().packets.LoadPacket();
  EXPECT_EQ(W().Parts().packets.State().outboxName, "OLDBBS.MSG");
  EXPECT_EQ(W().Parts().packets.State().repName, "OLDBBS.REP");
}

}  // namespace
}  // namespace wm::testing
