// The message lists: summary lines, the conference and view lists, the choice of view, the
// reactions to the shown combo boxes, and the database list with the folders.
#include "packets/qwk.h"
#include "store/folders.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

using Lists = StoreTest;

// Only four fields are set; the rest keep the defaults of TestMessage, body included, which is why
// a test further down can expect the text "Hello there." from a message built here.
TestMessage Message(std::string from, std::string to, std::string subject, int conference = 0) {
  TestMessage m;
  m.from = std::move(from);
  m.to = std::move(to);
  m.subject = std::move(subject);
  m.conference = conference;
  return m;
}

// The resize both fills and cuts, so the result has exactly the given width: "Hello" becomes 5
// letters and 20 blanks. The default of 25 is the width of the subject at the end of a summary
// line; the folder tests pass 128 for a display name.
std::string Pad(std::string text, std::size_t width = 25) {
  text.resize(width, ' ');
  return text;
}

// Counts what a list's view is told.
struct CountingView : ui::ControlView {
  // Entries added one by one and whole refreshes are counted apart, so a test can tell a bulk fill
  // from a loop of insertions. Selection and state changes are ignored.
  int resets = 0, inserted = 0, removed = 0;
  void Reset(ui::Control&) override { ++resets; }
  void Inserted(ui::Control&, int, int) override { ++inserted; }
  void Removed(ui::Control&, int, int) override { ++removed; }
  void SelectionChanged(ui::Control&) override {}
  void StateChanged(ui::Control&) override {}
};

// The names behave as fields of 25 characters filled with blanks and cut before their second
// space. SYSOP has its second space at index 6, so one blank stays and, with the arrow's own, two
// are seen before it; JOHN DOE has it at index 8 and shows one. A name that fills all 25
// characters has no padding to keep.
TEST_F(Lists, SummaryLineKeepsNamesToTheirSecondSpace) {
  struct Case {
    const char* name;
    TestMessage message;
    std::string line;
  } cases[] = {
      {"one-word-names-padded", Message("SYSOP", "ALL", "Hello"),
       "SYSOP  > ALL  : " + Pad("Hello")},
      {"two-words-whole", Message("JOHN DOE", "MARY SMITH", "Re: x"),
       "JOHN DOE > MARY SMITH : " + Pad("Re: x")},
      {"three-words-cut", Message("JOHN Q PUBLIC", "A B C D", "s"), "JOHN Q > A B : " + Pad("s")},
      {"name-filling-the-field", Message("ABCDEFGHIJKLMNOPQRSTUVWXY", "ALL", "s"),
       "ABCDEFGHIJKLMNOPQRSTUVWXY > ALL  : " + Pad("s")},
      {"two-words-filling-the-field", Message("ABCDEFGHIJKL NOPQRSTUVWXY", "ALL", "s"),
       "ABCDEFGHIJKL NOPQRSTUVWXY > ALL  : " + Pad("s")},
  };
  for (const auto& c : cases) {
    // Each load has to replace the line of the case before, or the count would grow past 1.
    LoadFolder(MessageFile({c.message}));
    ASSERT_EQ(W().Shared().lists.summaryList.Count(), 1) << c.name;
    EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(0), c.line) << c.name;
  }
}

