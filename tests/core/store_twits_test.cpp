// The twit filter: wr.twt, the match, and its effect on the three views, the lists and the
// counts; the message file never changes.
#include "packets/qwk.h"
#include "store/twits.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// Checks the twit filter from its text file up to what the user sees. The first test handles the
// filter as a plain value; the others hand it to the window with UseTwits, load a message file and
// compare what is left in the lists, counts and search results. Messages are recognised by their
// byte offset in the file, which hiding does not change, whereas a message's number counts only
// those the filter lets through. The filter has to be in use before the load that is meant to
// apply it.
TestMessage Mail(std::string from, std::string to, std::string subject) {
  TestMessage m;
  m.from = std::move(from);
  m.to = std::move(to);
  m.subject = std::move(subject);
  return m;
}

TEST(TwitFile, ReadsBackAsWrittenAndCopesWithOddFiles) {
  TwitFilter f;
  f.on = false;
  // The two trailing spaces are trimmed before the entry is stored, which is why the differently
  // cased name below counts as a duplicate.
  ASSERT_TRUE(AddTwit(f, TwitField::FromUser, "Loud Mouth  "));
  ASSERT_TRUE(AddTwit(f, TwitField::Subject, "politics"));
  EXPECT_FALSE(AddTwit(f, TwitField::FromUser, "LOUD MOUTH"));  // listed already
  EXPECT_TRUE(AddTwit(f, TwitField::ToUser, "loud mouth"));     // another field
  // Nothing is left after trimming, and an empty text is not accepted as an entry.
  EXPECT_FALSE(AddTwit(f, TwitField::Subject, "   "));
  EXPECT_EQ(TwitFilterText(f),
            "Filter\tOff\r\nFrom User\tLoud Mouth\r\nSubject\tpolitics\r\nTo User\tloud mouth\r\n");
  EXPECT_EQ(ParseTwitFilter(TwitFilterText(f)), f);
  // Without a readable Filter line the filter is on. Lines with an unknown field or an empty text
  // are dropped, but a Filter line beside them still counts. An over-long text still gives one
  // entry. The binary case passes its length, 8, to keep the bytes after the zero.
  struct Case {
    const char* name;
    std::string bytes;
    bool on;
    std::size_t entries;
  } cases[] = {
      {"empty", "", true, 0},
      {"no-switch-line", "Subject\tspam\r\n", true, 1},
      {"unknown-field", "Filter\toff\nBody\tspam\n", false, 0},
      {"binary", std::string("\x01\x02\0\xFF\tx\r\n", 8), true, 0},
      {"empty-text", "From User\t\r\n", true, 0},
      {"over-long", "From User\t" + std::string(100000, 'z'), true, 1},
  };
  for (const Case& c : cases) {
    TwitFilter parsed = ParseTwitFilter(c.bytes);
    EXPECT_EQ(parsed.on, c.on) << c.name;
    EXPECT_EQ(parsed.entries.size(), c.entries) << c.name;
  }
}

class Twits : public StoreTest {
 protected:
  // The offsets follow from 128-byte blocks: one block opens the file, then each message takes a
  // header and one block of text, so they lie 256 bytes apart.
  Twits() {
    // 128 TWIT to JOHN DOE, 384 BOB to JOHN DOE, 640 TWIT to ALL, 896 ANN to ALL about the twit,
    // 1152 BOB to ANN.
    inbox = MessageFile({Mail("TWIT", "JOHN DOE", "Hi John"), Mail("BOB", "JOHN DOE", "Lunch"),
                         Mail("TWIT", "ALL", "Buy now"), Mail("ANN", "ALL", "That twIt again"),
                         Mail("BOB", "ANN", "Chess")});
  }
  std::string inbox;

  // Search ALL for a text in the bodies only.
  std::vector<SearchResult> SearchAllBodiesFor(std::string text) {
    // The tests put KEEP.DB on disk themselves, so the database list is filled before the search
    // runs.
    W().Parts().store.FillDatabaseList();
    SearchQuery q;
    // With the header fields off, a hit can come only from a message's lines. Messages made by
    // Mail alone have none, so the standard inbox adds no hits.
    q.useFrom = q.useTo = q.useSubject = false;
    q.useBody = q.matchAll = q.searchAll = true;
    W().Parts().search.SetQuery(q, std::move(text));
    return W().Parts().search.EvaluateSearch();
  }
};

