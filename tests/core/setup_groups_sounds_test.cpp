// Conference groups (the .grp files, the door's requests in the OUTBOX) and the
// sound switches (wr.snd, Defaults, silence in one switch).
#include <filesystem>

#include "compose/phone_dialog.h"
#include "compose/spelling.h"
#include "packets/qwk.h"
#include "resources/ids.h"
#include "setup/conference_groups.h"
#include "setup/group_files.h"
#include "setup/networks_dialog.h"
#include "setup/sound_switches.h"
#include "store/message_scanner.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// A group file is the name, a count and one line for each conference. ParseGroupFile takes the
// count as an upper limit only: 9 with two lines gives both, 1 with two lines gives the first, and
// a word or a negative number lets the lines present decide. CRLF and bare LF both end a line, and
// a file without a usable name gives nullopt.
TEST(GroupFile, RoundTripAndWrongCountLines) {
  ConferenceGroup g{"Fidonet", {"Chat - 1", "Programming -", "Main - 0"}};
  EXPECT_EQ(GroupFileText(g), "Fidonet\r\n3\r\nChat - 1\r\nProgramming -\r\nMain - 0\r\n");
  EXPECT_EQ(ParseGroupFile(GroupFileText(g)), g);
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<ConferenceGroup> group;
  } cases[] = {
      {"empty", "", std::nullopt},
      {"binary-name", std::string("\0\x01", 2), std::nullopt},
      {"name-only", "Solo", ConferenceGroup{"Solo", {}}},
      {"count-too-big", "G\r\n9\r\nA - 1\r\nB - 2\r\n", ConferenceGroup{"G", {"A - 1", "B - 2"}}},
      {"count-too-small", "G\r\n1\r\nA - 1\r\nB - 2\r\n", ConferenceGroup{"G", {"A - 1"}}},
      {"count-not-a-number", "G\nlots\nA - 1\nB - 2", ConferenceGroup{"G", {"A - 1", "B - 2"}}},
      {"negative-count", "G\n-3\nA - 1\n", ConferenceGroup{"G", {"A - 1"}}},
      {"long-texts-cut", "A very long group name\n1\nA very long conference - 12\n",
       ConferenceGroup{"A very long gr", {"A very long co"}}},
      {"empty-and-binary-lines-skipped", std::string("G\n3\n\nA\x01\nB - 2\n"),
       ConferenceGroup{"G", {"B - 2"}}},
  };
  // Both texts in the long case are cut to 14 characters: "A very long group name" becomes "A very
  // long gr". Blank lines and lines with control characters are dropped without spoiling the rest,
  // so "B - 2" survives after two bad lines.
  for (const Case& c : cases) EXPECT_EQ(ParseGroupFile(c.bytes), c.group) << c.name;
  EXPECT_EQ(GroupFileName("Fidonet"), "Fidonet.grp");
  EXPECT_EQ(GroupFileName("Fido/Net"), "Fido_Net.grp");
  // The name is cut to 14 characters first, "../../etc/pass", then each slash and the leading dot
  // become "_". No separator is left, so the group's file cannot land outside the directory it is
  // joined to.
  EXPECT_EQ(GroupFileName("../../etc/passwd"), "_._.._etc_pass.grp");
  EXPECT_EQ(GroupFileName("   "), "_.grp");
}

// The request list is the difference of two selections, adds first. Here 9 is new and listed twice
// but gives one add, 1 is gone and gives a drop, and 0 stands in both and gives nothing.
TEST(DoorRequests, OneForEachConferenceChanged) {
  std::vector<long> before = {1, 0}, now = {0, 9, 9};
  EXPECT_EQ(DoorRequests(before, now),
            (std::vector<DoorRequest>{{9, kAddRequest}, {1, kDropRequest}}));
  EXPECT_TRUE(DoorRequests(now, now).empty());
}

using GroupFiles = StoreTest;

