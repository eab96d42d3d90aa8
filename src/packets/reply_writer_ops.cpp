// The OUTBOX exported at exit into the reply packet.
#include "app/subsystems.h"

namespace wm {

void Packets::ExportOutbox() {
  // The names come with CONTROL.DAT: without them there is nothing to name the packet after.
  if (!state_.outboxPresent || state_.outboxName.empty() || state_.repName.empty()) return;
  std::string workDir = settings.pathTable.workDir.str();
  std::string outbox = dos::FileSystem::Join(workDir, state_.outboxName);
  if (!fs.FileExists(outbox)) return;
  if (!AskYesNo("The OUTBOX contains messages.\r\nExport them to a reply packet?")) return;
  PackOutbox(state_.outboxName, state_.repName);
}

bool Packets::PackOutbox(const std::string& outboxName, const std::string& repName) {
  std::string workDir = settings.pathTable.workDir.str();
  std::string outbox = dos::FileSystem::Join(workDir, outboxName);
  std::string rep = dos::FileSystem::Join(settings.pathTable.repDir.view(), repName);
  ui::ProgramLaunch launch;
  launch.commandText = settings.pathTable.archiver.str();
  launch.extraArguments = {rep, outbox};
  // The replies' HEADERS.DAT, when they were given sections (it is stored under its own name);
  // it belongs to the OUTBOX of the packet read.
  std::string headers =
      dos::FileSystem::Join(dos::FileSystem::Join(workDir, kReplyHeadersDir), "HEADERS.DAT");
  if (dos::EqualNoCase(outboxName, state_.outboxName) && fs.FileExists(headers))
    launch.extraArguments.push_back(headers);
  launch.workingDirectory = workDir;
  launch.minimised = true;
  // Waited for (it takes a moment), so a failure is told while the user is still here and
  // success is not claimed for a packet that is not there. The OUTBOX stays either way.
  ui::ProgramEnd end = host.WaitForProgram(host.StartWaitedProgram(launch));
  if (end.Ok() && fs.FileExists(rep)) return true;
  host.MessageBox(
      end.reason.empty() ? std::string("PKZip failed!") : "PKZip failed!\r\n" + end.reason,
      kCaption, ui::Buttons::Ok);
  return false;
}

}  // namespace wm
