// Navigation and deletion: the rules of the views, first, last, next and previous as tables,
// and the commands as the user meets them through the buttons and the menu.
#include <filesystem>
#include <set>

#include "packets/qwk.h"
#include "store_test_fixture.h"
#include "viewer/navigation.h"

namespace wm::testing {
namespace {

using V = ViewMode;

// ---- the rules ----

struct StepCase {
  const char* name;
  // Where the reader stands before the step; the number counts from 1 within its view.
  Place at;
  ViewCounts counts;
  // Where the step leads. It equals the starting place when the step is refused.
  Place to;
  const char* sound;
  const char* message;
  // Whether a message has to be shown at the new place. It is false when the place stays the same
  // and when there is no message at all.
  bool show;
};

// Compares the four parts of a step separately, so a failure names both the case and the part that
// differs.
void ExpectStep(const StepCase& c, const NavigationStep& step) {
  EXPECT_EQ(step.to, c.to) << c.name;
  EXPECT_EQ(step.sound, c.sound) << c.name;
  EXPECT_EQ(step.message, c.message) << c.name;
  EXPECT_EQ(step.show, c.show) << c.name;
}

// All messages, personal, to all, in that order. The three counts differ, so a rule that looks at
// the wrong one gives a wrong place.
const ViewCounts kCounts{10, 3, 4};

TEST(NavigationRules, Next) {
  // Next adds one while the number is below the count of its view. At the end the personal view
  // and the one to all lead to message 1 of all messages, with a sound and a word: personal 3 of 3
  // becomes all 1. The view of all messages has nothing to fall back to and only sounds.
  const StepCase cases[] = {
      {"all-moves-on", {V::AllMessages, 4}, kCounts, {V::AllMessages, 5}, "", "", true},
      {"all-at-the-end-only-sounds",
       {V::AllMessages, 10},
       kCounts,
       {V::AllMessages, 10},
       "bigcukoo.wav",
       "",
       false},
      {"personal-moves-on", {V::Personal, 2}, kCounts, {V::Personal, 3}, "", "", true},
      {"personal-end-falls-back-to-all",
       {V::Personal, 3},
       kCounts,
       {V::AllMessages, 1},
       "bigcukoo.wav",
       "End of personal messages.",
       true},
      {"to-all-end-falls-back-to-all",
       {V::ToAll, 4},
       kCounts,
       {V::AllMessages, 1},
       "bigcukoo.wav",
       "End of mail to all.",
       true},
      {"to-all-moves-on", {V::ToAll, 1}, kCounts, {V::ToAll, 2}, "", "", true},
      {"empty-all-only-sounds",
       {V::AllMessages, 1},
       {},
       {V::AllMessages, 1},
       "bigcukoo.wav",
       "",
       false},
      // Personal with no messages at all (the view at start-up): the word, nothing to show.
      {"empty-personal-shows-nothing",
       {V::Personal, 1},
       {},
       {V::AllMessages, 1},
       "bigcukoo.wav",
       "End of personal messages.",
       false},
      {"number-zero-goes-to-one", {V::AllMessages, 0}, kCounts, {V::AllMessages, 1}, "", "", true},
  };
  for (const auto& c : cases) ExpectStep(c, NextStep(c.at, c.counts));
}

TEST(NavigationRules, Previous) {
  // Previous never leaves its view, not even at message 1. A number beyond the view is brought
  // back to its end: 9 in a personal view of 3 leads to 3 and not to 8.
  const StepCase cases[] = {
      {"moves-back", {V::AllMessages, 5}, kCounts, {V::AllMessages, 4}, "", "", true},
      {"first-of-all-only-sounds",
       {V::AllMessages, 1},
       kCounts,
       {V::AllMessages, 1},
       "bigcukoo.wav",
       "",
       false},
      {"first-personal-only-sounds-and-stays",
       {V::Personal, 1},
       kCounts,
       {V::Personal, 1},
       "bigcukoo.wav",
       "",
       false},
      {"first-to-all-only-sounds",
       {V::ToAll, 1},
       kCounts,
       {V::ToAll, 1},
       "bigcukoo.wav",
       "",
       false},
      {"view-never-changes", {V::ToAll, 3}, kCounts, {V::ToAll, 2}, "", "", true},
      {"beyond-the-view-goes-to-its-last",
       {V::Personal, 9},
       kCounts,
       {V::Personal, 3},
       "",
       "",
       true},
  };
  for (const auto& c : cases) ExpectStep(c, PreviousStep(c.at, c.counts));
}

TEST(NavigationRules, FirstAndLast) {
  // First stays in the view as long as that has messages. With counts 5, 0, 0 the personal view is
  // empty, so the step goes to message 1 of all; with no messages at all the place is kept and
  // only the word appears.
  const StepCase first[] = {
      {"first-keeps-the-view", {V::ToAll, 3}, kCounts, {V::ToAll, 1}, "", "", true},
      {"first-of-nothing",
       {V::AllMessages, 1},
       {},
       {V::AllMessages, 1},
       "",
       "No messages to show!",
       false},
      {"first-of-an-empty-view-reads-all",
       {V::Personal, 1},
       {5, 0, 0},
       {V::AllMessages, 1},
       "",
       "",
       true},
  };
  for (const auto& c : first) ExpectStep(c, FirstStep(c.at, c.counts));
  // Last uses the count as the number, and it must be the count of the view it ends in: from an
  // empty view to all with 5 messages altogether it leads to all 5.
  const StepCase last[] = {
      {"last-of-to-all-is-its-count", {V::ToAll, 1}, kCounts, {V::ToAll, 4}, "", "", true},
      {"last-of-personal", {V::Personal, 1}, kCounts, {V::Personal, 3}, "", "", true},
      {"last-of-all", {V::AllMessages, 2}, kCounts, {V::AllMessages, 10}, "", "", true},
      {"last-of-nothing", {V::ToAll, 1}, {}, {V::ToAll, 1}, "", "No messages to show!", false},
      {"last-of-an-empty-view-reads-all",
       {V::ToAll, 1},
       {5, 0, 0},
       {V::AllMessages, 5},
       "",
       "",
       true},
  };
  for (const auto& c : last) ExpectStep(c, LastStep(c.at, c.counts));
}

TEST(NavigationRules, Views) {
  struct Case {
    const char* name;
    V wanted;
    ViewCounts counts;
    Place to;
    const char* message;
    bool show;
  } cases[] = {
      {"personal", V::Personal, kCounts, {V::Personal, 1}, "", true},
      {"no-personal-mail", V::Personal, {10, 0, 4}, {V::ToAll, 3}, "No Personal Mail!", false},
      {"to-all", V::ToAll, kCounts, {V::ToAll, 1}, "", true},
      {"no-mail-to-all", V::ToAll, {10, 3, 0}, {V::ToAll, 3}, "No mail to all!", false},
      {"all", V::AllMessages, kCounts, {V::AllMessages, 1}, "", true},
      {"no-messages", V::AllMessages, {}, {V::ToAll, 3}, "No messages to show!", false},
  };
  for (const auto& c : cases) {
    // The starting place is to all 3 in every case. A refused view must give back exactly this
    // place, while an accepted one starts at number 1 even if it is the view already chosen.
    NavigationStep step = ViewStep(c.wanted, {V::ToAll, 3}, c.counts);
    EXPECT_EQ(step.to, c.to) << c.name;
    EXPECT_EQ(step.sound, "") << c.name;
    EXPECT_EQ(step.message, c.message) << c.name;
    EXPECT_EQ(step.show, c.show) << c.name;
  }
}

TEST(NavigationRules, ShownOffsetComesFromTheViewList) {
  ui::ListControl list(1);
  // Entry n - 1 of the list is the file offset of message n, kept as text. The last two entries
  // are no valid offsets.
  for (const char* text : {"128", "4096", "x", "-5"}) list.Append(text);
  struct Case {
    const char* name;
    long number;
    // The offset is unsigned, so "-5" must be refused before it can turn into a huge position.
    // Numbers outside 1 to 4 give no offset either.
    std::optional<std::uint64_t> offset;
  } cases[] = {
      {"first", 1, 128},
      {"second", 2, 4096},
      {"not-a-number", 3, std::nullopt},
      {"negative", 4, std::nullopt},
      {"zero", 0, std::nullopt},
      {"past-the-end", 5, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownOffset(list, c.number), c.offset) << c.name;
}

// ---- the commands ----

TestMessage Mail(std::string to, std::string subject) {
  TestMessage m;
  m.to = std::move(to);
  m.subject = std::move(subject);
  // Uses m.subject because the parameter has been moved from by now. The text differs from message
  // to message, so the edit box tells which one is shown.
  m.lines = {"Text of " + m.subject + "."};
  return m;
}

std::string SubjectShown(MainWindow& w) {
  // Reads the header that the window holds as the current one. The field is padded with spaces,
  // which have to go before the comparison.
  return TrimRight(w.Shared().settings.currentHeader.subject.view());
}

class Navigation : public StoreTest {
 protected:
  // Messages 1 to 6 in file order: personal 2 and 5, to ALL 1, 3 and 6.
  void LoadMixedInbox() {
    LoadInbox(MessageFile({Mail("ALL", "one"), Mail("JOHN DOE", "two"), Mail("ALL", "three"),
                           Mail("MARY", "four"), Mail("JOHN DOE", "five"), Mail("ALL", "six")}));
    // The tests count on starting among the personal messages. A failure here leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
    // Loading alone does not put the message on show, so it is asked for here, and the tests begin
    // at "two".
    W().Parts().store.ShowCurrentMessage();
  }
  // Buttons and menu items reach the window by different calls, so the tests can check that both
  // lead to the same result.
  void Press(int button) { W().ButtonClicked(button); }
  void Choose(int item) { W().Command(item); }
};

TEST_F(Navigation, NextWalksTheViewAndFallsBackAtTheEndOfThePersonalMessages) {
  LoadMixedInbox();
  EXPECT_EQ(SubjectShown(W()), "two");
  Press(ids::kNextButton);
  EXPECT_EQ(SubjectShown(W()), "five");
  // Steps within a view are silent, so the sound checked next can only come from reaching its end.
  EXPECT_TRUE(host.sounds.empty());

  // The box has to be announced to the host before the button is pressed, because it opens during
  // the press.
  host.ExpectMessage("End of personal messages.");
  Press(ids::kNextButton);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"bigcukoo.wav"});
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  // The count must change together with the view; the personal count of 2 would be wrong beside
  // the new number.
  EXPECT_EQ(W().Parts().store.ViewCount(), 6);  // the header panel reads 1 of 6
  EXPECT_EQ(SubjectShown(W()), "one");
  EXPECT_EQ(W().Shared().edit.Text(), "Text of one.\r\n");
}

TEST_F(Navigation, NextAtTheEndOfToAllFallsBackToo) {
  LoadMixedInbox();
  // kAll chooses the mail addressed to ALL, and kOther the view of all messages. Here the view
  // holds messages 1, 3 and 6 of the file, so its last is number 3 with the subject "six".
  Choose(menu::kAll);
  Choose(menu::kLastMessage);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 3);
  EXPECT_EQ(SubjectShown(W()), "six");
  host.ExpectMessage("End of mail to all.");
  Press(ids::kNextButton);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(SubjectShown(W()), "one");
}

