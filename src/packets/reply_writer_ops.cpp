// The OUTBOX exported at exit into the reply packet.
#include <cstring>
#include <optional>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/outbox.h"

namespace wm {

void Packets::ExportOutbox() {
  // The names come with CONTROL.DAT: without them there is nothing to name the packet after.
  if (!state_.outboxPresent || state_.outboxName.empty() || state_.repName.empty()) return;
  std::string workDir = settings.pathTable.workDir.str();
  std::string outbox = dos::FileSystem::Join(workDir, state_.outboxName);
  if (!fs.FileExists(outbox)) return;
  if (!AskYesNo("The OUTBOX contains messages.\r\nExport them to a reply packet?")) return;
  std::string rep = dos::FileSystem::Join(settings.pathTable.repDir.view(), state_.repName);
  ui::ProgramLaunch launch;
  launch.commandText = settings.pathTable.archiver.str();
  launch.extraArguments = {rep, outbox};
  // The replies' HEADERS.DAT, when they were given sections (it is stored under its own
  // name), with a section for every reply: a board takes a reply without one for damage.
  OutboxFile replies(fs, workDir, state_.outboxName, BBSID(settings.controlInfo.packetId.view()),
                     false);
  if (std::optional<dos::IoError> failed = replies.CompleteHeaders())
    host.MessageBox("The replies' HEADERS.DAT could not be completed: " +
                        std::string(std::strerror(failed->code)) +
                        ".\r\nA board that reads it may take some replies for damaged.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
  if (fs.FileExists(replies.HeadersPath())) launch.extraArguments.push_back(replies.HeadersPath());
  launch.workingDirectory = workDir;
  launch.minimised = true;
  // Waited for (it takes a moment), so a failure is told while the user is still here and
  // success is not claimed for a packet that is not there. The OUTBOX stays either way.
  ui::ProgramEnd end = host.WaitForProgram(host.StartWaitedProgram(launch));
  if (!end.Ok() || !fs.FileExists(rep))
    host.MessageBox(
        end.reason.empty() ? std::string("PKZip failed!") : "PKZip failed!\r\n" + end.reason,
        kCaption, ui::Buttons::Ok);
}

}  // namespace wm
