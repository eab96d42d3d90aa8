// The message lists of a loaded database and the three combo boxes that show them.
#include <charconv>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/folders.h"
#include "store/paruse_dialog.h"

namespace wm {

namespace {

int ToIndex(long number) {
  return number >= 1 && number <= 0x7FFFFFFF ? static_cast<int>(number - 1) : -1;
}

}  // namespace

// ---- building the lists ----

void Store::AddToLists(std::uint32_t headerOffset, const LongFields& longFields) {
  const auto [from, to, subject] = ListedFieldsOf(settings.headerBlock, longFields);
  static thread_local std::string line;  // one a walk, not one a message
  SummaryLineInto(line, from, to, subject);
  settings.summaryLine.set(line);
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, headerOffset);
  std::string_view offset(digits, static_cast<std::size_t>(end - digits));

  int conference = currentMessage.currentConferenceNumber;
  if (conference != state_.previousConference) {
    state_.previousConference = conference;
    // A prefix lookup: "Chat - 10" already listed stands for "Chat - 1" as well.
    std::string name = ConferenceName(lists, conference);
    if (lists.dbConferenceList.FindPrefix(name) < 0)
      lists.dbConferenceOffsets.InsertAt(lists.dbConferenceList.InsertSorted(name), offset);
  }
  lists.summaryList.Append(line);
  lists.offsetList.Append(offset);

  if (state_.buildNameAndSubjectLists) {
    lists.names.Add(to);
    lists.names.Add(from);
    lists.subjects.Add(subject);
  }
}

void Store::ResetLists() {
  for (ui::ListControl* list : {&lists.dbConferenceList, &lists.summaryList,
                                &lists.dbConferenceOffsets, &lists.offsetList, &lists.personalList})
    list->Clear();
  state_.currentNumber = 1;
  state_.messageCount = state_.personalCount = state_.toAllCount = 0;
  state_.viewMode = ViewMode::AllMessages;
}

void Store::LoadDatabase() {
  SaveReadMarks();  // before the marks of another database, or of the same one again
  const long hiddenBefore = state_.twitsHidden;
  ParuseDialog progress(*this);
  host.RunDialog(progress);
  host.RepaintMainWindow();
  BuildViewLists();
  if (settings.Kind() == DatabaseKind::Folder)
    state_.viewMode = ViewMode::AllMessages;
  else
    state_.viewMode = state_.personalCount > 0 ? ViewMode::Personal
                      : state_.toAllCount > 0  ? ViewMode::ToAll
                                               : ViewMode::AllMessages;
  if (state_.currentNumber < 1 || state_.currentNumber > ViewCount()) state_.currentNumber = 1;
  // A walk lists in file order; the thread view stays on across loads.
  state_.threadOrder.clear();
  state_.threadIndent.clear();
  if (display.Switches().threadView) ArrangeThreads(true, true);
  if (state_.twitsHidden > 0 || hiddenBefore > 0) host.SetTitle(TitleText());
  if (state_.messageCount == 0 && state_.twitsHidden > 0)
    host.MessageBox(
        "Every message of this database is hidden by the twit filter.\r\n"
        "Switch the filter off in Setup|Twits to see them.",
        kCaption, ui::Buttons::Ok);
}

// Only the addressee counts, without regard to case: boards send "Test User" to the user
// CONTROL.DAT names "TEST USER", and a subject that merely names him is no personal mail.
// The user's name is cut as the summary line cuts the addressee's.
void Store::BuildViewLists() {
  BatchUpdate batch{&lists.personalList, &lists.toAllList};
  state_.personalCount = CollectView(lists, lists.personalList,
                                     TrimRightView(NamePart(settings.controlInfo.userName.view())));
  state_.toAllCount = CollectView(lists, lists.toAllList, "ALL");
}

void Store::SyncSelections() {
  int index = ToIndex(state_.currentNumber);
  if (state_.viewMode == ViewMode::AllMessages) {
    lists.summaryList.Select(index);
  } else {
    // Offsets grow along the file, so the lookup of an offset finds that very offset.
    // The very offset, not one that begins with it: the thread view lists them out of order.
    std::string_view offset = ViewList().Text(index);
    if (!offset.empty()) lists.summaryList.Select(FindExact(lists.offsetList, offset));
  }
  lists.dbConferenceList.SelectPrefix(settings.listLine.view());
}

void Store::ConferenceNumberOf(std::string_view conferenceName) {
  std::string name = TrimRight(conferenceName);
  settings.listLine.set(name);
  int i = lists.conferenceNames.FindPrefix(name);
  long number = 0;
  if (i >= 0 && ParseDecimal(lists.conferenceNumbers.Text(i).substr(0, 25), number) &&
      number >= 0 && number <= 0xFFFF)
    currentMessage.currentConferenceNumber = static_cast<int>(number);
}

// ---- the database list ----

void Store::FillDatabaseList() {
  ListFolders(fs, settings.homeDir.str(), lists.databaseList);
  lists.databaseList.InsertSorted("INBOX");
  lists.databaseList.InsertSorted("OUTBOX");
  SelectCurrentDatabase();
}