TEST_F(Navigation, NextOnTheLastOfAllMessagesOnlyPlaysTheSound) {
  LoadMixedInbox();
  Choose(menu::kOther);
  Choose(menu::kLastMessage);
  ASSERT_EQ(SubjectShown(W()), "six");
  std::string text = W().Shared().edit.Text();
  // Remembered together with the text, to show that the refused step neither loads nor repaints
  // anything.
  int repaints = host.repaints;
  Press(ids::kNextButton);
  // A second press must do just the same as the first, since the place has not moved.
  Press(ids::kNextButton);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"bigcukoo.wav", "bigcukoo.wav"}));
  EXPECT_EQ(W().Parts().store.State().currentNumber, 6);
  EXPECT_EQ(W().Shared().edit.Text(), text);
  EXPECT_EQ(host.repaints, repaints);
}

TEST_F(Navigation, PreviousOnTheFirstMessageOfAnyViewOnlyPlaysTheSound) {
  LoadMixedInbox();
  for (int item : {menu::kPersonal, menu::kAll, menu::kOther}) {
    Choose(item);
    ViewMode view = W().Parts().store.State().viewMode;
    // Whatever choosing the view may have played is dropped, so that only the button's sound is
    // compared.
    host.sounds.clear();
    int repaints = host.repaints;
    Press(ids::kPreviousButton);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"bigcukoo.wav"}) << item;
    EXPECT_EQ(W().Parts().store.State().viewMode, view) << item;
    EXPECT_EQ(W().Parts().store.State().currentNumber, 1) << item;
    EXPECT_EQ(host.repaints, repaints) << item;
  }
  Choose(menu::kAll);
  Press(ids::kNextButton);
  Press(ids::kNextButton);
  // The view to all runs one, three, six. Two steps forward reach "six", and one back gives
  // "three", message 3 of the file but number 2 of the view.
  Press(ids::kPreviousButton);
  EXPECT_EQ(SubjectShown(W()), "three");
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::ToAll);
}