TEST_F(Twits, HiddenMessagesLeaveEveryViewAndCountAndComeBackWithTheFilterOff) {
  {
    // This is a copy; the entry takes effect only when UseTwits hands it back.
    TwitFilter twits = W().Parts().store.Twits();
    AddTwit(twits, TwitField::FromUser, "twit");
    UseTwits(W(), twits);
  }
  LoadInbox(inbox);
  auto& l = W().Shared().lists;
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(W().Parts().store.State().twitsHidden, 2);
  // 128 and 640 are gone. ANN's message at 896 stays although its subject holds the word, since
  // the entry is for the sender alone.
  EXPECT_EQ(Entries(l.offsetList), (std::vector<std::string>{"384", "896", "1152"}));
  EXPECT_EQ(Entries(l.personalList), (std::vector<std::string>{"384"}));
  EXPECT_EQ(Entries(l.toAllList), (std::vector<std::string>{"896"}));
  EXPECT_EQ(W().Parts().store.State().personalCount, 1);
  EXPECT_EQ(W().Parts().store.State().toAllCount, 1);
  EXPECT_EQ(l.summaryList.Count(), 3);
  EXPECT_EQ(W().Shared().lists.nameList.FindPrefix("TWIT"), -1);
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.view(), "3 (2 hidden)");
  // Calling back() on an empty vector is undefined, so the test stops here if no title was set.
  ASSERT_FALSE(host.titles.empty());
  EXPECT_EQ(host.titles.back(), "Wrenmail v1.10 - 2 messages hidden by the twit filter");

  // Switching the filter off saves it and brings the hidden messages back without another
  // LoadInbox. The entry stays in the file, ready for the filter to be switched on again.
  W().Parts().store.SetTwitFilter(false);
  EXPECT_EQ(ReadFile(Home("wr.twt")), "Filter\tOff\r\nFrom User\ttwit\r\n");
  EXPECT_EQ(W().Parts().store.State().messageCount, 5);
  EXPECT_EQ(Entries(l.personalList), (std::vector<std::string>{"128", "384"}));
  EXPECT_EQ(Entries(l.toAllList), (std::vector<std::string>{"640", "896"}));
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.view(), "5");
  EXPECT_EQ(host.titles.back(), "Wrenmail v1.10");
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), inbox);
}

TEST_F(Twits, EachFieldMatchesOnlyItselfWithoutRegardToCase) {
  // An entry matches anywhere in its field. "TWIT" as a subject hides only 896, "That twIt again",
  // and leaves the messages sent by TWIT; "ann" as addressee hides only 1152, not the message ANN
  // wrote.
  struct Case {
    TwitField field;
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {TwitField::ToUser, "ann", {"128", "384", "640", "896"}},
      {TwitField::Subject, "TWIT", {"128", "384", "640", "1152"}},
      {TwitField::FromUser, "nobody", {"128", "384", "640", "896", "1152"}},
  };
  for (const Case& c : cases) {
    {
      // Starts from an empty filter, not the store's, so entries from the case before do not pile
      // up.
      TwitFilter twits;
      AddTwit(twits, c.field, c.text);
      UseTwits(W(), twits);
    }
    LoadInbox(inbox);
    EXPECT_EQ(Entries(W().Shared().lists.offsetList), c.shown) << c.text;
  }
}