TEST_F(GroupFiles, StoredGroupsLoadBackAndOddFilesAreNoGroups) {
  W().Parts().setup.StoreConferenceGroup({"Fidonet", {"Chat - 1", "Main - 0"}});
  EXPECT_EQ(ReadFile(Home("Fidonet.grp")), "Fidonet\r\n2\r\nChat - 1\r\nMain - 0\r\n");
  // An empty file parses to nullopt, and the loader has to pass over it instead of listing a group
  // without a name; that is why one group is expected from two .grp files.
  WriteFile(Home("empty.grp"), "");
  std::vector<ConferenceGroup> groups = W().Parts().setup.LoadConferenceGroups();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (ConferenceGroup{"Fidonet", {"Chat - 1", "Main - 0"}}));
}

TEST_F(GroupFiles, DoorRequestsGoIntoTheOutboxOneAMessageToTheDoor) {
  // SendDoorRequests needs a named OUTBOX and the board's id, so both are set by hand here in
  // place of reading a packet. The present reply name is handed back in so that it stays as it is.
  // Of "1,MYBBS" the part after the comma reaches the first block of the OUTBOX.
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  // The result is the number of requests written. 513 is 2 * 256 + 1, so it reads back correctly
  // only if both bytes of the conference number are stored; with the low byte alone it would come
  // back as 1.
  EXPECT_EQ(W().Parts().setup.SendDoorRequests({{9, kAddRequest}, {513, kDropRequest}}), 2);
  std::string outbox = ReadFile(Work("MYBBS.MSG"));
  EXPECT_EQ(outbox.substr(0, 128), "MYBBS" + std::string(123, ' '));
  std::vector<MessageHeader> headers;
  std::vector<std::string> texts;
  MemorySource source(outbox);
  ScanCallbacks callbacks;
  // Message texts are wanted here because the body is checked too. The scan in the dialog test
  // below uses headers alone and leaves this unset.
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    headers.push_back(MessageHeader::Read(m.header));
    texts.emplace_back(m.text);
  };
  ScanMessages(source, false, callbacks);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(TrimRight(headers[0].to), "CAMMAIL");
  EXPECT_EQ(TrimRight(headers[0].from), "JOHN DOE");
  EXPECT_EQ(TrimRight(headers[0].subject), "ADD");
  EXPECT_EQ(headers[0].conference, 9);
  EXPECT_EQ(TrimRight(headers[1].subject), "DROP");
  EXPECT_EQ(headers[1].conference, 513);
  // The command stands in the body as well as in the subject. 0xE3 is the byte that ends a line in
  // QWK message text, where CR LF is not used.
  EXPECT_EQ(texts[1].substr(0, 5), "DROP\xE3");
  EXPECT_TRUE(W().Parts().packets.State().outboxPresent);
}

// The addressee comes from the CONTROLNAME line of DOOR.ID. The key matches in either case, blanks
// around the value are trimmed, and the value is cut to the 25 characters of the header's To
// field. With no file, no such line, an empty value or a control character in it, the request goes
// to CAMMAIL.
TEST_F(GroupFiles, DoorRequestsGoToTheDoorThePacketsDoorIdNames) {
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  struct {
    const char* doorId;  // nullptr: the packet has none
    const char* to;
  } cases[] = {
      {"DOOR = VMail\r\nVERSION = 2.1\r\ncontrolname =  VMAIL \r\nCONTROLTYPE = ADD\r\n", "VMAIL"},
      {"DOOR=Door\nCONTROLNAME=A door name far longer than the field\n",
       "A door name far longer th"},
      {"DOOR = Door\r\nCONTROLTYPE = ADD\r\n", "CAMMAIL"},  // names none
      {"CONTROLNAME = BAD\x01NAME\r\n", "CAMMAIL"},
      {"CONTROLNAME =\r\n", "CAMMAIL"},
      {nullptr, "CAMMAIL"},
  };
  for (const auto& c : cases) {
    // Both files go before each case. A DOOR.ID left behind would still name a door in the nullptr
    // case, and an old OUTBOX could put an earlier case's request at the offset read below.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(Work("MYBBS.MSG"));
    std::filesystem::remove(Work("DOOR.ID"));
    if (c.doorId) WriteFile(Work("DOOR.ID"), c.doorId);
    ASSERT_EQ(W().Parts().setup.SendDoorRequests({{9, kAddRequest}}), 1) << c.to;
    std::string outbox = ReadFile(Work("MYBBS.MSG"));
    // The id block and the first message header take 128 bytes each. The assertion stops the test
    // before the raw pointer read at offset 128 could run past the end of the string.
    ASSERT_GE(outbox.size(), 256u);
    EXPECT_EQ(
        TrimRight(
            MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(outbox.data()) + 128).to),
        c.to);
  }
}