TEST_F(Navigation, ViewButtonsActAsTheMenuAndEmptyViewsSaySo) {
  // Neither message is to the user or to ALL, so both of those views are empty and the inbox opens
  // with all messages.
  LoadInbox(MessageFile({Mail("MARY", "a"), Mail("MARY", "b")}));
  host.ExpectMessage("No Personal Mail!");
  Press(ids::kPersonalButton);
  host.ExpectMessage("No mail to all!");
  Press(ids::kAllButton);
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages);
  // Moves off message 1 first; otherwise the button's return to 1 could not be told from doing
  // nothing.
  Press(ids::kNextButton);
  ASSERT_EQ(W().Parts().store.State().currentNumber, 2);
  Press(ids::kOtherButton);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  EXPECT_EQ(SubjectShown(W()), "a");
  Choose(menu::kLastMessage);
  EXPECT_EQ(SubjectShown(W()), "b");
  Choose(menu::kFirstMessage);
  EXPECT_EQ(SubjectShown(W()), "a");
}

TEST_F(Navigation, AnEmptyDatabaseHasNothingToShow) {
  // The file consists of its first block alone.
  LoadFolder(MessageFile({}));
  for (int item : {menu::kOther, menu::kFirstMessage, menu::kLastMessage}) {
    host.ExpectMessage("No messages to show!");
    Choose(item);
  }
  host.ExpectMessage("No Personal Mail!");
  Choose(menu::kPersonal);
  // No word is expected from these two: in the view of all messages the arrows only sound, even
  // when it is empty.
  Press(ids::kNextButton);
  Press(ids::kPreviousButton);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"bigcukoo.wav", "bigcukoo.wav"}));
}

