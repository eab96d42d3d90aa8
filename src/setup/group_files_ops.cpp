// The conference groups' files and the door's add and drop requests.
#include "app/subsystems.h"
#include "packets/qwk.h"
#include "packets/reply_writer.h"
#include "setup/conference_groups.h"
#include "setup/group_files.h"
#include "store/text_records.h"

namespace wm {

std::vector<ConferenceGroup> Setup::LoadConferenceGroups() {
  const std::string home = settings.homeDir.str();
  fs.ChangeDir(home);
  std::vector<ConferenceGroup> groups;
  for (const dos::DirEntry& entry : fs.Search(dos::FileSystem::Join(home, "*.grp"))) {
    std::optional<std::string> bytes;
    try {
      bytes = ReadHomeFile(fs, home, entry.name);
    } catch (const dos::IoError&) {
      continue;  // a group file nobody may read is no group
    }
    if (!bytes) continue;
    if (std::optional<ConferenceGroup> group = ParseGroupFile(*bytes))
      groups.push_back(std::move(*group));
  }
  return groups;
}

void Setup::StoreConferenceGroup(const ConferenceGroup& group) {
  WriteHomeFile(fs, settings.homeDir.str(), GroupFileName(group.name), GroupFileText(group));
}

int Setup::SendDoorRequests(const std::vector<DoorRequest>& requests) {
  if (requests.empty()) return 0;
  if (packets.State().outboxName.empty()) {
    host.MessageBox("There is no OUTBOX yet: it comes with the first mail packet read.", kCaption,
                    ui::Buttons::Ok);
    return 0;
  }
  const std::string work = settings.pathTable.workDir.str();
  fs.ChangeDir(work);
  const std::string path = dos::FileSystem::Join(work, packets.State().outboxName);
  const std::string bbsid = BBSID(settings.controlInfo.packetId.view());
  // The packet's DOOR.ID (a few lines; one of a size no door writes is passed over) names
  // the door that reads the requests; without one, the door the program has always asked.
  std::string door;
  if (std::optional<dos::DirEntry> doorId = fs.FindFirst("DOOR.ID");
      doorId && doorId->size <= 65536) {
    try {
      door = DoorControlName(fs.ReadAll(doorId->name).value_or(""));
    } catch (const dos::IoError&) {
      door.clear();
    }
  }
  if (door.empty()) door = kDoorName;
  int written = 0;
  for (const DoorRequest& request : requests) {
    MessageFields fields;
    fields.status = ReplyStatus(true);
    fields.conference = static_cast<std::uint16_t>(request.conference);
    fields.to = door;
    fields.from = settings.controlInfo.userName.str();
    fields.subject = std::string(request.subject);
    const std::vector<std::string> lines = {std::string(request.subject)};
    AppendOutcome outcome = AppendReply(fs, path, bbsid, fields, host.Now(), lines);
    if (outcome.status != AppendOutcome::Status::Written) {
      host.MessageBox("The " + std::string(request.subject) + " request for conference " +
                          std::to_string(request.conference) +
                          " could not be written to the OUTBOX.",
                      kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
      break;
    }
    ++written;
  }
  if (written > 0) packets.ReplyWritten();
  return written;
}

}  // namespace wm
