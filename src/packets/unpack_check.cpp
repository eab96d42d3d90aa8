/*
 * Turns the unarchiver's end state and the files found in WORK into one verdict with a message for
 * the user. JudgeUnpack asks in a fixed order: did the program start, did it fail, and are the
 * files a reader needs there. The first failure returns at once with its own text. A partial
 * unpack alone carries its message on through the later checks, so a packet can be readable and
 * still come with a warning.
 */
#include "packets/unpack_check.h"

#include <optional>

namespace wm {

namespace {

const char* const kStays = "\r\nThe packet stays in the QWK directory.";

// What follows `prefix` in the unarchiver's last line, when the line is our unarchiver's.
std::optional<std::string_view> After(std::string_view reason, std::string_view prefix) {
  // The result is a view into `reason`, so it must not outlive that text; PacketFault copies it
  // into its message.
  if (!reason.starts_with(prefix)) return std::nullopt;
  return reason.substr(prefix.size());
}

// A sentence begins with its first word capitalised: "the packet" at its start is "The packet".
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// The message for a packet our unarchiver refused for what it holds; nullopt for any other
// end.
std::optional<std::string> PacketFault(const ui::ProgramEnd& end, const std::string& packet) {
  // Status and prefix must both match. A status of 9 with some other last line gives nullopt, and
  // JudgeUnpack falls back to its general failure text.
  if (end.exitCode == kAmbiguousEntries) {
    if (auto names = After(end.reason, "ambiguous entries: "))
      return Sentence(packet) +
             " holds two files that would take one name in the WORK directory (" +
             std::string(*names) +
             "); which of them the board meant cannot be told, so it was not unpacked." + kStays;
  }
  if (end.exitCode == kEntryNameTooLong) {
    if (auto name = After(end.reason, "name too long: "))
      return Sentence(packet) + " holds a file whose name is too long to be kept on the disk:\r\n" +
             std::string(*name) +
             "\r\nThe packet is at fault, not the WORK directory; it was not unpacked." + kStays;
  }
  return std::nullopt;
}

}  // namespace

UnpackOutcome JudgeUnpack(const ui::ProgramEnd& end, const WorkFiles& work,
                          std::string_view packetName) {
  UnpackOutcome out;
  // Lower case suits the middle of a sentence; Sentence() raises the first letter where it opens
  // one.
  const std::string packet =
      packetName.empty() ? std::string("the packet") : "the packet " + std::string(packetName);
  if (!end.started)
    return {false, "The unarchiver could not be started:\r\n" + end.reason + kStays +
                       "\r\nCheck the unarchiver in Setup|Paths."};
  // With no last line, status 2 reads "it ended with status 2", and -1 counts as stopped.
  std::string reason = !end.reason.empty() ? end.reason
                       : end.exitCode == -1
                           ? std::string("it was stopped")
                           : "it ended with status " + std::to_string(end.exitCode);
  // This branch must precede the nonzero test, which would reject status 3 as a failure.
  if (end.exitCode == kUnpackedWithoutReplyNames)
    out.message = "Some files of " + packet +
                  " were not unpacked: they are named like reply files, and would replace "
                  "your replies in the OUTBOX or pass for replies:\r\n" +
                  reason;
  else if (auto fault = PacketFault(end, packet))
    return {false, *fault};
  else if (end.exitCode != 0)
    return {false, Sentence(packet) + " could not be unpacked:\r\n" + reason + kStays};
  std::string missing = !work.control && !work.messages ? "CONTROL.DAT and MESSAGES.DAT"
                        : !work.control                 ? "CONTROL.DAT"
                        : !work.messages                ? "MESSAGES.DAT"
                                                        : "";
  if (!missing.empty())
    return {false, "The packet holds no " + missing + ", so it cannot be read." + kStays};
  // Asked only once both files are known to be present.
  if (work.controlEmpty)
    return {false,
            std::string("The packet's CONTROL.DAT is empty, so it cannot be read.") + kStays};
  out.readable = true;
  return out;
}

}  // namespace wm