// Only the addressee counts, as whole words and without regard to case; the user's name
// is cut as the summary line cuts the addressee's.
TEST_F(Lists, ViewListsFollowTheAddressee) {
  // The name must be in place before the load, since the personal list is built while the database
  // is read. It is cut like the addressee, so JOHN Q PUBLIC is looked for as JOHN Q.
  W().Shared().settings.controlInfo.userName.set("JOHN Q PUBLIC");
  LoadInbox(MessageFile({
      Message("SYSOP", "JOHN Q PUBLIC", "Hello"),     // 128: both cut to JOHN Q
      Message("SYSOP", "John Q", "Hi"),               // 384: another letter case
      Message("JOHN Q PUBLIC", "MARY", "From him"),   // 640: before the arrow
      Message("SYSOP", "ALL", "News"),                // 896: to ALL
      Message("SYSOP", "MARY", "Hi ALL of you"),      // 1152: " ALL " in the subject only
      Message("SYSOP", "ALLEN", "Hi"),                // 1408: ALLEN is not ALL
      Message("SYSOP", "all", "News"),                // 1664: another letter case
      Message("SYSOP", "MARY", "For JOHN Q PUBLIC"),  // 1920: the subject names him only
      Message("SYSOP", "ALL", "Fwd: JOHN Q PUBLIC"),  // 2176: to ALL, not to him
      Message("SYSOP", "JOHN QUINCY", "Hi"),          // 2432: JOHN Q is no word of it
  }));
  // The view lists hold file offsets as text. The first 128 bytes come before any message, and
  // each message here takes a header block and one text block, 256 bytes together, so the n-th
  // starts at 128 + 256 * (n - 1): the ninth at 2176.
  EXPECT_EQ(Entries(W().Shared().lists.personalList), (std::vector<std::string>{"128", "384"}));
  EXPECT_EQ(W().Parts().store.State().personalCount, 2);
  EXPECT_EQ(Entries(W().Shared().lists.toAllList),
            (std::vector<std::string>{"896", "1664", "2176"}));
  EXPECT_EQ(W().Parts().store.State().toAllCount, 3);
  // Both views have entries here, two and three, and the personal one wins.
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
}

// These lines are already in summary form, so the rule is checked without loading a database. The
// addressee lies between the arrow and the colon; names on either side of that stretch must not
// match. A blank user is turned down outright, as is a line without an arrow.
TEST(Addressee, WholeWordsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* line;
    const char* user;
    bool addressed;
  } cases[] = {
      {"same-case", "SYSOP  > TEST USER : Hello", "TEST USER", true},
      {"mixed-case-board", "SYSOP  > Test User : Hello", "TEST USER", true},
      {"all-padded", "SYSOP  > ALL  : Hello", "ALL", true},
      {"allen-is-not-all", "SYSOP  > ALLEN  : Hello", "ALL", false},
      {"subject-does-not-count", "SYSOP  > MARY  : TEST USER", "TEST USER", false},
      {"sender-does-not-count", "TEST USER > MARY  : x", "TEST USER", false},
      {"blank-user", "SYSOP  > MARY  : x", " ", false},
      {"no-arrow", "garbage", "ALL", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressedTo(AddresseeOf(c.line), c.user), c.addressed) << c.name;
}

