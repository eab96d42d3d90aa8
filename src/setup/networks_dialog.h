#pragma once
// The Setup Conferences dialog (NETWORKS): the packet's conferences sorted into Unselected
// and Selected, and the list of named groups. It opens with the groups of the home
// directory's .grp files, the first one's conferences selected; OK hands the lists back.

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace wm {

class Setup;

namespace networks_dialog {
constexpr int kNetworks = 770, kUnselected = 771, kSelected = 772, kMoveRight = 614,
              kMoveLeft = 615, kNew = 610, kRename = 611, kDelete = 612, kRange = 613, kHelp = 205,
              kRangeField = 108;
}

// The lists as they stood when the dialog closed with OK.
struct ConferenceGroupsChoice {
  std::vector<std::string> groups;
  int selectedGroup = -1;
  std::vector<std::string> selected;
  std::vector<std::string> selectedAtOpening;  // what the group files selected
  std::vector<std::string> groupsAtOpening;    // the groups read from their files
};

class NetworksDialog : public ui::Dialog {
 public:
  explicit NetworksDialog(Setup& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  const ConferenceGroupsChoice& Choice() const { return choice_; }

 private:
  void Move(ui::ListControl& from, ui::ListControl& to);
  void NewGroup();
  void RenameGroup();
  void DeleteGroup();
  void SelectRange();
  std::vector<std::string> Groups() const;

  void LoadGroups();

  Setup& owner_;
  std::vector<std::string> selectedAtOpening_, groupsAtOpening_;
  ui::ListControl& networks_;
  ui::ListControl& unselected_;
  ui::ListControl& selected_;
  ConferenceGroupsChoice choice_;
};

}  // namespace wm
