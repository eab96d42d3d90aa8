// The mail router: wr.rte's rules and the copies of a packet's messages in their folders,
// byte for byte, the INBOX untouched.
#include "packets/qwk.h"
#include "store/folders.h"
#include "store/router.h"
#include "store/text_records.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// Runs messages through the routing rules and compares the resulting folder files with bytes put
// together in advance. The rule tests only parse text and pick a rule, with no window. One folder
// test calls RouteMessages directly; the later two go through LoadPacket, which copies messages
// only after PacketUnpacked(true) has announced a new packet. Both kinds write their files and
// rules first, then read the folders back whole, so a lost, doubled or reordered message shows up.
TestMessage In(int conference, std::string subject) {
  TestMessage m;
  m.conference = conference;
  m.subject = std::move(subject);
  // Reads m.subject, not the parameter, which has been moved from by now.
  m.lines = {"About " + m.subject + "."};
  return m;
}

const std::string kZero = MessageFile({}, "Produced by the test board");
const std::string kMain1 = MessageBytes(In(0, "main one")), kChat = MessageBytes(In(7, "chat")),
                  kMain2 = MessageBytes(In(0, "main two")), kCode = MessageBytes(In(9, "code"));

TEST(RouterRules, ReadBackAsWrittenAndOddLinesAreLeftOut) {
  std::vector<RouteRule> rules = {
      {"MYBBS", "7", "Chat log"}, {"MYBBS", "*", "Everything"}, {"other", "0", "Other"}};
  EXPECT_EQ(ParseRouterRules(RouterRulesText(rules)), rules);
  EXPECT_EQ(RouterRulesText(rules),
            "MYBBS\t7\tChat log\r\nMYBBS\t*\tEverything\r\nother\t0\tOther\r\n");
  // A bad line is dropped without an error. The binary case passes its length, 15, because a plain
  // literal would end at the zero byte. In the last case the line is cut at 255 characters: "A",
  // tab, "1", tab take 4, leaving 251 for the folder.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<RouteRule> rules;
  } cases[] = {
      {"empty", "", {}},
      {"no-tabs", "MYBBS 7 Chat\r\n", {}},
      {"not-a-number", "MYBBS\tseven\tChat\r\n", {}},
      {"too-big", "MYBBS\t70000\tChat\r\n", {}},
      {"no-folder", "MYBBS\t7\t   \r\n", {}},
      {"binary", std::string("MY\0BBS\t7\tChat\r\n", 15), {}},
      {"lf-and-last-without-end", "A\t1\tOne\nB\t2\tTwo", {{"A", "1", "One"}, {"B", "2", "Two"}}},
      {"over-long-line-cut", "A\t1\t" + std::string(400, 'f'), {{"A", "1", std::string(251, 'f')}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRouterRules(c.bytes), c.rules) << c.name;
}

TEST(RouterRules, AConferenceRuleGoesBeforeTheBoardsRuleForEveryConference) {
  // The "*" rule stands first and in lower case, so taking the first match would send conference 7
  // to the wrong folder, and comparing case would lose conference 9.
  std::vector<RouteRule> rules = {
      {"mybbs", "*", "All of it"}, {"MYBBS", "7", "Chat"}, {"OTHER", "9", "Code"}};
  EXPECT_EQ(RouteFor(rules, "MYBBS", 7)->folder, "Chat");
  EXPECT_EQ(RouteFor(rules, "MYBBS", 9)->folder, "All of it");
  EXPECT_EQ(RouteFor(rules, "THIRD", 9), nullptr);
}

using Router = StoreTest;

TEST_F(Router, RoutedMessagesAreAppendedByteForByteAndTheInboxStaysAsItWas) {
  const std::string inbox = kZero + kMain1 + kChat + kMain2 + kCode;
  WriteFile(Work("MESSAGES.DAT"), inbox);
  WriteFile(Home("CHAT.DB"), FolderBlockZero("Chat") + kCode);  // a folder with a message already
  // Only the first two rules find messages. Conference 42 is not in the packet, and the rule for
  // conference 9 belongs to another board although the packet has such a message.
  std::vector<RouteRule> rules = {{"MYBBS", "7", "Chat"},
                                  {"MYBBS", "0", "Main board"},
                                  {"MYBBS", "42", "Not in the packet"},
                                  {"OTHER", "9", "Other board"}};
  std::vector<RoutedFolder> routed =
      RouteMessages(W().Shared().fs, Home(), Work("MESSAGES.DAT"), "MYBBS", rules);
  ASSERT_EQ(routed.size(), 2u);
  EXPECT_EQ(ReadFile(Home("CHAT.DB")), FolderBlockZero("Chat") + kCode + kChat);
  // The file name is the folder's first eight characters in capitals, with the space as an
  // underscore. Both messages keep their packet order, though a chat message lies between them.
  EXPECT_EQ(ReadFile(Home("MAIN_BOA.DB")), FolderBlockZero("Main board") + kMain1 + kMain2);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), inbox);
  // A rule without messages must not leave an empty folder behind; WORK is the fixture's own
  // directory.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"CHAT.DB", "MAIN_BOA.DB", "WORK"}));
  for (const RoutedFolder& r : routed) EXPECT_FALSE(r.failed) << r.folder;
}