// The part of a conference entry that a narrow combo box keeps whole.
TEST(ConferenceEntry, TheNumberIsKeptWhole) {
  // The result is the index of the last " - " with a number after it: 16 after "DOVE-Net General",
  // and 5 rather than 1 in "A - B - 7". An entry that is only a number gives 0, so all of it is
  // kept. Without the full separator, blanks on both sides, the result is the length of the entry
  // and nothing is kept whole, as with 8 for "Name-400".
  struct Case {
    const char* entry;
    std::size_t at;
  } cases[] = {
      {"DOVE-Net General - 400", 16},
      {"Chat - 10", 4},
      {"A - B - 7", 5},
      {"400", 0},
      {"Main", 4},
      {"Name-400", 8},
      {"Name -400", 9},
      {"", 0},
      {" - 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ConferenceNumberAt(c.entry), c.at) << c.entry;
}

// The sender " ALL" starts with a blank, so its summary line has ALL between blanks before the
// arrow; a search of the whole line would count it. Only the third message, at 128 + 2 * 256 =
// 640, is addressed to SYSOP.
TEST_F(Lists, NamesBeforeTheArrowDoNotCount) {
  W().Shared().settings.controlInfo.userName.set("SYSOP");
  LoadInbox(MessageFile({Message("SYSOP", "MARY", "x"), Message(" ALL", "MARY", "x"),
                         Message("MARY", "SYSOP", "x")}));
  EXPECT_EQ(Entries(W().Shared().lists.personalList), (std::vector<std::string>{"640"}));
  EXPECT_EQ(W().Parts().store.State().toAllCount, 0);
}

// With no personal messages and none to ALL, the choice of view falls through to all messages.
TEST_F(Lists, EmptyUserNameMatchesNothing) {
  W().Shared().settings.controlInfo.userName.set("");
  LoadInbox(MessageFile({Message("SYSOP", "JOHN DOE", "x")}));
  EXPECT_EQ(W().Parts().store.State().personalCount, 0);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
}

// An INBOX opens on the personal view if it has entries, else on the one to ALL, else on all
// messages; a folder opens on all messages even with a personal one in it. The number from before
// is kept if the chosen view reaches that far, otherwise it becomes 1: in "beyond-the-view" number
// 2 would fit the three messages but not the one personal message.
TEST_F(Lists, ViewChoiceAndCurrentNumber) {
  // The user name is not set in this test, so these addressees are measured against the fixture's
  // own user, JOHN DOE.
  auto personal = Message("SYSOP", "JOHN DOE", "x");
  auto toAll = Message("SYSOP", "ALL", "x");
  auto other = Message("SYSOP", "MARY", "x");
  struct Case {
    const char* name;
    DatabaseKind kind;
    std::vector<TestMessage> messages;
    long numberBefore;
    ViewMode view;
    long numberAfter;
  } cases[] = {
      {"personal-first",
       DatabaseKind::Inbox,
       {toAll, personal, personal},
       2,
       ViewMode::Personal,
       2},
      {"to-all-next", DatabaseKind::Inbox, {other, toAll}, 1, ViewMode::ToAll, 1},
      {"all-messages-last",
       DatabaseKind::Outbox,
       {other, other, other},
       3,
       ViewMode::AllMessages,
       3},
      {"folder-always-all", DatabaseKind::Folder, {personal, other}, 2, ViewMode::AllMessages, 2},
      {"beyond-the-view", DatabaseKind::Inbox, {personal, other, other}, 2, ViewMode::Personal, 1},
      {"zero", DatabaseKind::Inbox, {other}, 0, ViewMode::AllMessages, 1},
  };
  for (const auto& c : cases) {
    // Folders are read from the home directory, the INBOX and OUTBOX from the work directory, so
    // the file has to be written where its kind is looked for.
    std::string dir = c.kind == DatabaseKind::Folder ? Home() : Work();
    WriteFile(dir + "/VIEW.DAT", MessageFile(c.messages));
    // Kind, file name and position are all inputs of the load and must be set before it.
    W().Shared().settings.SetKind(c.kind);
    W().Shared().settings.databaseFile.set("VIEW.DAT");
    W().Parts().store.RestorePosition(c.numberBefore);  // as a reload after a deletion leaves it
    W().Parts().store.LoadDatabase();
    EXPECT_EQ(W().Parts().store.State().viewMode, c.view) << c.name;
    EXPECT_EQ(W().Parts().store.State().currentNumber, c.numberAfter) << c.name;
  }
  // A folder still has its personal list built.
  EXPECT_EQ(W().Parts().store.State().personalCount, 0);
  // The last case left a count of 0, so the 1 after this load comes from the folder itself.
  LoadFolder(MessageFile({personal}));
  EXPECT_EQ(W().Parts().store.State().personalCount, 1);
}

// A conference gets an entry only if no entry so far begins with its text, which makes the order
// of messages matter. The names are sorted and the offsets follow them index by index, each giving
// the first message of its conference: for 5, 3, 5 the entry Apes - 5 keeps 128, not the 640 of
// the third message. A conference without a name is listed by its bare number.
TEST_F(Lists, ConferenceListUsesPrefixLookups) {
  Conferences({{"1", "Chat"}, {"3", "Zoo"}, {"5", "Apes"}, {"10", "Chat"}});
  struct Case {
    const char* name;
    std::vector<int> conferences;
    std::vector<std::string> names, offsets;
  } cases[] = {
      // Chat - 10 met first stands for Chat - 1 too: conference 1 gets no entry.
      {"ten-shadows-one", {10, 1}, {"Chat - 10"}, {"128"}},
      {"one-then-ten", {1, 10}, {"Chat - 1", "Chat - 10"}, {"128", "384"}},
      {"five-three-five", {5, 3, 5}, {"Apes - 5", "Zoo - 3"}, {"128", "384"}},
      {"unlisted-by-number", {7, 0, 7}, {"0", "7"}, {"384", "128"}},
  };
  for (const auto& c : cases) {
    std::vector<TestMessage> messages;
    for (int conference : c.conferences) messages.push_back(Message("A", "B", "s", conference));
    LoadFolder(MessageFile(messages));
    EXPECT_EQ(Entries(W().Shared().lists.dbConferenceList), c.names) << c.name;
    EXPECT_EQ(Entries(W().Shared().lists.dbConferenceOffsets), c.offsets) << c.name;
  }
}

// JOHN gets no entry because JOHNSON, met first, begins with it. ALL and ALLAN both stay, since
// ALL was in the list before the longer name came; the same holds for Weather and Weather report.
TEST_F(Lists, NameAndSubjectListsAreFilledOnceAndKeepDistinctBeginnings) {
  LoadFolder(MessageFile({Message("JOHNSON", "ALL", "Weather"), Message("JOHN", "MARY", "Weather"),
                          Message("ALLAN", "JOHNSON", "Weather report")}));
  EXPECT_EQ(Entries(W().Shared().lists.nameList),
            (std::vector<std::string>{"ALL", "ALLAN", "JOHNSON", "MARY"}));
  EXPECT_EQ(Entries(W().Shared().lists.subjectList),
            (std::vector<std::string>{"Weather", "Weather report"}));
  // A second load finds the lists filled and leaves them alone, so ZED, YVONNE and Other do not
  // appear.
  LoadFolder(MessageFile({Message("ZED", "YVONNE", "Other")}));
  EXPECT_EQ(W().Shared().lists.nameList.Count(), 4);
  EXPECT_EQ(W().Shared().lists.subjectList.Count(), 2);
}

// The lists collected in one pass hold the same entries in the same order as inserting
// each text in turn, sorted, unless an entry already begins with it.
TEST(DistinctTexts, SameAsInsertingEachInTurn) {
  // The hand-written texts cover letter case, trailing blanks, empty and blank text, bytes above
  // 127, and short names arriving both before and after longer ones that begin with them.
  std::vector<std::string> texts = {"JOHN",      "JOHN DOE", "john doe",   "Re: hello", "RE: HELLO",
                                    "Re:",       "JOHN",     "Zed",        "ZED  ",     "zebra",
                                    "A",         "a b",      "",           " ",         "\x82t\xE9",
                                    "\x82T\xE9", "JO",       "JOHN DOE JR"};
  // Many more, with names that sort together and repeat.
  std::uint32_t state = 7;
  // The seed is fixed and the unsigned arithmetic wraps at 32 bits, so every run builds the same
  // texts. The first step gives 3429651764: its top byte, 204, masked to 6 bits is 12, bit 8 adds
  // the X, bit 9 is clear, and bits 12 and 13 give one blank, hence "N12 X ". Numbers up to 63
  // make N1 a beginning of N10 to N19.
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    std::string t = "N" + std::to_string(state >> 24 & 0x3F);
    if (state & 0x100) t += " X";
    if (state & 0x200)
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    texts.push_back(t + std::string(state >> 12 & 3, ' '));
  }
  ui::ListControl reference(1), list(2);
  // This is the plain rule that the faster collection is measured against: trim, look for an entry
  // that begins with the text, insert only if there is none.
  for (const std::string& t : texts) {
    std::string trimmed = TrimRight(t);
    if (reference.FindPrefix(trimmed) < 0) reference.InsertSorted(trimmed);
  }
  // Collecting runs as Start, an Add for each text, then Finish; the list is compared only after
  // Finish. The texts go in untrimmed here, unlike above, so trimming is part of what Add and
  // Finish have to do.
  DistinctTexts collected;
  collected.Start(list);
  for (const std::string& t : texts) collected.Add(t);
  collected.Finish(list);
  // Two nearly empty lists would agree too easily, so the reference must have a fair number of
  // entries. The equal counts then keep the indexes of the loop valid in both lists.
  ASSERT_GT(reference.Count(), 20);
  ASSERT_EQ(list.Count(), reference.Count());
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Text(i), reference.Text(i)) << i;
}

