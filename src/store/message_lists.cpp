// The message lists of a loaded database and the three combo boxes that show them.
#include "store/message_lists.h"

#include <algorithm>

#include "resources/dialogs.h"
#include "shell/main_window.h"
#include "store/folders.h"
#include "store/paruse_dialog.h"

namespace wm {

namespace {

constexpr int kBarLength = 517;

// The first entry that is the text itself, not merely one that begins with it.
int FindExact(const ui::ListControl& list, std::string_view text) {
  int first = list.FindPrefix(text);
  for (int i = first; i >= 0;) {
    if (list.Text(i).size() == text.size()) return i;
    i = list.FindPrefix(text, i);
    if (i <= first) break;  // wrapped round
  }
  return -1;
}

// A name field cut before its second space: "JOHN Q PUBLIC" gives "JOHN Q", "ALL" padded
// with blanks gives "ALL ", a name without two spaces stays whole.
std::string_view NamePart(std::string_view field) {
  std::size_t first = field.find(' ');
  std::size_t second = first == std::string_view::npos ? first : field.find(' ', first + 1);
  return second == std::string_view::npos ? field : field.substr(0, second);
}

// Inserts sorted unless an entry already begins with the text.
void AddDistinct(ui::ListControl& list, MessageLists::TextSet& seen, std::string_view field) {
  std::string_view text = TrimRightView(field);
  if (seen.count(text)) return;
  if (list.FindPrefix(text) < 0) list.InsertSorted(text);
  seen.emplace(text);
}

// Appends entry i of offsetList to the view list for every summary line that holds the
// text after its first ">"; returns how many.
long CollectView(const MessageLists& lists, ui::ListControl& view, std::string_view text) {
  view.Clear();
  if (text.empty()) return 0;
  for (int i = 0; i < lists.summaryList.Count(); ++i) {
    std::string_view line = lists.summaryList.Text(i);
    std::size_t arrow = line.find('>');
    if (arrow != std::string_view::npos && line.find(text, arrow) != std::string_view::npos)
      view.Append(lists.offsetList.Text(i));
  }
  return view.Count();
}

int ToIndex(long number) {
  return number >= 1 && number <= 0x7FFFFFFF ? static_cast<int>(number - 1) : -1;
}

}  // namespace

std::string ConferenceName(const MessageLists& lists, int number) {
  std::string text = std::to_string(number);
  int i = FindExact(lists.conferenceNumbers, text);
  return i >= 0 ? lists.conferenceNames.TextCopy(i) : text;
}

// ---- the progress dialog ----

ParuseDialog::ParuseDialog(MainWindow& window)
    : ui::Dialog(window.host, resources::ParuseDialog()), window_(window) {}

void ParuseDialog::Shown() {
  UpdateNow();
  {
    auto& l = window_.lists;
    BatchUpdate batch{&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets,
                      &l.toAllList};
    for (ui::ListControl* list :
         {&l.summaryList, &l.offsetList, &l.dbConferenceList, &l.dbConferenceOffsets, &l.toAllList})
      list->Clear();
    window_.WalkDatabase(*this);
  }
  Button(ui::kDialogOk).Show(true);
  UpdateNow();
}

void ParuseDialog::Paint(ui::Canvas& canvas) {
  if (barWidth_ > 0) canvas.FillRect({17, 22, barWidth_, 88 - 22}, {255, 0, 0});
}

void ParuseDialog::Progress(std::uint64_t position, std::uint64_t size, long messages) {
  int width = size > 0 ? static_cast<int>(std::min(position, size) * kBarLength / size) : 0;
  std::string count = std::to_string(messages);
  // A long run of bad blocks changes neither bar nor counter: nothing to redraw.
  if (width == barWidth_ && count == Text(105).Text()) return;
  barWidth_ = width;
  Text(105).SetText(count);
  UpdateNow();
}

// ---- building the lists ----

void MainWindow::AddToLists(std::uint32_t headerOffset) {
  const auto& h = settings.CurrentHeader;
  std::string line(NamePart(h.From.view()));
  line.append(" > ").append(NamePart(h.To.view())).append(" : ").append(h.Subject.view());
  settings.SummaryLine.set(line);
  std::string offset = std::to_string(headerOffset);

  int conference = currentMessage.currentConferenceNumber;
  if (conference != previousConference) {
    previousConference = conference;
    // A prefix lookup: "Chat - 10" already listed stands for "Chat - 1" as well.
    std::string name = ConferenceName(lists, conference);
    if (lists.dbConferenceList.FindPrefix(name) < 0)
      lists.dbConferenceOffsets.InsertAt(lists.dbConferenceList.InsertSorted(name), offset);
  }
  lists.summaryList.Append(line);
  lists.offsetList.Append(offset);

  if (buildNameAndSubjectLists) {
    AddDistinct(lists.nameList, lists.namesSeen, h.To.view());
    AddDistinct(lists.nameList, lists.namesSeen, h.From.view());
    AddDistinct(lists.subjectList, lists.subjectsSeen, h.Subject.view());
  }
}

void MainWindow::ResetLists() {
  for (ui::ListControl* list : {&lists.dbConferenceList, &lists.summaryList,
                                &lists.dbConferenceOffsets, &lists.offsetList, &lists.personalList})
    list->Clear();
  currentNumber = 1;
  messageCount = personalCount = toAllCount = 0;
  viewMode = ViewMode::AllMessages;
}

void MainWindow::LoadDatabase() {
  ParuseDialog progress(*this);
  host.RunDialog(progress);
  host.RepaintMainWindow();
  BuildViewLists();
  if (settings.Kind() == DatabaseKind::Folder)
    viewMode = ViewMode::AllMessages;
  else
    viewMode = personalCount > 0 ? ViewMode::Personal
               : toAllCount > 0  ? ViewMode::ToAll
                                 : ViewMode::AllMessages;
  if (currentNumber < 1 || currentNumber > ViewCount()) currentNumber = 1;
}

// The rest of a summary line from its first ">" holds the addressee and the subject, so a
// subject naming the user, or " ALL ", files the message there too.
void MainWindow::BuildViewLists() {
  BatchUpdate batch{&lists.personalList, &lists.toAllList};
  personalCount = CollectView(lists, lists.personalList, settings.ControlInfo.UserName.view());
  toAllCount = CollectView(lists, lists.toAllList, " ALL ");
}

void MainWindow::SyncSelections() {
  int index = ToIndex(currentNumber);
  if (viewMode == ViewMode::AllMessages) {
    lists.summaryList.Select(index);
  } else {
    // Offsets grow along the file, so the lookup of an offset finds that very offset.
    std::string_view offset = ViewList().Text(index);
    if (!offset.empty()) lists.summaryList.Select(lists.offsetList.SelectPrefix(offset));
  }
  lists.dbConferenceList.SelectPrefix(settings.ListLine.view());
}

void MainWindow::ConferenceNumberOf(std::string_view conferenceName) {
  std::string name = TrimRight(conferenceName);
  settings.ListLine.set(name);
  int i = lists.conferenceNames.FindPrefix(name);
  long number = 0;
  if (i >= 0 && ParseDecimal(lists.conferenceNumbers.Text(i).substr(0, 25), number) &&
      number >= 0 && number <= 0xFFFF)
    currentMessage.currentConferenceNumber = static_cast<int>(number);
}

// ---- the database list ----

void MainWindow::FillDatabaseList() {
  ListFolders(lists.databaseList);
  lists.databaseList.InsertSorted("INBOX");
  lists.databaseList.InsertSorted("OUTBOX");
  SelectCurrentDatabase();
}

// A folder is found by the first three letters of its file name, which are those of its
// display name unless a space among them became "_".
void MainWindow::SelectCurrentDatabase() {
  std::string_view file = settings.DatabaseFile.view();
  lists.databaseList.SelectPrefix(file.substr(0, 3));
  if (file.find(".DAT") != std::string_view::npos)
    lists.databaseList.SelectPrefix("INBOX");
  else if (file.find(".MSG") != std::string_view::npos)
    lists.databaseList.SelectPrefix("OUTBOX");
}

// ---- the user's choices in the shown combo boxes ----

void MainWindow::SummaryChosen() {
  int chosen = lists.summaryList.Selection();
  if (chosen < 0) return;
  viewMode = ViewMode::AllMessages;
  currentNumber = chosen + 1;
  ShowCurrentMessage();
}

void MainWindow::ConferenceChosen() {
  int chosen = lists.dbConferenceList.Selection();
  if (chosen < 0) return;
  viewMode = ViewMode::AllMessages;
  currentNumber = lists.offsetList.SelectPrefix(lists.dbConferenceOffsets.Text(chosen)) + 1;
  ShowCurrentMessage();
}

void MainWindow::DatabaseChosen() {
  int chosen = lists.databaseList.Selection();
  if (lists.databaseList.Count() == 0 || chosen < 0) return;
  std::string name(lists.databaseList.Text(chosen).substr(0, 25));
  databaseListPosition = chosen;
  ResetLists();
  if (name.find("INBOX") != std::string::npos) {
    settings.SetKind(DatabaseKind::Inbox);
    settings.DatabaseFile.set("MESSAGES.DAT");
  } else if (name.find("OUTBOX") != std::string::npos) {
    settings.SetKind(DatabaseKind::Outbox);
    settings.DatabaseFile.set(OutboxName);
  } else {
    settings.SetKind(DatabaseKind::Folder);
    settings.DatabaseFile.set(FolderFileName(name));
  }
  edit.Clear();
  LoadDatabase();
  if (messageCount > 0)
    ShowCurrentMessage();
  else
    host.MessageBox("That database has no messages yet!!", kCaption, ui::Buttons::Ok);
}

// ---- where the loaded database is, and the current view ----

std::string MainWindow::DatabaseDirectory() const {
  return settings.Kind() == DatabaseKind::Folder ? settings.HomeDir.str()
                                                 : settings.PathTable.WorkDir.str();
}

long MainWindow::ViewCount() const {
  switch (viewMode) {
    case ViewMode::Personal:
      return personalCount;
    case ViewMode::ToAll:
      return toAllCount;
    default:
      return messageCount;
  }
}

ui::ListControl& MainWindow::ViewList() {
  switch (viewMode) {
    case ViewMode::Personal:
      return lists.personalList;
    case ViewMode::ToAll:
      return lists.toAllList;
    default:
      return lists.offsetList;
  }
}

}  // namespace wm