// A folder is found by the first three letters of its file name, which are those of its
// display name unless a space among them became "_".
void Store::SelectCurrentDatabase() {
  std::string_view file = settings.databaseFile.view();
  lists.databaseList.SelectPrefix(file.substr(0, 3));
  if (file.find(".DAT") != std::string_view::npos)
    lists.databaseList.SelectPrefix("INBOX");
  else if (file.find(".MSG") != std::string_view::npos)
    lists.databaseList.SelectPrefix("OUTBOX");
}

// ---- the user's choices in the shown combo boxes ----

void Store::SummaryChosen() {
  int chosen = lists.summaryList.Selection();
  if (chosen < 0) return;
  state_.viewMode = ViewMode::AllMessages;
  state_.currentNumber = chosen + 1;
  ShowCurrentMessage();
}

void Store::ConferenceChosen() {
  int chosen = lists.dbConferenceList.Selection();
  if (chosen < 0) return;
  state_.viewMode = ViewMode::AllMessages;
  state_.currentNumber = FindExact(lists.offsetList, lists.dbConferenceOffsets.Text(chosen)) + 1;
  ShowCurrentMessage();
}

void Store::DatabaseChosen() {
  int chosen = lists.databaseList.Selection();
  if (lists.databaseList.Count() == 0 || chosen < 0) return;
  std::string name(lists.databaseList.Text(chosen).substr(0, 25));
  const bool inbox = MailboxOfListEntry(name) == Mailbox::Inbox;
  const bool outbox = MailboxOfListEntry(name) == Mailbox::Outbox;
  // Before a packet is read the OUTBOX has no name: choosing it would store an empty
  // database name, which the next start loads as nothing.
  if (outbox && packets.State().outboxName.empty()) {
    host.MessageBox("There is no OUTBOX yet: it comes with the first mail packet read.", kCaption,
                    ui::Buttons::Ok);
    // The list goes back to the database still loaded.
    SelectCurrentDatabase();
    if (settings.Kind() == DatabaseKind::Folder)
      for (int i = 0; i < lists.databaseList.Count(); ++i)
        if (FolderFileName(lists.databaseList.Text(i).substr(0, 25)) ==
            settings.databaseFile.view()) {
          lists.databaseList.Select(i);
          break;
        }
    return;
  }
  state_.databaseListPosition = chosen;
  ResetLists();
  if (inbox) {
    settings.SetKind(DatabaseKind::Inbox);
    settings.databaseFile.set("MESSAGES.DAT");
  } else if (outbox) {
    settings.SetKind(DatabaseKind::Outbox);
    settings.databaseFile.set(packets.State().outboxName);
  } else {
    settings.SetKind(DatabaseKind::Folder);
    settings.databaseFile.set(FolderFileName(name));
  }
  edit.Clear();
  LoadDatabase();
  if (state_.messageCount > 0)
    ShowCurrentMessage();
  else
    host.MessageBox("That database has no messages yet!!", kCaption, ui::Buttons::Ok);
}

void Store::DropSummaryList() {
  host.DropDown(lists.summaryList.Id());
}

void Store::DropConferenceList() {
  host.DropDown(lists.dbConferenceList.Id());
}

void Store::DropDatabaseList() {
  host.DropDown(lists.databaseList.Id());
}

// ---- the title and where the loaded database is, and the current view ----

void Store::GoTo(ViewMode view, long number) {
  state_.viewMode = view;
  state_.currentNumber = number;
}

OutboxFile Store::Replies() const {
  return OutboxFile(fs, settings.pathTable.workDir.str(), packets.State().outboxName,
                    BBSID(settings.controlInfo.packetId.view()), display.ReplyHeadersInForce());
}

std::string Store::TitleText() const {
  if (state_.twitsHidden == 0) return kTitle;
  return std::string(kTitle) + " - " + std::to_string(state_.twitsHidden) +
         (state_.twitsHidden == 1 ? " message" : " messages") + " hidden by the twit filter";
}

std::string Store::DatabaseDirectory() const {
  return settings.Kind() == DatabaseKind::Folder ? settings.homeDir.str()
                                                 : settings.pathTable.workDir.str();
}

// The OUTBOX goes by its own name: a long board identifier makes it longer than the
// 15 characters Settings.databaseFile holds.
std::string Store::DatabaseFileName() const {
  if (settings.Kind() == DatabaseKind::Outbox && !packets.State().outboxName.empty())
    return packets.State().outboxName;
  return settings.databaseFile.str();
}

long Store::ViewCount() const {
  switch (state_.viewMode) {
    case ViewMode::Personal:
      return state_.personalCount;
    case ViewMode::ToAll:
      return state_.toAllCount;
    default:
      return state_.messageCount;
  }
}

ui::ListControl& Store::ViewList() {
  switch (state_.viewMode) {
    case ViewMode::Personal:
      return lists.personalList;
    case ViewMode::ToAll:
      return lists.toAllList;
    default:
      return lists.offsetList;
  }
}

}  // namespace wm