TEST_F(Lists, BigFillsReachTheViewsAsResets) {
  CountingView summary, offsets, personal;
  W().Shared().lists.summaryList.SetView(&summary);
  W().Shared().lists.offsetList.SetView(&offsets);
  W().Shared().lists.personalList.SetView(&personal);
  // All 50 messages are personal, so the summary, offset and personal lists each receive 50
  // entries from one load.
  LoadInbox(MessageFile(std::vector<TestMessage>(50, Message("A", "JOHN DOE", "s"))));
  ASSERT_EQ(W().Parts().store.State().personalCount, 50);
  for (CountingView* v : {&summary, &offsets, &personal}) {
    // A fill that told the view of each entry would count 50 insertions; here the view hears of
    // the whole change in no more than two resets.
    EXPECT_EQ(v->inserted, 0);
    EXPECT_LE(v->resets, 2);
  }
  // The lists belong to the fixture while the views are locals of this test, so the lists must let
  // go of them before they go out of scope.
  for (ui::ListControl* l : {&W().Shared().lists.summaryList, &W().Shared().lists.offsetList,
                             &W().Shared().lists.personalList})
    l->SetView(nullptr);
}

TEST_F(Lists, SyncSelectionsFindsTheShownMessageInEveryView) {
  Conferences({{"0", "Main"}, {"1", "Chat"}});
  // Subject, addressee and conference all follow from the index. Messages 0, 3, 6 and 9 are
  // personal, the other eight go to ALL, and odd ones are in Chat, so the index of the selected
  // summary line foretells the rest.
  std::vector<TestMessage> messages;
  for (int i = 0; i < 12; ++i)
    messages.push_back(Message("A", i % 3 ? "ALL" : "JOHN DOE", "s" + std::to_string(i), i % 2));
  LoadInbox(MessageFile(messages));
  for (ViewMode mode : {ViewMode::AllMessages, ViewMode::Personal, ViewMode::ToAll}) {
    W().Parts().store.GoTo(mode, W().Parts().store.State().currentNumber);
    for (long n = 1; n <= W().Parts().store.ViewCount(); ++n) {
      // The position counts from 1 within the current view, while the lists count from 0. In the
      // personal view position 2 is message 3: offset 128 + 3 * 256 = 896, subject s3, conference
      // Chat - 1.
      W().Parts().store.RestorePosition(n);
      W().Parts().store.ShowCurrentMessage();
      int shown = W().Shared().lists.summaryList.Selection();
      ASSERT_GE(shown, 0);
      // The summary and offset lists run in parallel over all messages, so the selected summary
      // line must have the same offset as the view's own entry.
      EXPECT_EQ(W().Shared().lists.offsetList.Text(shown),
                W().Parts().store.ViewList().Text(static_cast<int>(n - 1)));
      EXPECT_EQ(W().Shared().settings.currentHeader.subject.str(),
                Pad("s" + std::to_string(shown)));
      EXPECT_EQ(W().Shared().lists.dbConferenceList.TextCopy(
                    W().Shared().lists.dbConferenceList.Selection()),
                shown % 2 ? "Chat - 1" : "Main - 0");
    }
  }
}