// ---- deletion ----

class Deletion : public Navigation {
 protected:
  // Reads the subjects straight from the file's bytes, without the store, so a deletion is checked
  // against what is really on disk.
  std::vector<std::string> SubjectsIn(const std::string& path) {
    std::vector<std::string> out;
    std::string bytes = ReadFile(path);
    // Starts behind the first block and goes on only while a whole header still fits. Messages of
    // two blocks are found at 128, 384, 640 and so on.
    for (std::size_t at = 128; at + 128 <= bytes.size();) {
      int blocks = BlockCount(bytes.substr(at + 116, 6));
      // A count below 1 would leave the position where it is and the loop would never end.
      if (blocks < 1) break;
      out.push_back(TrimRight(bytes.substr(at + 71, 25)));
      at += static_cast<std::size_t>(blocks) * 128;
    }
    return out;
  }
  void Delete(bool yes = true) {
    // The question is answered by what is queued here, so this has to come before the button is
    // pressed.
    host.ExpectMessage("Delete this message from database?",
                       yes ? ui::Answer::Yes : ui::Answer::No);
    Press(ids::kDeleteButton);
  }
};

TEST_F(Deletion, InThePersonalViewTheMessageShownIsRemoved) {
  LoadMixedInbox();
  Press(ids::kNextButton);
  ASSERT_EQ(SubjectShown(W()), "five");  // personal 2, message 5 of the file
  Delete();
  EXPECT_EQ(host.sounds, std::vector<std::string>{"mccoy.wav"});
  // Number 2 of the view is message 5 of the file. Had the number been used on the file directly,
  // "two" would be gone instead.
  EXPECT_EQ(SubjectsIn(Work("MESSAGES.DAT")),
            (std::vector<std::string>{"one", "two", "three", "four", "six"}));
  // The backup is the complete file from before: its first block and six messages of a header and
  // one text block each, 1664 bytes.
  EXPECT_EQ(ReadFile(Work("MESSAGES.bak")).size(), 128u + 6 * 256);
  // The reload keeps the number only while it lies within the view.
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
  EXPECT_EQ(W().Parts().store.State().personalCount, 1);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  EXPECT_EQ(SubjectShown(W()), "two");
}