// No board files are named here, which is the state before any packet is read. The call must tell
// the user, return 0 and leave the work directory empty, not start an OUTBOX without a board id.
TEST_F(GroupFiles, WithoutAPacketNoRequestIsWritten) {
  host.ExpectMessage("There is no OUTBOX yet: it comes with the first mail packet read.");
  EXPECT_EQ(W().Parts().setup.SendDoorRequests({{9, kAddRequest}}), 0);
  EXPECT_EQ(ListDir(Work()), std::vector<std::string>{});
}

TEST_F(GroupFiles, TheConferencesDialogKeepsItsGroupAndAsksTheDoorForTheChanges) {
  namespace nd = networks_dialog;
  Conferences({{"0", "Main"}, {"1", "Chat"}, {"9", "Code"}});
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
  // Conference 77 is in the group but not in the packet. It must neither appear in the list nor
  // turn into a drop request: the changes are counted from what the dialog could select when it
  // opened, not from the stored lines.
  WriteFile(Home("Fidonet.grp"), "Fidonet\r\n2\r\nChat - 1\r\nGone - 77\r\n");
  host.ExpectDialog("NETWORKS", [this](ui::Dialog& d) {
    EXPECT_EQ(Entries(d.List(nd::kNetworks)), (std::vector<std::string>{"All", "Fidonet"}));
    EXPECT_EQ(d.List(nd::kNetworks).Selection(), 1);
    // The group's conference the packet has is selected; the one it lacks is passed over.
    EXPECT_EQ(Entries(d.List(nd::kSelected)), std::vector<std::string>{"Chat - 1"});
    // Positions depend on the sorted order. Unselected holds "Code - 9" and "Main - 0", so 0 is
    // Code; once it has moved, Selected holds "Chat - 1" and "Code - 9", so 0 is Chat. Changing
    // the names above can change what these indexes mean.
    d.List(nd::kUnselected).Select(0);  // Code - 9
    d.Command(nd::kMoveRight);
    d.List(nd::kSelected).Select(0);  // Chat - 1
    d.Command(nd::kMoveLeft);
    // The answer is queued before OK because the question comes up during the menu command, once
    // OK has been pressed.
    host.ExpectMessage("Put 2 add and drop requests for the mail door into the OUTBOX?",
                       ui::Answer::Yes);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kSelectConferences);
  // OK rewrites the file from the Selected list, so "Gone - 77" disappears from it together with
  // "Chat - 1".
  EXPECT_EQ(ReadFile(Home("Fidonet.grp")), "Fidonet\r\n1\r\nCode - 9\r\n");
  std::vector<std::pair<std::string, int>> requests;
  const std::string outbox = ReadFile(Work("MYBBS.MSG"));
  MemorySource source(outbox);
  ScanCallbacks callbacks;
  callbacks.message = [&](const ScannedMessage& m) {
    MessageHeader h = MessageHeader::Read(m.header);
    requests.emplace_back(TrimRight(h.subject), h.conference);
  };
  ScanMessages(source, false, callbacks);
  EXPECT_EQ(requests, (std::vector<std::pair<std::string, int>>{{"ADD", 9}, {"DROP", 1}}));
  // A group deleted in the dialog loses its file; No sends nothing.
  host.ExpectDialog("NETWORKS", [this](ui::Dialog& d) {
    d.List(nd::kNetworks).Select(1);
    host.ExpectMessage("Delete group Fidonet ?", ui::Answer::Ok);
    d.Command(nd::kDelete);
    // Deleting the group leaves its conference selected. Moving "Code - 9" back empties the list,
    // which makes one change to ask about and a count of 0 in All.grp.
    d.List(nd::kSelected).Select(0);
    d.Command(nd::kMoveLeft);
    host.ExpectMessage("Put 1 add or drop request for the mail door into the OUTBOX?",
                       ui::Answer::No);
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kSelectConferences);
  EXPECT_FALSE(FileExists(Home("Fidonet.grp")));
  EXPECT_EQ(ReadFile(Home("All.grp")), "All\r\n0\r\n");
  // The id block and two blocks for each of the first two requests, header and text, make 640
  // bytes. The request answered with No would have added 256 more.
  EXPECT_EQ(ReadFile(Work("MYBBS.MSG")).size(), 128u + 4 * 128u);
  EXPECT_TRUE(host.Unused().empty());
}

// ---- sound switches ----

TEST(SoundSwitchesFile, ReadsBackAsWrittenAndDefaultsFillTheRest) {
  ASSERT_EQ(SoundsDialogEvents().size(), 31u);
  SoundSwitches s = DefaultSoundSwitches();
  EXPECT_EQ(SoundForEvent(s, "Twits"), "homes.wav");
  EXPECT_EQ(SoundForEvent(s, "Pack"), "");
  // The events array is addressed by SoundEventIndex, not by a position in the dialog's list,
  // which is sorted. One event gets another file and one is switched off, so the round trip covers
  // both fields.
  s.events[static_cast<std::size_t>(SoundEventIndex("Twits"))] = {"quack.wav", true};
  s.events[static_cast<std::size_t>(SoundEventIndex("* Message To You"))].on = false;
  EXPECT_EQ(ParseSoundSwitches(SoundSwitchesText(s)), s);
  // The first 42 characters are two whole lines: 8 for the master switch, which has no file, and
  // 34 for the first event with its switch and file, CR LF included.
  EXPECT_EQ(SoundSwitchesText(DefaultSoundSwitches()).substr(0, 42),
            "All\tOn\r\n* Message To You\tOn\tredalert.wav\r\n");
  // Parsing starts from the defaults and changes only what a usable line names. An unknown event,
  // a file name with a path in it or an over-long line therefore leaves the default set untouched,
  // while "all" is understood in lower case.
  struct Case {
    const char* name;
    std::string bytes;
    SoundSwitches expected;
  } cases[] = {
      {"empty", "", DefaultSoundSwitches()},
      {"binary", std::string("\0\xFF\x01", 3), DefaultSoundSwitches()},
      {"unknown-event", "Fireworks\tOn\tboom.wav\r\n", DefaultSoundSwitches()},
      {"path-refused", "Twits\tOn\t../../x.wav\r\n", DefaultSoundSwitches()},
      {"all-off", "all\toff\r\n",
       [] {
         SoundSwitches k = DefaultSoundSwitches();
         k.allOn = false;
         return k;
       }()},
      {"over-long", "Twits\tOn\t" + std::string(70000, 'w'), DefaultSoundSwitches()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSoundSwitches(c.bytes), c.expected) << c.name;
}

// PlayWave takes a built-in file name, finds the event it belongs to and plays that event's
// present file if the event is on. A name that belongs to no event is played as given.
// PlayEventSound starts from the event's name instead.
TEST_F(GroupFiles, SoundSwitchesDecideWhatPlays) {
  SoundSwitches s = W().Parts().sounds.Switches();
  s.events[static_cast<std::size_t>(SoundEventIndex("Twits"))] = {"quack.wav", true};
  s.events[static_cast<std::size_t>(SoundEventIndex("* App Error"))].on = false;
  // s is a copy, so a change to it has no effect until SetSwitches hands it over. The same step
  // follows each later change in this test.
  W().Parts().sounds.SetSwitches(s);
  W().Parts().sounds.PlayWave("homes.wav");     // the Twits event's own file: the user's file plays
  W().Parts().sounds.PlayWave("ohgodamn.wav");  // switched off
  W().Parts().sounds.PlayWave("kaboom.wav");    // no event of the dialog: as named
  W().Parts().sounds.PlayEventSound("Pack");    // no file
  s.events[static_cast<std::size_t>(SoundEventIndex("Pack"))].file = "pack.wav";
  W().Parts().sounds.SetSwitches(s);
  W().Parts().sounds.PlayEventSound("Pack");
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"quack.wav", "kaboom.wav", "pack.wav"}));
  // Twits and the Character Picker share homes.wav; each event keeps its own switch.
  s.events[static_cast<std::size_t>(SoundEventIndex("Twits"))].on = false;
  W().Parts().sounds.SetSwitches(s);
  W().Parts().sounds.PlayEventSound("Character Picker");
  EXPECT_EQ(host.sounds.back(), "homes.wav");
  // The fourth sound is taken off again so that the count of 3 below shows that the three calls
  // made in silence added nothing.
  host.sounds.pop_back();
  s.allOn = false;  // silence in one switch
  W().Parts().sounds.SetSwitches(s);
  W().Parts().sounds.PlayWave("kaboom.wav");
  W().Parts().sounds.PlayWave("homes.wav");
  W().Parts().sounds.PlayEventSound("Pack");
  EXPECT_EQ(host.sounds.size(), 3u);
  // Kept in wr.snd: a second start reads them back.
  MainWindow again(host, Home());
  // wr.snd lies in the home directory, so the directory is set before the choice files are read.
  again.Shared().settings.homeDir.set(Home());
  ReadChoiceFiles(again);
  EXPECT_FALSE(again.Parts().sounds.Switches().allOn);
  EXPECT_EQ(SoundForEvent(again.Parts().sounds.Switches(), "Pack"), "");
  // With the master switch off SoundForEvent gives an empty name, yet the event's own file is
  // kept. Turning the switch on again in the local copy brings "pack.wav" back.
  s.allOn = true;
  EXPECT_EQ(SoundForEvent(s, "Pack"), "pack.wav");
}