TEST_F(Lists, ResetListsClearsTheDatabaseLists) {
  LoadInbox(MessageFile({Message("A", "JOHN DOE", "s"), Message("A", "ALL", "s")}));
  // Moving off the first message makes the later check for 1 show that the position was really
  // reset.
  W().Parts().store.RestorePosition(2);
  W().Parts().store.ResetLists();
  for (ui::ListControl* l : {&W().Shared().lists.dbConferenceList, &W().Shared().lists.summaryList,
                             &W().Shared().lists.dbConferenceOffsets,
                             &W().Shared().lists.offsetList, &W().Shared().lists.personalList})
    EXPECT_EQ(l->Count(), 0) << l->Id();
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(W().Parts().store.State().personalCount, 0);
  EXPECT_EQ(W().Parts().store.State().toAllCount, 0);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
}

// ---- choosing in the shown combo boxes ----

TEST_F(Lists, ChoosingASummaryLineShowsThatMessage) {
  LoadInbox(MessageFile({Message("A", "JOHN DOE", "One"), Message("B", "ALL", "Two"),
                         Message("C", "MARY", "Three")}));
  ASSERT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
  // Selecting only moves the mark in the list; the reaction comes with ComboSelected, given the id
  // of the combo box. Index 2 is the third message, to MARY, which the personal view does not
  // hold, so the view has to change to all messages.
  W().Shared().lists.summaryList.Select(2);
  W().ComboSelected(534);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 3);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.str(), Pad("Three"));
  EXPECT_EQ(W().Shared().edit.Text(), "Hello there.\r\n");
}

