// The Setup Conferences dialog.
#include "setup/networks_dialog.h"

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "resources/dialogs.h"
#include "setup/conference_groups.h"

namespace wm {

namespace {

namespace nd = networks_dialog;

// The lists are sorted, so a new entry may land anywhere: callers take its position from what Add
// returns.
constexpr std::uint32_t kList = ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll;
// Typed names are cut to these lengths before they are checked and added.
constexpr std::size_t kNewNameLength = 20, kRenameLength = 50;
constexpr const char* kNoMore = "No More Items to Move!";

ui::ControlTemplate ListAt(int id, int x, int height) {
  return {id, ui::ControlKind::ListBox, "", {x, 32, 110, height}, kList};
}

}  // namespace

NetworksDialog::NetworksDialog(Setup& owner)
    : ui::Dialog(resources::NetworksDialog()),
      owner_(owner),
      networks_(AddList(ListAt(nd::kNetworks, 12, 126))),
      unselected_(AddList(ListAt(nd::kUnselected, 142, 176))),
      selected_(AddList(ListAt(nd::kSelected, 346, 176))) {}

// Unselected has to be full before LoadGroups runs, because that takes the first group's
// conferences out of it. "All" goes in first, so there is a group to select even when no group
// file exists.
void NetworksDialog::SetUp() {
  networks_.Add("All");
  const ui::ListControl& names = owner_.lists.conferenceNames;
  unselected_.BeginUpdate();
  for (int i = 0; i < names.Count(); ++i)
    if (!names.Text(i).empty()) unselected_.Add(names.Text(i));
  unselected_.EndUpdate();
  networks_.Select(0);
  unselected_.Select(unselected_.Count() > 0 ? 0 : -1);
  LoadGroups();
}

// Every group file adds its group; the first one read also selects its conferences (an
// entry it names that the packet lacks is passed over).
void NetworksDialog::LoadGroups() {
  std::vector<ConferenceGroup> groups = owner_.LoadConferenceGroups();
  for (const ConferenceGroup& g : groups) {
    // Noted even when the list already shows the name, so this holds the names read from files,
    // and "All" only if a file has it.
    groupsAtOpening_.push_back(g.name);
    // Letter case and trailing blanks don't count: a file whose group is named "ALL" adds no
    // second line beside "All".
    bool listed = false;
    for (int i = 0; i < networks_.Count(); ++i)
      listed = listed || dos::EqualNoCase(TrimRightView(networks_.Text(i)), TrimRightView(g.name));
    if (!listed) networks_.Add(g.name);
  }
  if (!groups.empty()) {
    for (const std::string& entry : groups.front().conferences) {
      // Group files keep at most 14 characters of an entry, so the search goes by prefix: "Main
      // Board - 12" has 15, is stored as "Main Board - 1" and is still found.
      int at = unselected_.FindPrefix(entry);
      if (at < 0) continue;
      selected_.Add(unselected_.TextCopy(at));
      unselected_.Delete(at);
    }
    // The list is sorted, so the first group read need not be the first line; its position is
    // looked up by name.
    for (int i = 0; i < networks_.Count(); ++i)
      if (dos::EqualNoCase(TrimRightView(networks_.Text(i)), TrimRightView(groups.front().name)))
        networks_.Select(i);
    unselected_.Select(unselected_.Count() > 0 ? 0 : -1);
    selected_.Select(selected_.Count() > 0 ? 0 : -1);
  }
  // Taken after the first group's conferences have moved over, so they count as selected from the
  // start and not as a change made by the user.
  for (int i = 0; i < selected_.Count(); ++i) selectedAtOpening_.push_back(selected_.TextCopy(i));
}

// Names come in list order, so a position in networks_ is also a position in the result;
// RenameGroup and Ok count on that.
std::vector<std::string> NetworksDialog::Groups() const {
  std::vector<std::string> groups;
  groups.reserve(static_cast<std::size_t>(networks_.Count()));
  for (int i = 0; i < networks_.Count(); ++i) groups.push_back(networks_.TextCopy(i));
  return groups;
}

void NetworksDialog::Command(int id) {
  switch (id) {
    case nd::kMoveRight:
      Move(unselected_, selected_);
      break;
    case nd::kMoveLeft:
      Move(selected_, unselected_);
      break;
    case nd::kNew:
      NewGroup();
      break;
    case nd::kRename:
      RenameGroup();
      break;
    case nd::kDelete:
      DeleteGroup();
      break;
    case nd::kRange:
      SelectRange();
      break;
    case nd::kHelp:
      owner_.files.ShowHelp(
          {"With this dialog you can select and deselect conferences offline!",
           "Right now this only works if you are using the Cam-Mail door.",
           "Select which conferences you want to add or drop and Wrenmail will",
           "generate add or drop messages for you, and put them in the OUTBOX.",
           "You can also optionally define networks (or groups) of conferences."});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

// Entries move whole: a name cut on the way would no longer be the board's conference.
void NetworksDialog::Move(ui::ListControl& from, ui::ListControl& to) {
  if (from.Count() == 0) {
    owner_.host.MessageBox(kNoMore, "", ui::Buttons::Ok);
    return;
  }
  // With nothing selected, the first entry moves.
  int at = from.Selection() >= 0 ? from.Selection() : 0;
  // The text is copied out before Delete removes the entry it came from.
  std::string text = from.TextCopy(at);
  int placed = to.Add(text);
  from.Delete(at);
  // The selection stays at the same place, so repeated clicks move one entry after another. When
  // the last of five goes, at is 4 and three is the highest position left, so 3 is selected; an
  // emptied list gets -1.
  from.Select(from.Count() == 0 ? -1 : std::min(at, from.Count() - 1));
  to.Select(placed);
}

void NetworksDialog::NewGroup() {
  std::optional<std::string> name = owner_.host.InputDialog(kCaption, "Enter new group name:", "");
  if (!name) return;
  // Cut first, so the name that is checked is the very name that is added.
  std::string text = name->substr(0, kNewNameLength);
  if (std::string why = RefuseGroupName(text, Groups()); !why.empty()) {
    owner_.host.MessageBox(why, kCaption, ui::Buttons::Ok);
    return;
  }
  networks_.Select(networks_.Add(text));
}

void NetworksDialog::RenameGroup() {
  int at = networks_.Selection();
  if (at < 0) return;
  std::optional<std::string> name =
      owner_.host.InputDialog(kCaption, "Enter new name for " + networks_.TextCopy(at), "");
  if (!name) return;
  std::string text = name->substr(0, kRenameLength);
  // Passing the group's own position keeps its present name from counting as taken, so a change of
  // letter case alone is not refused for that.
  if (std::string why = RefuseGroupName(text, Groups(), at); !why.empty()) {
    owner_.host.MessageBox(why, kCaption, ui::Buttons::Ok);
    return;
  }
  // Deleting and adding again lets the sorted list put the new name where it belongs; the
  // selection follows it there.
  networks_.Delete(at);
  networks_.Select(networks_.Add(text));
}

void NetworksDialog::DeleteGroup() {
  // Keeps at least one group in the list, which the selection after the deletion relies on.
  if (networks_.Count() <= 1) {
    owner_.host.MessageBox("Can't delete the last group!", "", ui::Buttons::Ok);
    return;
  }
  int at = networks_.Selection();
  if (at < 0) return;
  if (owner_.host.MessageBox("Delete group " + networks_.TextCopy(at) + " ?", kCaption,
                             ui::Buttons::OkCancel) != ui::Answer::Ok)
    return;
  networks_.Delete(at);
  // Selects the group above the deleted one, or the new first one when the first was deleted.
  networks_.Select(at > 0 ? at - 1 : 0);
}

// Every Unselected conference whose number lies in the ranges given moves to Selected.
void NetworksDialog::SelectRange() {
  std::optional<std::string> text =
      owner_.host.InputDialog(kCaption, "Input Range to Select. Example: 100-200 350", "");
  if (!text) return;
  // Only the first 20 characters typed are read.
  std::optional<ConferenceRanges> ranges = ParseConferenceRanges(text->substr(0, 20));
  if (!ranges) {
    owner_.host.MessageBox(
        "Please give conference numbers or ranges of them,\r\nfor example: 100-200 350", kCaption,
        ui::Buttons::Ok);
    return;
  }
  int moved = 0;
  // Runs from the end because Delete moves the later entries up: after deleting entry 5, the old
  // entry 6 is at 5, and a forward loop would step over it.
  for (int i = unselected_.Count() - 1; i >= 0; --i) {
    std::optional<long> number = ConferenceEntryNumber(unselected_.Text(i));
    // An entry without a number at its end can't be matched and stays where it is.
    if (!number || !InRanges(*ranges, *number)) continue;
    selected_.Add(unselected_.Text(i));
    unselected_.Delete(i);
    ++moved;
  }
  if (moved == 0) {
    owner_.host.MessageBox("No conference of the packet lies in that range.", kCaption,
                           ui::Buttons::Ok);
    return;
  }
  unselected_.Select(unselected_.Count() > 0 ? 0 : -1);
  // At least one entry has moved by now, so position 0 exists.
  selected_.Select(0);
}

// Gathers the result in choice_, with the state at opening beside the final one so that the two
// can be compared. Nothing is written to a file or the OUTBOX here.
void NetworksDialog::Ok() {
  choice_.groups = Groups();
  // An index into choice_.groups, since both come from the same list.
  choice_.selectedGroup = networks_.Selection();
  choice_.selected.clear();
  for (int i = 0; i < selected_.Count(); ++i) choice_.selected.push_back(selected_.TextCopy(i));
  choice_.selectedAtOpening = selectedAtOpening_;
  choice_.groupsAtOpening = groupsAtOpening_;
  End(ui::kDialogOk);
}

}  // namespace wm