TEST_F(Deletion, TheMessageAfterTheDeletedOneIsShown) {
  LoadFolder(MessageFile({Mail("A", "one"), Mail("B", "two"), Mail("C", "three")}));
  Press(ids::kNextButton);
  Delete();
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // The number stays as it was. The messages behind the gap have moved up by one, so 2 now means
  // "three".
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(SubjectShown(W()), "three");
  EXPECT_EQ(W().Shared().edit.Text(), "Text of three.\r\n");
  EXPECT_EQ(SubjectsIn(Home("TEST.DB")), (std::vector<std::string>{"one", "three"}));
  // For a folder the backup takes the name of the database and lies beside it.
  EXPECT_EQ(SubjectsIn(Home("TEST.bak")), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(Deletion, TheAllMessagesViewOfAnInboxComesBackAsChosenAnew) {
  LoadMixedInbox();
  Choose(menu::kOther);
  Press(ids::kNextButton);
  Press(ids::kNextButton);
  ASSERT_EQ(SubjectShown(W()), "three");
  // The personal messages "two" and "five" are not touched by this, so their view still has two
  // entries when the file is loaded again.
  Delete();
  // The personal view comes back, at the same number: its message 3 does not exist, so 1.
  EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 1);
  EXPECT_EQ(SubjectShown(W()), "two");
}

TEST_F(Deletion, NoChangesNothingButTheSoundWasPlayed) {
  LoadMixedInbox();
  std::string before = ReadFile(Work("MESSAGES.DAT"));
  Delete(false);
  // The sound comes before the question, so answering No cannot prevent it.
  EXPECT_EQ(host.sounds, std::vector<std::string>{"mccoy.wav"});
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), before);
  // Neither a backup nor a half-made copy may appear before the answer is Yes.
  EXPECT_EQ(ListDir(Work()), std::vector<std::string>{"MESSAGES.DAT"});
  EXPECT_EQ(SubjectShown(W()), "two");
}

TEST_F(Deletion, AnEmptyDatabaseHasNothingToDelete) {
  LoadFolder(MessageFile({}));
  // This box takes the place of the question, so no answer is asked for when there is nothing to
  // delete.
  host.ExpectMessage("This database has no messages to delete!");
  Press(ids::kDeleteButton);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"mccoy.wav"});
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.DB", "WORK"}));
}

TEST_F(Deletion, TheOnlyMessageGoesAndNothingIsShown) {
  LoadFolder(MessageFile({Mail("A", "alone")}, "Alone"));
  Show(1);
  ASSERT_EQ(W().Shared().edit.Text(), "Text of alone.\r\n");
  Delete();
  // The first block, with the name given to the database, must outlive the last message, so the
  // result equals a file made empty under that name.
  EXPECT_EQ(ReadFile(Home("TEST.DB")), MessageFile({}, "Alone"));
  EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 0);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  EXPECT_FALSE(W().Shared().edit.Visible());
  // The message in memory has to be emptied as well, not only the lists and the edit box, or a
  // later painting could still use it.
  EXPECT_EQ(W().Shared().currentMessage.blockCount, 0);
  headless::RecordingCanvas panel;
  W().Parts().display.PaintHeaderPanel(panel);  // its labels only: no value of the deleted message
  const std::set<std::string> labels = {"Date", "To",   "From", "Subj",
                                        "Num",  "Conf", "Ref",  "Status"};
  // Without this check the loop below would also pass for a panel on which nothing was drawn.
  EXPECT_FALSE(panel.Texts().empty());
  for (const std::string& text : panel.Texts()) EXPECT_TRUE(labels.count(text)) << text;
  EXPECT_TRUE(host.Unused().empty());
  EXPECT_EQ(host.messages.size(), 1u);  // the question alone
  host.ExpectMessage("This database has no messages to delete!");
  Press(ids::kDeleteButton);
}

TEST_F(Deletion, AFileRemovedBehindTheProgramsBackIsReportedAndNothingElseIsLost) {
  LoadFolder(MessageFile({Mail("A", "one"), Mail("B", "two")}));
  WriteFile(Home("TEST.bak"), "an older backup");
  Show(2);
  // Removed after loading, so the lists still describe a file that no longer exists when the
  // button is pressed.
  std::filesystem::remove(Home("TEST.DB"));
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  host.ExpectMessage(
      "The file of this database, TEST.DB, is no longer there.\r\nNothing was deleted.");
  Press(ids::kDeleteButton);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.bak", "WORK"}));
  // The old backup may now be the only copy on disk, so it must not be replaced before the
  // database has been found.
  EXPECT_EQ(ReadFile(Home("TEST.bak")), "an older backup");
  // The lists and the message shown stay: it can still be read and kept.
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 2);
  EXPECT_EQ(W().Shared().edit.Text(), "Text of two.\r\n");
  EXPECT_FALSE(W().Closed());
}