TEST_F(Lists, ChoosingAConferenceJumpsToItsFirstMessage) {
  Conferences({{"3", "Three"}, {"5", "Five"}});
  LoadFolder(MessageFile({Message("A", "B", "first of 5", 5), Message("A", "B", "only 3", 3),
                          Message("A", "B", "second of 5", 5)}));
  ASSERT_EQ(Entries(W().Shared().lists.dbConferenceList),
            (std::vector<std::string>{"Five - 5", "Three - 3"}));
  // Message 3 is in conference 5 as well, so going to 1 shows that the choice leads to the first
  // message of the conference and does not stay on one already in it.
  W().Parts().store.RestorePosition(3);
  W().Shared().lists.dbConferenceList.Select(0);
  W().ComboSelected(532);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.str(), Pad("first of 5"));
  W().Shared().lists.dbConferenceList.Select(1);
  W().ComboSelected(532);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
}

TEST_F(Lists, ChoosingADatabaseOpensIt) {
  // The OUTBOX takes its file name from the board, so it is named before the list is used; the
  // second argument hands back the present reply name unchanged.
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  WriteFile(Work("MESSAGES.DAT"), MessageFile(Subjects({"In 1", "In 2"})));
  WriteFile(Work("MYBBS.MSG"), MessageFile(Subjects({"Out 1"})));
  WriteFile(Home("MY_STUFF.DB"), MessageFile(Subjects({"Kept 1", "Kept 2", "Kept 3"}), "My Stuff"));
  WriteFile(Home("MY_INBOX.DB"), MessageFile({}, "MY INBOX copy"));
  W().Parts().store.FillDatabaseList();
  // Position 2 is set before each choice so that the expected 1 proves the opening starts afresh.
  // A failed assertion in here leaves only the lambda, not the test.
  auto choose = [&](const std::string& name) {
    int i = W().Shared().lists.databaseList.FindPrefix(name);
    ASSERT_GE(i, 0) << name;
    W().Shared().lists.databaseList.Select(i);
    W().Parts().store.RestorePosition(2);
    W().ComboSelected(539);
    EXPECT_EQ(W().Parts().store.State().databaseListPosition, i);
  };
  struct Case {
    std::string entry;
    DatabaseKind kind;
    std::string file;
    long messages;
  } cases[] = {
      {"INBOX", DatabaseKind::Inbox, "MESSAGES.DAT", 2},
      {"OUTBOX", DatabaseKind::Outbox, "MYBBS.MSG", 1},
      {"My Stuff", DatabaseKind::Folder, "MY_STUFF.DB", 3},
      // The capitals INBOX anywhere in the name open the INBOX.
      {"MY INBOX", DatabaseKind::Inbox, "MESSAGES.DAT", 2},
  };
  for (const auto& c : cases) {
    choose(c.entry);
    EXPECT_EQ(W().Shared().settings.Kind(), c.kind) << c.entry;
    EXPECT_EQ(W().Shared().settings.databaseFile.str(), c.file) << c.entry;
    EXPECT_EQ(W().Parts().store.State().messageCount, c.messages) << c.entry;
    EXPECT_EQ(W().Parts().store.State().currentNumber, 1) << c.entry;
    EXPECT_EQ(W().Shared().settings.currentHeader.subject.view().substr(0, 1),
              c.file == "MYBBS.MSG"     ? "O"
              : c.file == "MY_STUFF.DB" ? "K"
                                        : "I");
  }
}

TEST_F(Lists, ChoosingAnEmptyDatabaseSaysSo) {
  WriteFile(Home("EMPTY.DB"), MessageFile({}, "Empty"));
  W().Parts().store.FillDatabaseList();
  // The leftover text shows that opening an empty database clears the editor instead of leaving
  // the previous message on view.
  W().Shared().edit.SetText("old text");
  W().Shared().lists.databaseList.Select(W().Shared().lists.databaseList.FindPrefix("Empty"));
  host.ExpectMessage("That database has no messages yet!!");
  W().ComboSelected(539);
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(W().Shared().edit.Text(), "");
}

