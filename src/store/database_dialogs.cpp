// The database manager, the pack and router dialogs and the twits dialog.
#include "store/database_dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "resources/dialogs.h"
#include "store/paruse_dialog.h"

namespace wm {

namespace {

namespace dd = database_dialog;

constexpr std::size_t kMaxTypedName = 255;
constexpr const char* kNotUnique = "Sorry, the first 8 letters of folder names\r\nmust be unique!";

// The entry of a list that names this folder: the same name, trailing blanks aside (block 0
// holds the name padded to 128 characters). -1 when none does.
int FindListed(const ui::ListControl& list, std::string_view name) {
  // Trailing blanks are dropped on both sides, so a padded name from a folder's block finds its
  // trimmed entry. Upper and lower case count as different, and the first match is returned.
  std::string_view want = TrimRightView(name);
  for (int i = 0; i < list.Count(); ++i)
    if (TrimRightView(list.Text(i)) == want) return i;
  return -1;
}

// The text is copied because the callers go on to change the list it came from. An empty string
// stands for no selection.
std::string SelectedText(const ui::ListControl& list) {
  return list.Selection() >= 0 ? list.TextCopy(list.Selection()) : std::string();
}

// Selects the entry of that text again after a change of the list, or none.
void Reselect(ui::ListControl& list, const std::string& text) {
  // The text is used because an insertion or deletion can shift the row numbers. If the text is no
  // longer listed, FindListed gives -1 and nothing is selected.
  list.Select(text.empty() ? -1 : FindListed(list, text));
}

}  // namespace

// ---- the database manager ----

DatabaseDialog::DatabaseDialog(Store& owner)
    : ui::Dialog(resources::DatabaseDialog()),
      owner_(owner),
      list_(AddList({dd::kFolders,
                     ui::ControlKind::ListBox,
                     "",
                     {13, 31, 222, 178},
                     ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

// Reads the folders from disk each time the dialog opens and returns to the row last kept by Ok or
// OpenSelected. opened_ starts false and turns true once a folder has been loaded from within the
// dialog.
void DatabaseDialog::SetUp() {
  folders_ = FindFolders(owner_.fs, owner_.settings.homeDir.str());
  Show(owner_.state_.databaseListPosition);
  opened_ = false;
}

// Keeps the rule the other methods rely on: row i of the list is folders_[i]. Every change of
// folders_ therefore has to be followed by a call of Show before a selection is used as an index
// again.
void DatabaseDialog::Show(int select) {
  // Names that differ in case alone compare as equal, and the stable sort leaves such folders in
  // the order they had.
  std::stable_sort(folders_.begin(), folders_.end(),
                   [](const FolderEntry& a, const FolderEntry& b) {
                     return ui::CompareNoCase(a.displayName, b.displayName) < 0;
                   });
  list_.BeginUpdate();
  list_.Clear();
  // Block 0 pads the name with blanks to 128 characters; the list shows the name.
  for (const FolderEntry& f : folders_) list_.Append(TrimRightView(f.displayName));
  list_.EndUpdate();
  // Callers that don't know the new row yet pass -1 and select it afterwards, once the sorting has
  // settled where it is.
  list_.Select(select);
}

// Show may move an entry to another row, so a folder is found again by its file name, with case
// ignored. The result is -1 when no entry has that file.
int DatabaseDialog::IndexOfFile(std::string_view fileName) const {
  for (std::size_t i = 0; i < folders_.size(); ++i)
    if (dos::EqualNoCase(folders_[i].fileName, fileName)) return static_cast<int>(i);
  return -1;
}

// A failed file step is reported and ends the program; the dialog goes with it.
void DatabaseDialog::Command(int id) {
  owner_.Guarded([&] { Act(id); });
  // ctx.Ended() asks about the program and the plain Ended() about this dialog. The second test
  // keeps a dialog that was already closed during Act from being ended again.
  if (owner_.ctx.Ended() && !Ended()) End(ui::kDialogCancel);
}

void DatabaseDialog::Act(int id) {
  switch (id) {
    case dd::kNew:
      NewFolder();
      break;
    case dd::kOpen:
      OpenSelected();
      break;
    case dd::kRename:
      RenameSelected();
      break;
    case dd::kDelete:
      DeleteSelected();
      break;
    case dd::kAppend:
      AppendShown();
      break;
    case dd::kHelp:
      owner_.files.ShowHelp({"Use Add to apend the current message to the selected database.",
                             "The controls on the right let you create new, rename, or delete",
                             "the database files themselves. Use delete with caution.",
                             "Use open to switch to an existing database and view messages.",
                             "For the present, do not use odd characters in first 8 letters."});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void DatabaseDialog::Ok() {
  // The row is kept for the next SetUp, which selects it again.
  owner_.state_.databaseListPosition = list_.Selection();
  End(ui::kDialogOk);
}

// Returns an empty string when the input was cancelled or holds blanks alone; NewFolder and
// RenameSelected both take that as a reason to stop.
std::string DatabaseDialog::AskName(std::string_view initial) {
  std::optional<std::string> answer =
      owner_.host.InputDialog(kCaption, "Enter new folder name:", initial, kMaxTypedName);
  if (!answer) return {};
  // The name is cut to its greatest length before the test for blanks, so one whose letters all
  // lie beyond the cut counts as empty too.
  std::string name = answer->substr(0, kMaxFolderName);
  // A name of blanks alone would show as nothing in every list.
  if (name.find_first_not_of(' ') == std::string::npos) return {};
  return TrimRight(name);
}

// Says whether a folder may take this name and, if not, tells the user why, so callers simply
// return on false. ownFile is the present file of a folder being renamed and is empty for a new
// one. The checks run from the reserved words through the known folders to the files on disk.
bool DatabaseDialog::NameIsFree(std::string_view name, std::string_view ownFile) {
  if (MailboxOfListEntry(name) != Mailbox::None) {
    owner_.host.MessageBox(
        "A folder name must not hold the words INBOX or OUTBOX:\r\n"
        "the database list would open the packet's mail or your replies instead.",
        kCaption, ui::Buttons::Ok);
    return false;
  }
  const std::string file = FolderFileName(name);
  // A new name may lead to the file the folder already has. This has to be accepted before the
  // checks below, because the test on disk would find the folder's own file and refuse it.
  if (!ownFile.empty() && dos::EqualNoCase(file, ownFile)) return true;
  // A folder clashes in two ways: its file has the wanted name, or its shown name would lead to
  // that file even though it is stored under another. The folder being renamed is passed over.
  for (const FolderEntry& f : folders_)
    if (!dos::EqualNoCase(f.fileName, ownFile) &&
        (dos::EqualNoCase(f.fileName, file) || FolderFileName(f.displayName) == file)) {
      owner_.host.MessageBox(kNotUnique, kCaption, ui::Buttons::Ok);
      return false;
    }
  // A file of that name that is no folder of the list would be emptied.
  const std::string& home = owner_.settings.homeDir.str();
  if (owner_.fs.Exists(dos::FileSystem::Join(home, file))) {
    owner_.host.MessageBox("The file " + file +
                               " already stands in the home directory.\r\n"
                               "Please choose another folder name.",
                           kCaption, ui::Buttons::Ok);
    return false;
  }
  return true;
}

// Gives the entry behind the selected row after making sure that its file still exists. It returns
// nullptr when no row is selected, and also when the file has gone, in which case the user has
// been told and the lists read again. The pointer leads into folders_ and holds until that vector
// changes, so callers that alter it copy the entry first.
const FolderEntry* DatabaseDialog::SelectedOnDisk() {
  int selected = list_.Selection();
  if (selected < 0 || selected >= static_cast<int>(folders_.size())) return nullptr;
  const FolderEntry& entry = folders_[static_cast<std::size_t>(selected)];
  const std::string& home = owner_.settings.homeDir.str();
  owner_.fs.ChangeDir(home);
  if (owner_.fs.FileExists(dos::FileSystem::Join(home, entry.fileName))) return &entry;
  owner_.host.MessageBox("The folder file " + entry.fileName +
                             " is no longer in the home directory.\r\n"
                             "The list of folders has been read again.",
                         kCaption, ui::Buttons::Ok);
  // Refresh replaces folders_, so entry may not be used after this call.
  Refresh();
  return nullptr;
}

// The folders as they stand on disk now, here and in the main window's database list.
void DatabaseDialog::Refresh() {
  // The selected text has to be taken before Show clears the list. It is looked up again
  // afterwards, since the folder may now stand on another row or be gone.
  std::string selected = SelectedText(list_);
  folders_ = FindFolders(owner_.fs, owner_.settings.homeDir.str());
  Show(-1);
  Reselect(list_, selected);
  owner_.FillDatabaseList();
}

void DatabaseDialog::NewFolder() {
  std::string name = AskName("");
  // The empty second argument means that there is no file of its own to pass over, so every listed
  // folder is checked for a clash.
  if (name.empty() || !NameIsFree(name, {})) return;
  const std::string file = FolderFileName(name);
  // The file first: a failure leaves no entry without its file.
  CreateFolder(owner_.fs, owner_.settings.homeDir.str(), file, name);
  folders_.push_back({name, file});
  // The new entry was added at the end of folders_; Show sorts it into place, and only then can
  // its row be looked up by file name.
  Show(-1);
  list_.Select(IndexOfFile(file));
  ui::ListControl& main = owner_.lists.databaseList;
  // The insertion can push the main window's selected entry down a row, so its text is remembered
  // and selected again. The new folder itself is not selected there.
  std::string remembered = SelectedText(main);
  main.InsertSorted(name);
  Reselect(main, remembered);
}

// Renames the file first and then brings the dialog's list, the main window's list and, if this
// folder is the loaded one, the settings into line with it. Any outcome that leaves the disk in
// doubt goes through Refresh instead.
void DatabaseDialog::RenameSelected() {
  if (list_.Count() == 0 || list_.Selection() < 0) {
    owner_.host.MessageBox("There are no folders to rename!", kCaption, ui::Buttons::Ok);
    return;
  }
  const FolderEntry* entry = SelectedOnDisk();
  if (!entry) return;
  // A copy, because both Refresh and the assignment to folders_ below overwrite what the pointer
  // leads to, while the old names are needed to the end.
  const FolderEntry old = *entry;
  std::string name = AskName(TrimRightView(old.displayName));
  if (name.empty() || !NameIsFree(name, old.fileName)) return;

  const std::string& home = owner_.settings.homeDir.str();
  // Counts how often RenameFolder reports a bad header. The number decides further down whether a
  // loaded folder has to be read again.
  int badRuns = 0;
  RenameFolderResult result = RenameFolder(owner_.fs, home, old.fileName, name, [&](std::uint64_t) {
    ++badRuns;
    owner_.PlayWave("ohgodamn.wav");
    owner_.host.MessageBox(
        "Message header size error in database.\r\nThis message will be deleted also.", kCaption,
        ui::Buttons::Ok);
  });
  switch (result) {
    case RenameFolderResult::NoSuchFolder:
    case RenameFolderResult::NameTaken:
    case RenameFolderResult::OldFileKept: {
      // Here the folder exists twice, under its new file and its old one. The other two outcomes
      // share the second message, and after all three the lists are read from disk.
      if (result == RenameFolderResult::OldFileKept)
        owner_.host.MessageBox("The folder was copied to " + FolderFileName(name) +
                                   ", but its old file " + old.fileName +
                                   " could not be removed: " + std::strerror(errno) + ".",
                               kCaption, ui::Buttons::Ok);
      else
        owner_.host.MessageBox("The folder could not be renamed: its file changed meanwhile.",
                               kCaption, ui::Buttons::Ok);
      Refresh();
      return;
    }
    case RenameFolderResult::SameFile:
    case RenameFolderResult::Renamed:
      break;
  }
  // SameFile means that the new name leads to the file the folder already had, so the old file
  // name is kept as it stands; otherwise the file is the one derived from the new name.
  const std::string newFile =
      result == RenameFolderResult::SameFile ? old.fileName : FolderFileName(name);
  // The entry is still stored under its old file name here. The earlier row number is not needed,
  // and after the change Show sorts again because the new name may belong elsewhere.
  int at = IndexOfFile(old.fileName);
  folders_[static_cast<std::size_t>(at)] = {name, newFile};
  Show(-1);
  list_.Select(IndexOfFile(newFile));

  ui::ListControl& main = owner_.lists.databaseList;
  std::string remembered = SelectedText(main);
  // If the renamed folder was the one selected in the main window, the selection follows it to the
  // new name; any other selection is restored unchanged.
  if (TrimRightView(remembered) == TrimRightView(old.displayName)) remembered = name;
  if (int listed = FindListed(main, old.displayName); listed >= 0) main.Delete(listed);
  main.InsertSorted(name);
  Reselect(main, remembered);

  // The loaded folder stays loaded under its new file; a copy that dropped bad blocks
  // moved the messages, so the folder is read again.
  Settings& s = owner_.settings;
  // Other databases are unaffected by the rename. For the loaded folder the stored file name must
  // follow, or it would go on naming a file that has been renamed away.
  if (s.Kind() == DatabaseKind::Folder && dos::EqualNoCase(s.databaseFile.view(), old.fileName)) {
    s.databaseFile.set(newFile);
    if (badRuns > 0) {
      // The lists are emptied before ParuseDialog fills them again from the file now named in the
      // settings.
      owner_.ResetLists();
      ParuseDialog progress(owner_);
      owner_.host.RunDialog(progress);
      opened_ = true;
    }
  }
}

void DatabaseDialog::DeleteSelected() {
  if (list_.Count() == 0 || list_.Selection() < 0) {
    owner_.host.MessageBox("There are no folders to delete!", kCaption, ui::Buttons::Ok);
    return;
  }
  const std::string shown(TrimRightView(list_.Text(list_.Selection())));
  // The question comes before the check on disk, so a refusal leaves everything as it was,
  // including the lists.
  if (owner_.host.MessageBox("OK to delete database:\r\n" + shown, kCaption,
                             ui::Buttons::OkCancel) != ui::Answer::Ok)
    return;
  const FolderEntry* entry = SelectedOnDisk();
  if (!entry) return;
  // A copy, since the erase below destroys the entry while its names are still needed for the main
  // window's list.
  const FolderEntry gone = *entry;
  const std::string& home = owner_.settings.homeDir.str();
  // The file goes first. If it can't be deleted, the method returns with both lists untouched, so
  // the folder remains shown.
  if (!owner_.fs.Delete(dos::FileSystem::Join(home, gone.fileName))) {
    owner_.host.MessageBox(
        "The folder file " + gone.fileName + " could not be deleted: " + std::strerror(errno) + ".",
        kCaption, ui::Buttons::Ok);
    return;
  }
  int at = IndexOfFile(gone.fileName);
  folders_.erase(folders_.begin() + at);
  // The selection moves to the folder above the deleted one: after row 3 it is row 2, after row 0
  // it stays at row 0, and with no folder left it is -1.
  Show(folders_.empty() ? -1 : std::max(0, at - 1));

  ui::ListControl& main = owner_.lists.databaseList;
  std::string remembered = SelectedText(main);
  // If the deleted folder was selected in the main window, the cleared text makes Reselect leave
  // nothing selected there.
  if (TrimRightView(remembered) == TrimRightView(gone.displayName)) remembered.clear();
  if (int listed = FindListed(main, gone.displayName); listed >= 0) main.Delete(listed);
  Reselect(main, remembered);
}

// Makes the selected folder the program's current database and loads it while the dialog stays
// open. All refusals come before the first change, so a folder that can't be opened leaves the
// current one in place.
void DatabaseDialog::OpenSelected() {
  if (list_.Count() == 0) return;
  const FolderEntry* entry = SelectedOnDisk();
  if (!entry) return;
  // databaseFile holds a limited number of characters, so a longer file name is turned away before
  // it is stored.
  if (entry->fileName.size() > decltype(Settings::databaseFile)::capacity()) {
    owner_.host.MessageBox("The folder file " + entry->fileName + " has too long a name to open.",
                           kCaption, ui::Buttons::Ok);
    return;
  }
  ui::ListControl& main = owner_.lists.databaseList;
  main.Select(FindListed(main, entry->displayName));
  owner_.state_.databaseListPosition = list_.Selection();
  Settings& s = owner_.settings;
  // File, kind and view mode are set before the lists are emptied and ParuseDialog runs, because
  // that dialog is given nothing but the store and has to find there what to load.
  s.databaseFile.set(entry->fileName);
  s.SetKind(DatabaseKind::Folder);
  owner_.state_.viewMode = ViewMode::AllMessages;
  owner_.ResetLists();
  ParuseDialog progress(owner_);
  owner_.host.RunDialog(progress);
  if (owner_.state_.messageCount == 0)
    owner_.host.MessageBox("That database has no messages yet!!", kCaption, ui::Buttons::Ok);
  // Set for a folder without messages as well, since the current database has changed either way.
  opened_ = true;
}

void DatabaseDialog::AppendShown() {
  if (list_.Selection() < 0) return;
  const FolderEntry* entry = SelectedOnDisk();
  if (!entry) return;
  // The names are copied so that the confirmation below does not depend on folders_ staying
  // unchanged while the message is saved.
  const FolderEntry folder = *entry;
  if (owner_.SaveShownMessage(folder.fileName, folder.displayName))
    owner_.host.MessageBox(
        "Message appended to folder:\r\n" + std::string(TrimRightView(folder.displayName)),
        kCaption, ui::Buttons::Ok);
}

// ---- pack ----

PackDialog::PackDialog(Store& owner)
    : ui::Dialog(resources::PackDialog()),
      owner_(owner),
      folders_(AddList({pack_dialog::kFolders,
                        ui::ControlKind::ListBox,
                        "",
                        {12, 30, 176, 168},
                        ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})),
      sortField_(AddList({pack_dialog::kSortField,
                          ui::ControlKind::ComboBox,
                          "",
                          {224, 124, 188, 164},
                          ui::style::kPixels | ui::style::kSorted})) {}

// Lists the folders together with the two mailboxes. entries_ keeps the file names that belong to
// the shown folder names, while the mailboxes have no entry in it.
void PackDialog::SetUp() {
  entries_ = FindFolders(owner_.fs, owner_.settings.homeDir.str());
  for (const FolderEntry& f : entries_) folders_.InsertSorted(TrimRightView(f.displayName));
  // The INBOX and the OUTBOX are packed as folders are.
  folders_.InsertSorted("INBOX");
  // OUTBOX is offered only when the packets part has a name for one.
  if (!owner_.packets.State().outboxName.empty()) folders_.InsertSorted("OUTBOX");
  folders_.Select(folders_.Count() > 0 ? 0 : -1);
  for (const char* field : {"Date", "Subject", "From", "To", "Number"}) sortField_.Add(field);
  // Date is first both in the order given and in alphabetical order, so row 0 is Date however the
  // box arranges its entries.
  sortField_.Select(0);
  Button(pack_dialog::kRepair).SetChecked(true);
  Button(pack_dialog::kSort).SetChecked(false);
}

void PackDialog::Command(int id) {
  if (id == pack_dialog::kHelp) {
    owner_.files.ShowHelp({"This dialog lets you fix errors that may occur in databases.",
                           "To fix a database, click the Repair check box, and click OK.",
                           "To sort a database by a certain field, click the Sort check box,",
                           "And select the field to sort by from the drop-down list box.",
                           "Not online yet. :<"});
    return;
  }
  ui::Dialog::Command(id);
}

// Gathers the controls into choice_ for whoever ran the dialog; no packing is done here.
void PackDialog::Ok() {
  // Starting afresh keeps values from an earlier OK out of this choice. It also means that
  // fileName stays unset when no folder has the chosen name, as with INBOX and OUTBOX, which come
  // from no entry.
  choice_ = {};
  if (int chosen = folders_.Selection(); chosen >= 0) {
    choice_.folderName = TrimRight(folders_.Text(chosen));
    // Equal names in the list: the first entry of that name is the one shown first.
    for (const FolderEntry& f : entries_)
      if (TrimRightView(f.displayName) == choice_.folderName) {
        choice_.fileName = f.fileName;
        // Without this the last folder of that name would be taken instead of the first.
        break;
      }
  }
  choice_.repair = Button(pack_dialog::kRepair).Checked();
  choice_.sort = Button(pack_dialog::kSort).Checked();
  // The field is passed on even when sorting is switched off, so sortBy has to be read together
  // with sort.
  if (int field = sortField_.Selection(); field >= 0) choice_.sortBy = sortField_.TextCopy(field);
  End(ui::kDialogOk);
}

// ---- mail router ----

RouterDialog::RouterDialog(Store& owner) : ui::Dialog(resources::RouterDialog()), owner_(owner) {}

// Shows where the mail comes from and offers the folders on disk as targets; unlike the pack
// dialog it adds no mailboxes to the list.
void RouterDialog::SetUp() {
  Text(router_dialog::kFromLine).SetText(owner_.RouteSourceText());
  ui::ListControl& database = List(router_dialog::kDatabase);
  for (const FolderEntry& f : FindFolders(owner_.fs, owner_.settings.homeDir.str()))
    database.InsertSorted(TrimRightView(f.displayName));
}

void RouterDialog::Command(int id) {
  if (id == router_dialog::kNewDb) {
    NewFolder();
    return;
  }
  ui::Dialog::Command(id);
}

void RouterDialog::NewFolder() {
  std::optional<std::string> answer =
      owner_.host.InputDialog(kCaption, "Enter new folder name:", "", 255);
  if (!answer) return;
  // The name is cut to its greatest length first and trimmed afterwards, so blanks that the cut
  // leaves at the end are dropped as well.
  std::string name = TrimRight(answer->substr(0, kMaxFolderName));
  if (name.empty() || name == " ") return;
  // The name goes into the box only after the folder has been made, so a failure leaves the target
  // as it was.
  if (owner_.MakeFolderFor(name)) {
    ui::ListControl& database = List(router_dialog::kDatabase);
    if (database.FindPrefix(name) < 0) database.InsertSorted(name);
    // Ok prefers the edit text to the selected row, so writing the name here is what makes the new
    // folder the target.
    database.SetEditText(name);
  }
}

void RouterDialog::Ok() {
  ui::ListControl& database = List(router_dialog::kDatabase);
  // Typed text wins. The selected row is used only when the edit field is empty, and with neither
  // the database stays empty.
  choice_.database = database.EditText().empty() && database.Selection() >= 0
                         ? database.TextCopy(database.Selection())
                         : database.EditText();
  choice_.genericInbox = Button(router_dialog::kGenericInbox).Checked();
  End(ui::kDialogOk);
}

// ---- twits ----

TwitsDialog::TwitsDialog(Store& owner)
    : ui::Dialog(resources::TwitsDialog()),
      owner_(owner),
      names_(AddList({twits_dialog::kNames,
                      ui::ControlKind::ListBox,
                      "",
                      {140, 16, 224, 182},
                      ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

// Offers the names from the main window's name list and the filter's own entries in one list, then
// shows whether the filter is on.
void TwitsDialog::SetUp() {
  const ui::ListControl& names = owner_.lists.nameList;
  names_.BeginUpdate();
  for (int i = 0; i < names.Count(); ++i) names_.Add(names.Text(i));
  // The filter's own texts are listed too, so each can be chosen and erased.
  for (const TwitEntry& e : owner_.twits_.entries)
    if (names_.FindPrefix(e.text) < 0 ||
        !dos::EqualNoCase(names_.Text(names_.FindPrefix(e.text)), e.text))
      names_.InsertSorted(e.text);
  names_.EndUpdate();
  Button(twits_dialog::kFilterOn).SetChecked(owner_.twits_.on);
  // Each opening starts with the sender as the field to filter on; the field of an earlier choice
  // is not brought back.
  Button(twits_dialog::kFromUser).SetChecked(true);
  Button(twits_dialog::kToUser).SetChecked(false);
  Button(twits_dialog::kSubject).SetChecked(false);
}

// With neither of the two buttons checked, the field keeps the default of TwitsChoice. Subject is
// tested last and so would win if both were checked. With no row selected the name keeps its
// default as well.
TwitsChoice TwitsDialog::Choice() {
  TwitsChoice choice;
  if (Button(twits_dialog::kToUser).Checked()) choice.field = TwitField::ToUser;
  if (Button(twits_dialog::kSubject).Checked()) choice.field = TwitField::Subject;
  if (int chosen = names_.Selection(); chosen >= 0) choice.name = names_.TextCopy(chosen);
  return choice;
}

// Add and erase pass the present choice to the onAdd and onErase handlers and leave the dialog
// open, so several names can be handled in one visit. The dialog does not change the filter
// itself.
void TwitsDialog::Command(int id) {
  switch (id) {
    case twits_dialog::kAdd:
      // The handler is set from outside the dialog; until that is done the button has no effect.
      if (onAdd) onAdd(Choice());
      break;
    case twits_dialog::kErase:
      if (onErase) onErase(Choice());
      break;
    case twits_dialog::kHelp:
      owner_.files.ShowHelp({"Use this dialog sparingly to exclude the viewing of messages",
                             "to or from certain users, or on certain subjects.",
                             "To switch filtering on or off click on the checkbox.",
                             "Use new to add a new item, erase to delete the selected one.",
                             "Try to make friends with people instead of using this foul device."});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

}  // namespace wm
