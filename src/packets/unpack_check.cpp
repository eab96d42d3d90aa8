/*
 * Turns the way the unarchiver ended and what now stands in WORK into one verdict, testing in turn
 * for a failed start, a bad exit status, a missing file and an empty CONTROL.DAT; the first
 * failure found decides the message.
 */
#include "packets/unpack_check.h"

namespace wm {

namespace {

const char* const kStays = "\r\nThe packet stays in the QWK directory.";

}  // namespace

UnpackOutcome JudgeUnpack(const ui::ProgramEnd& end, const WorkFiles& work) {
  UnpackOutcome out;
  if (!end.started)
    return {false, "The unarchiver could not be started:\r\n" + end.reason + kStays +
                       "\r\nCheck the unarchiver in Setup|Paths."};
  std::string reason = !end.reason.empty() ? end.reason
                       : end.exitCode == -1
                           ? std::string("it was stopped")
                           : "it ended with status " + std::to_string(end.exitCode);
  // This status only sets the message and goes on to the file checks. If one of them fails, its
  // own text is returned instead of this one.
  if (end.exitCode == kUnpackedWithoutReplyNames)
    out.message =
        "Some files of the packet were not unpacked, so that they cannot replace "
        "your replies in the OUTBOX:\r\n" +
        reason;
  else if (end.exitCode != 0)
    return {false, "The packet could not be unpacked:\r\n" + reason + kStays};
  std::string missing = !work.control && !work.messages ? "CONTROL.DAT and MESSAGES.DAT"
                        : !work.control                 ? "CONTROL.DAT"
                        : !work.messages                ? "MESSAGES.DAT"
                                                        : "";
  if (!missing.empty())
    return {false, "The packet holds no " + missing + ", so it cannot be read." + kStays};
  // controlEmpty is looked at last, once both files are known to be there.
  if (work.controlEmpty)
    return {false,
            std::string("The packet's CONTROL.DAT is empty, so it cannot be read.") + kStays};
  out.readable = true;
  return out;
}

}  // namespace wm