// Before any packet the OUTBOX has no name: choosing it says so and changes nothing, where
// it once stored an empty database name that the next start loaded as nothing.
TEST_F(Lists, ChoosingTheOutboxBeforeAnyPacketChangesNothing) {
  WriteFile(Home("MY_STUFF.DB"), MessageFile(Subjects({"Kept 1", "Kept 2"}), "My Stuff"));
  W().Parts().store.FillDatabaseList();
  int stuff = W().Shared().lists.databaseList.FindPrefix("My Stuff");
  W().Shared().lists.databaseList.Select(stuff);
  W().ComboSelected(539);
  ASSERT_EQ(W().Shared().settings.databaseFile.str(), "MY_STUFF.DB");
  // Message 2 is put on view and its text kept, so that a silent reload, which could fall back to
  // message 1, would be noticed.
  W().Parts().store.RestorePosition(2);
  Show(2);
  std::string shown = W().Shared().edit.Text();

  W().Shared().lists.databaseList.Select(W().Shared().lists.databaseList.FindPrefix("OUTBOX"));
  host.ExpectMessage("There is no OUTBOX yet: it comes with the first mail packet read.");
  W().ComboSelected(539);
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  EXPECT_EQ(W().Shared().settings.databaseFile.str(), "MY_STUFF.DB");
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  // The click has already moved the mark to OUTBOX, so refusing means putting the selection back
  // on the folder that is still open; otherwise list and content would disagree.
  EXPECT_EQ(W().Parts().store.State().databaseListPosition, stuff);
  EXPECT_EQ(W().Shared().lists.databaseList.Selection(), stuff);
  EXPECT_EQ(W().Shared().edit.Text(), shown);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 2);
}

// ---- folders and the database list ----