TEST_F(Deletion, AFileChangedSinceTheLoadIsLeftAsItStandsAndLoadedAgain) {
  LoadFolder(MessageFile({Mail("A", "one"), Mail("B", "two")}));
  Show(2);
  // One message of two blocks makes a file of 128 + 256 = 384 bytes, so the remembered start of
  // message 2 is now exactly the end of the file.
  std::string changed = MessageFile({Mail("C", "only")});
  WriteFile(Home("TEST.DB"), changed);  // message 2 no longer starts at 384
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  host.ExpectMessage(
      "The file of this database has changed since it was loaded.\r\nNothing was deleted; it is "
      "loaded again.");
  Press(ids::kDeleteButton);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), changed);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.DB", "WORK"}));
  // The lists were built again from the new file. Number 2 lies beyond its single message, so
  // message 1 is shown.
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(SubjectShown(W()), "only");
}

TEST_F(Deletion, BadBlocksAreReportedOncePerRunAndDropped) {
  std::string a = MessageBytes(Mail("A", "one")), b = MessageBytes(Mail("B", "two")),
              c = MessageBytes(Mail("C", "three"));
  // One damaged block and three in a row. Each run has to give one box, so two are expected and
  // not four.
  std::string junk1(128, 'x'), junk2(384, 'y');
  host.ExpectMessage(kHeaderError);
  host.ExpectMessage(kHeaderError);
  // Joined from raw bytes: "one" at 128, the first run at 384, "two" at 512, the second run at 768
  // and "three" at 1152. The reader has to find the next good header behind each run.
  LoadFolder(MessageFile({}) + a + junk1 + b + junk2 + c);
  ASSERT_EQ(W().Parts().store.State().messageCount, 3);
  Show(2);
  // The loading above is over; from here only the sounds of the deletion count.
  host.sounds.clear();
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  const char* deleted =
      "Message header size error in database.\r\nThis message will be deleted also.";
  host.ExpectMessage(deleted);
  host.ExpectMessage(deleted);
  Press(ids::kDeleteButton);
  // One sound for the button, then one for each run of bad blocks, matching the two boxes.
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"mccoy.wav", "ohgodamn.wav", "ohgodamn.wav"}));
  // The reload finds a clean file: no more boxes.
  EXPECT_EQ(ReadFile(Home("TEST.DB")), MessageFile({}) + a + c);
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  EXPECT_EQ(SubjectShown(W()), "three");
}

TEST_F(Deletion, WorksInTheOutboxUnderItsOwnLongName) {
  // A name of 19 letters, longer than the 15 under which the outbox is loaded below. The file must
  // be found by its own name and not by the shortened one.
  W().Parts().packets.NameBoardFiles("ABCDEFGHIJKLMNOPQRS.MSG",
                                     W().Parts().packets.State().repName);
  WriteFile(
      Work(W().Parts().packets.State().outboxName),
      MessageFile({Mail("SYSOP", "reply 1"), Mail("SYSOP", "reply 2")}, "ABCDEFGHIJKLMNOPQRS"));
  Load(DatabaseKind::Outbox, "ABCDEFGHIJKLMNO");
  ASSERT_EQ(W().Parts().store.State().messageCount, 2);
  W().Parts().store.ShowCurrentMessage();
  Delete();
  EXPECT_EQ(SubjectsIn(Work("ABCDEFGHIJKLMNOPQRS.MSG")), std::vector<std::string>{"reply 2"});
  // The backup keeps all 19 letters too; one cut short would carry a different name from its
  // database.
  EXPECT_TRUE(FileExists(Work("ABCDEFGHIJKLMNOPQRS.bak")));
  EXPECT_EQ(SubjectShown(W()), "reply 2");
}

TEST_F(Deletion, ADiskFullWhileCopyingEndsTheProgramWithTheDatabaseUntouched) {
  LoadMixedInbox();
  std::string before = ReadFile(Work("MESSAGES.DAT"));
  WriteFile(Work("MESSAGES.bak"), "the older backup");
  // The database has 128 + 6 * 256 = 1664 bytes, so a limit of 700 is reached in the middle of the
  // copying.
  W().Shared().fs.SetWriteFault(DiskFullAfter(700));
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  host.ExpectMessageContaining("File error 28");
  Press(ids::kDeleteButton);
  EXPECT_TRUE(W().Closed());
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), before);
  // The older backup survives, so the copy may take its place only after it has been written
  // completely.
  EXPECT_EQ(ReadFile(Work("MESSAGES.bak")), "the older backup");
  // The unfinished copy must be gone as well: just the two files from before remain.
  EXPECT_EQ(ListDir(Work()), (std::vector<std::string>{"MESSAGES.DAT", "MESSAGES.bak"}));
}

}  // namespace
}  // namespace wm::testing