// The events that have no sound of their own play the file the user gives them.
TEST_F(GroupFiles, EventsWithoutASoundPlayTheFileTheUserGives) {
  const std::pair<const char*, const char*> given[] = {
      {"+ Trash Button", "trash.wav"}, {"+ Steal Button", "steal.wav"},
      {"+ Spell Button", "spell.wav"}, {"+ Dial Button", "dial.wav"},
      {"Run Apps", "apps.wav"},        {"Phone List", "phone.wav"},
  };
  SoundSwitches switches = W().Parts().sounds.Switches();
  for (const auto& [event, file] : given)
    switches.events[static_cast<std::size_t>(SoundEventIndex(event))].file = file;
  UseSounds(W(), switches);
  // The list is emptied so that the final comparison sees just the sounds of the commands below,
  // in the order they were given.
  host.sounds.clear();
  host.ExpectMessage("Nothing marked to steal!");
  W().ButtonClicked(ids::kStealButton);
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::No);
  W().ButtonClicked(ids::kSpellButton);
  WriteFile(Home("wr.phn"), "Sample board 555-0100\r\n");
  // The phone list plays its own file as it opens and the dial button's file on kDial, hence
  // "phone.wav" before "dial.wav". The entry in wr.phn gives the dialog a number to dial.
  host.ExpectDialog("PHONE", [](ui::Dialog& d) {
    d.Command(phone_dialog::kDial);
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kPhoneList);
  // Starting a program from the Run menu plays the file of "Run Apps". That event has none by
  // default, which is why the Run menu tests expect silence.
  W().Command(menu::kCalculator);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"steal.wav", "spell.wav", "phone.wav",
                                                   "dial.wav", "apps.wav"}));
}

}  // namespace
}  // namespace wm::testing