TEST(FolderFileName, Cases) {
  // Trailing blanks go first, then the name is cut to 8 characters, spaces become underscores and
  // ASCII letters capitals: "Old mail from 1994" gives "Old mail", then OLD_MAIL.DB. A name of
  // blanks still yields one underscore, so the file name is never just the extension.
  struct Case {
    const char* name;
    std::string display, file;
  } cases[] = {
      {"long-name-cut-to-8", "Tutorial on Wrenmail", "TUTORIAL.DB"},
      {"space-becomes-underscore", "My Stuff", "MY_STUFF.DB"},
      {"trailing-blanks-ignored", "My Stuff" + std::string(120, ' '), "MY_STUFF.DB"},
      {"short-name-whole", "abc", "ABC.DB"},
      {"space-in-first-8", "Old mail from 1994", "OLD_MAIL.DB"},
      {"blanks-only", "   ", "_.DB"},
      {"other-bytes-kept", "caf\x82 1", "CAF\x82_1.DB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderFileName(c.display), c.file) << c.name;
}

TEST_F(Lists, FillDatabaseListListsFoldersByDisplayName) {
  WriteFile(Home("TUTORIAL.DB"), MessageFile({}, "Tutorial on Wrenmail"));
  WriteFile(Home("my_stuff.db"), MessageFile({TestMessage{}}, "My Stuff"));
  // The display name is the first 128 bytes of the file. The explicit length of 12 keeps the zero
  // byte in the string, and 116 more bytes complete the block; the name ends at the zero, so it is
  // listed as Zero without padding.
  WriteFile(Home("ZERO.DB"), std::string("Zero\0ends it", 12) + std::string(116, 'x'));
  // A file shorter than 128 bytes has no complete name block and gets no entry, and neither does
  // the next one, whose extension is not DB. Lower case, as in my_stuff.db, is accepted.
  WriteFile(Home("SHORT.DB"), "Too short");
  WriteFile(Home("OTHER.DAT"), MessageFile({}, "Not a folder"));
  W().Shared().settings.SetKind(DatabaseKind::Folder);
  W().Shared().settings.databaseFile.set("TUTORIAL.DB");
  W().Parts().store.FillDatabaseList();
  EXPECT_EQ(Entries(W().Shared().lists.databaseList),
            (std::vector<std::string>{"INBOX", Pad("My Stuff", 128), "OUTBOX",
                                      Pad("Tutorial on Wrenmail", 128), "Zero"}));
  // The current database was set before the fill, so the fill also selects it: index 3 in the
  // sorted list.
  EXPECT_EQ(W().Shared().lists.databaseList.Selection(), 3);
}

TEST_F(Lists, SelectCurrentDatabase) {
  WriteFile(Home("TUTORIAL.DB"), MessageFile({}, "Tutorial on Wrenmail"));
  WriteFile(Home("MY_STUFF.DB"), MessageFile({}, "My Stuff"));
  W().Parts().store.FillDatabaseList();
  struct Case {
    const char* name;
    std::string file;
    std::string selected;
  } cases[] = {
      {"folder-by-first-letters", "TUTORIAL.DB", "Tutorial"},
      {"inbox", "MESSAGES.DAT", "INBOX"},
      {"outbox", "MYBBS.MSG", "OUTBOX"},
      // MY_ is no beginning of "My Stuff": the selection stays where it was.
      {"underscore-finds-nothing", "MY_STUFF.DB", "OUTBOX"},
  };
  // The cases share one list and depend on their order: the last one finds nothing and must still
  // show the OUTBOX that the case before it selected.
  for (const auto& c : cases) {
    W().Shared().settings.databaseFile.set(c.file);
    W().Parts().store.SelectCurrentDatabase();
    std::string_view selected =
        W().Shared().lists.databaseList.Text(W().Shared().lists.databaseList.Selection());
    EXPECT_EQ(selected.substr(0, c.selected.size()), c.selected) << c.name;
  }
}

// The text is matched with or without its number, and trailing blanks do not count. An unknown
// name still goes into the list line, but the conference number stays at the last one found, here
// 1.
TEST_F(Lists, ConferenceNumberOfFollowsTheNameTables) {
  Conferences({{"0", "Main"}, {"1", "Chat"}, {"513", "Far"}});
  W().Parts().store.ConferenceNumberOf("Far - 513   ");
  EXPECT_EQ(W().Shared().currentMessage.currentConferenceNumber, 513);
  EXPECT_EQ(W().Shared().settings.listLine.str(), "Far - 513");
  W().Parts().store.ConferenceNumberOf("Chat");
  EXPECT_EQ(W().Shared().currentMessage.currentConferenceNumber, 1);
  W().Parts().store.ConferenceNumberOf("Nowhere");
  EXPECT_EQ(W().Shared().currentMessage.currentConferenceNumber, 1);
  EXPECT_EQ(W().Shared().settings.listLine.str(), "Nowhere");
}

// ---- a real packet's messages file ----

TEST_F(Lists, PcboardDoorMessagesFile) {
  std::string fixtures = FixturesDir();
  // The packet is optional data, so its absence skips the test instead of failing it.
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  std::string file = fixtures + "/icyboard-jamjam/messages.dat";
  if (!FileExists(file)) GTEST_SKIP() << file << " is absent";
  Conferences({{"0", "Main Board"}});
  LoadInbox(ReadFile(file));
  ASSERT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(0), "SYSOP  > ALL  : " + Pad("test"));
  // The only message goes to ALL and none is personal, so the INBOX opens on the view to ALL.
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::ToAll);
  W().Parts().store.ShowCurrentMessage();
  const auto& h = W().Shared().settings.currentHeader;
  EXPECT_EQ(h.status.str(), "%");
  EXPECT_EQ(h.date.str(), "04-07-24");
  // The count includes the header block, so 2 means a single block of text.
  EXPECT_EQ(W().Shared().currentMessage.blockCount, 2);
  EXPECT_EQ(W().Shared().settings.listLine.str(), "Main Board - 0");
  // Its last line has no line end; it is shown all the same, without a warning.
  EXPECT_EQ(W().Shared().edit.Text(),
            "dwedfwefwe\r\n"
            "fwehujiowefhuiofqwheioufhqqioupehfipweouqhfioweqhfiqweuhfiwequhfweiufhweuifhweui\r\n");
}

}  // namespace
}  // namespace wm::testing