TEST_F(Twits, AFilterThatHidesEveryMessageSaysSo) {
  {
    TwitFilter twits = W().Parts().store.Twits();
    // One letter is enough: B is in BOB, T in TWIT and A in ANN, which covers all three senders.
    AddTwit(twits, TwitField::FromUser, "B");
    AddTwit(twits, TwitField::FromUser, "T");
    AddTwit(twits, TwitField::FromUser, "A");
    UseTwits(W(), twits);
  }
  // Has to be announced before the load that shows it; the check of Unused at the end proves that
  // it did appear.
  host.ExpectMessage(
      "Every message of this database is hidden by the twit filter.\r\nSwitch the filter off in "
      "Setup|Twits to see them.");
  LoadInbox(inbox);
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 0);
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.view(), "0 (5 hidden)");
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Twits, SearchAllLeavesOutWhatTheFilterHidesAndOpensTheVeryMessage) {
  TestMessage loud = Mail("LOUD MOUTH", "ALL", "Rides");
  loud.lines = {"My ride is best."};
  TestMessage ann = Mail("ANN", "BOB", "Kept");
  ann.lines = {"A ride kept in a folder."};
  WriteFile(Home("KEEP.DB"), MessageFile({loud, ann}, "Keep"));
  {
    TwitFilter twits = W().Parts().store.Twits();
    AddTwit(twits, TwitField::FromUser, "loud");
    UseTwits(W(), twits);
  }
  LoadInbox(inbox);
  std::vector<SearchResult> results = SearchAllBodiesFor("ride");
  ASSERT_EQ(results.size(), 1u);
  // ANN's message is second in KEEP.DB but first once LOUD MOUTH's is hidden. Opening the result
  // has to count in the same way, or it would land on another message.
  EXPECT_EQ(results[0].number, 1);  // its place among the messages the filter lets through
  W().Parts().search.OpenSearchResult(results[0]);
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.from.view()), "ANN");
}

// An entry taken from the name list may be a long name (HEADERS.DAT's, or a QWKE line's in a
// folder) that no 25-character header holds whole: the load and Search ALL hide its messages
// alike, and Search ALL lists the long forms as the loaded lists do.
TEST_F(Twits, LongNamesAreFilteredInTheLoadAndInSearchAll) {
  TestMessage ann = Mail("ANN", "ALL", "Rides");
  ann.lines = {"No ride today."};
  // This sender fills the 25 characters exactly, and the filter text "Longfellow-Smythe III" is
  // not in it. Only the long form can match.
  TestMessage bart = Mail("BARTHOLOMEW LONGFELLOW-SM", "ALL", "Rides");
  bart.lines = {"My ride is best."};
  TestMessage cal = Mail("CAL", "ALL", "A ride to the meeting of th");
  cal.lines = {"Who needs a ride?"};
  // Each message is a header and one block of text: at 128, 384 and 640.
  WriteFile(Work("HEADERS.DAT"),
            "[180]\r\nSender: Bartholomew Longfellow-Smythe III\r\n"
            "[280]\r\nSubject: A ride to the meeting of the long subjects\r\n");
  TestMessage kept = Mail("BARTHOLOMEW LONGFELLOW-SM", "BOB", "Kept");
  // In a folder the long name comes from this line at the head of the text. The body also contains
  // "ride", so the message would be found if the filter looked only at the short header.
  kept.lines = {"From: Bartholomew Longfellow-Smythe III", "", "A ride kept in a folder."};
  WriteFile(Home("KEEP.DB"), MessageFile({kept}, "Keep"));
  {
    TwitFilter twits = W().Parts().store.Twits();
    AddTwit(twits, TwitField::FromUser, "Longfellow-Smythe III");
    UseTwits(W(), twits);
  }
  LoadInbox(MessageFile({ann, bart, cal}));
  EXPECT_EQ(Entries(W().Shared().lists.offsetList), (std::vector<std::string>{"128", "640"}));
  EXPECT_EQ(W().Parts().store.State().twitsHidden, 1);
  std::vector<SearchResult> results = SearchAllBodiesFor("ride");
  ASSERT_EQ(results.size(), 2u);  // Ann's and Cal's; neither of Bartholomew's
  // Cal's message is third in the file and second after filtering.
  EXPECT_EQ(results[1].number, 2);
  EXPECT_NE(results[1].line.find("A ride to the meeting of the long subjects"), std::string::npos)
      << results[1].line;
  // Past the first ": " the result must equal the loaded summary row; index 1 is the second row,
  // as the list counts from zero.
  EXPECT_EQ(results[1].line.substr(results[1].line.find(": ") + 2),
            W().Shared().lists.summaryList.Text(1));
  W().Parts().search.OpenSearchResult(results[1]);
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.from.view()), "CAL");
}

}  // namespace
}  // namespace wm::testing
