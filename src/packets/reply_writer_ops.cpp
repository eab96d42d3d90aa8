// The OUTBOX exported at exit into the reply packet.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/outbox.h"

namespace wm {

// Every OUTBOX in WORK that holds replies is offered, whichever packet it came with: replies
// to a board read before this one are not left behind unasked. The board's own first, in the
// words it always had; another board's OUTBOX goes to that board's reply packet.
void Packets::ExportOutbox() {
  if (!state_.outboxPresent) return;
  const std::string workDir = settings.pathTable.workDir.str();
  std::vector<dos::DirEntry> outboxes = fs.Search(dos::FileSystem::Join(workDir, "*.msg"));
  std::stable_partition(outboxes.begin(), outboxes.end(), [&](const dos::DirEntry& e) {
    return dos::EqualNoCase(e.name, state_.outboxName);
  });
  for (const dos::DirEntry& e : outboxes) {
    if (e.size <= kBlockSize) continue;  // block 0 alone: no reply
    const bool own = !state_.outboxName.empty() && dos::EqualNoCase(e.name, state_.outboxName);
    const std::string board = e.name.substr(0, e.name.rfind('.'));
    const std::string question =
        own ? std::string("The OUTBOX contains messages.\r\nExport them to a reply packet?")
            : "The OUTBOX of " + board + " (" + e.name +
                  ") contains messages.\r\nExport them to a reply packet?";
    if (!AskYesNo(question)) continue;
    PackOutbox(e.name, own ? state_.repName : BoardFileName(board, ".REP"));
  }
}

bool Packets::PackOutbox(const std::string& outboxName, const std::string& repName) {
  std::string workDir = settings.pathTable.workDir.str();
  std::string outbox = dos::FileSystem::Join(workDir, outboxName);
  std::string rep = dos::FileSystem::Join(settings.pathTable.repDir.view(), repName);
  ui::ProgramLaunch launch;
  launch.commandText = settings.pathTable.archiver.str();
  launch.extraArguments = {rep, outbox};
  // The replies' HEADERS.DAT belongs to the OUTBOX of the packet read: with a section for
  // every reply (a board takes a reply without one for damage), under its own name.
  if (dos::EqualNoCase(outboxName, state_.outboxName)) {
    OutboxFile replies(fs, workDir, state_.outboxName, BBSID(settings.controlInfo.packetId.view()),
                       false);
    if (std::optional<dos::IoError> failed = replies.CompleteHeaders())
      host.MessageBox("The replies' HEADERS.DAT could not be completed: " +
                          std::string(std::strerror(failed->code)) +
                          ".\r\nA board that reads it may take some replies for damaged.",
                      kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    if (fs.FileExists(replies.HeadersPath()))
      launch.extraArguments.push_back(replies.HeadersPath());
    // The votes' VOTING.DAT, under its own name too.
    if (fs.FileExists(replies.VotingPath())) launch.extraArguments.push_back(replies.VotingPath());
  }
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
