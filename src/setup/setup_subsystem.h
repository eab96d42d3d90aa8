#pragma once
// Setup: the Paths, System, Sounds and Colors dialogs, and Conferences Select with its
// groups and the door's ADD and DROP requests.

#include <vector>

#include "app/subsystem.h"
#include "setup/group_files.h"

namespace wm {

class Setup : public Subsystem {
 public:
  Setup(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  void SetupPaths();
  void SetupSystem();
  void SetupSounds();
  void SetupColors();
  void SelectConferences();
  // The groups of the *.grp files of the home directory, in directory order.
  std::vector<ConferenceGroup> LoadConferenceGroups();
  void StoreConferenceGroup(const ConferenceGroup& group);
  // The door's ADD and DROP messages into the OUTBOX; the number written.
  int SendDoorRequests(const std::vector<DoorRequest>& requests);

 private:
  friend class SetupPathsDialog;
  friend class SystemDialog;
  friend class SoundsDialog;
  friend class ColorsDialog;
  friend class NetworksDialog;
};

}  // namespace wm