TEST_F(Router, APacketIsRoutedOnceAndAFolderRemovedIsMadeAgain) {
  WriteFile(Work("control.dat"), ControlDat({}));
  WriteFile(Work("MESSAGES.DAT"), kZero + kMain1 + kChat);
  UseRoutes(W(), {{"MYBBS", "*", "Everything"}});
  W().Shared().settings.SetKind(DatabaseKind::Inbox);
  W().Shared().settings.databaseFile.set("MESSAGES.DAT");
  W().Parts().store.PacketUnpacked(true);  // as the unpacking of a packet leaves it
  W().Parts().packets.LoadPacket();
  EXPECT_EQ(ReadFile(Home("EVERYTHI.DB")), FolderBlockZero("Everything") + kMain1 + kChat);
  // The new folder is in the database list; the INBOX is loaded whole.
  EXPECT_GE(W().Shared().lists.databaseList.FindPrefix("Everything"), 0);
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // Loaded again (the next start with the same INBOX): no second copy.
  W().Parts().store.ResetLists();
  // PacketUnpacked is not called before this load, so nothing is routed again.
  W().Parts().packets.LoadPacket();
  EXPECT_EQ(ReadFile(Home("EVERYTHI.DB")), FolderBlockZero("Everything") + kMain1 + kChat);
  // The folder removed behind the program's back comes back with the next packet.
  std::remove(Home("EVERYTHI.DB").c_str());
  W().Parts().store.PacketUnpacked(true);
  W().Parts().store.ResetLists();
  W().Parts().packets.LoadPacket();
  EXPECT_EQ(ReadFile(Home("EVERYTHI.DB")), FolderBlockZero("Everything") + kMain1 + kChat);
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Router, AFolderThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  WriteFile(Work("control.dat"), ControlDat({}));
  WriteFile(Work("MESSAGES.DAT"), kZero + kMain1);
  WriteFile(Home("FULL.DB"), FolderBlockZero("Full"));
  UseRoutes(W(), {{"MYBBS", "0", "Full"}});
  W().Shared().settings.SetKind(DatabaseKind::Inbox);
  W().Shared().settings.databaseFile.set("MESSAGES.DAT");
  W().Parts().store.PacketUnpacked(true);
  // Set after the files and rules are in place, so that the fault falls on what LoadPacket writes.
  // Ten bytes are fewer than one message, so the append breaks off partway and has to be undone.
  W().Shared().fs.SetWriteFault(DiskFullAfter(10));
  host.ExpectMessage(
      "The router could not add messages to the folders:\r\nFull\r\nThey are as they were; the "
      "INBOX holds every message.");
  W().Parts().packets.LoadPacket();
  W().Shared().fs.SetWriteFault({});
  EXPECT_EQ(ReadFile(Home("FULL.DB")), FolderBlockZero("Full"));
  // A failed copy does not stop the INBOX from loading.
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
}

}  // namespace
}  // namespace wm::testing
