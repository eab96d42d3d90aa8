#pragma once
// The database dialogs: the database manager (DATABASE), which creates, opens, renames and
// deletes folders and saves the shown message to one; the pack dialog (PACK), the mail
// router (ROUTER) and the twits dialog (TWITS). Each choice dialog hands its choices back in
// a small record, so the pack, the router's rules and the twit filter stay outside it.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "store/folders.h"
#include "store/twits.h"

namespace wm {

class Store;

namespace database_dialog {
constexpr int kNew = 525, kOpen = 526, kRename = 527, kDelete = 528, kHelp = 205, kAppend = 553,
              kFolders = 735;
}

class DatabaseDialog : public ui::Dialog {
 public:
  explicit DatabaseDialog(Store& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  // A folder was opened (and walked) while the dialog was open.
  bool Opened() const { return opened_; }
  // The folders listed, in the order of the list's entries.
  const std::vector<FolderEntry>& Folders() const { return folders_; }

 private:
  void Act(int id);
  void NewFolder();
  void RenameSelected();
  void DeleteSelected();
  void OpenSelected();
  void AppendShown();
  // The name the user typed for a folder, cut to what block 0 holds; empty for Cancel or
  // nothing typed.
  std::string AskName(std::string_view initial);
  // False (the user told why) when the name cannot be given to a folder: it would be taken
  // for the INBOX or the OUTBOX, or its file belongs to another folder or stands on disk.
  // `ownFile` is the file of the folder being renamed, which the name may keep.
  bool NameIsFree(std::string_view name, std::string_view ownFile);
  // The selected folder's entry when its file still stands; otherwise the user is told, the
  // lists are read again and there is none.
  const FolderEntry* SelectedOnDisk();
  void Refresh();
  // Puts the entries in the list's order and shows them, selecting `select` (by entry).
  void Show(int select);
  int IndexOfFile(std::string_view fileName) const;

  Store& owner_;
  ui::ListControl& list_;
  std::vector<FolderEntry> folders_;
  bool opened_ = false;
};

// ---- pack ----

namespace pack_dialog {
constexpr int kRepair = 106, kSort = 107, kHelp = 205, kFolders = 101, kSortField = 277;
}

// What the user chose in the pack dialog (when it ended with OK).
struct PackChoice {
  std::string folderName;  // display name, trailing blanks cut; empty when none was chosen
  std::string fileName;    // the folder's file as it stands on disk
  bool repair = true;
  bool sort = false;
  std::string sortBy;  // "Date", "From", "Number", "Subject" or "To"
};

class PackDialog : public ui::Dialog {
 public:
  explicit PackDialog(Store& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;
  const PackChoice& Choice() const { return choice_; }

 private:
  Store& owner_;
  ui::ListControl& folders_;
  ui::ListControl& sortField_;
  std::vector<FolderEntry> entries_;
  PackChoice choice_;
};

// ---- mail router ----

namespace router_dialog {
constexpr int kDatabase = 106, kGenericInbox = 108, kHelp = 205, kNewDb = 109, kFromLine = 110;
}

struct RouteChoice {
  std::string database;  // the text of the "To: Database" field
  bool genericInbox = false;
};

class RouterDialog : public ui::Dialog {
 public:
  explicit RouterDialog(Store& owner);
  // The From line names the board and the conference of the message shown; the combo box
  // lists the folders.
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;
  const RouteChoice& Choice() const { return choice_; }

 private:
  void NewFolder();  // New DB: a folder made, listed and chosen

  Store& owner_;
  RouteChoice choice_;
};

// ---- twits ----

namespace twits_dialog {
constexpr int kFromUser = 110, kToUser = 111, kSubject = 112, kAdd = 522, kErase = 523, kHelp = 205,
              kNames = 116, kFilterOn = 113;
}

struct TwitsChoice {
  TwitField field = TwitField::FromUser;
  std::string name;  // the name selected in the list; empty when none is
};

class TwitsDialog : public ui::Dialog {
 public:
  explicit TwitsDialog(Store& owner);
  void SetUp() override;
  void Command(int id) override;
  // The field and name chosen now.
  TwitsChoice Choice();

  // What Add and Erase do with the choice; nothing while no filter is built.
  std::function<void(const TwitsChoice&)> onAdd, onErase;

 private:
  Store& owner_;
  ui::ListControl& names_;
};

}  // namespace wm
