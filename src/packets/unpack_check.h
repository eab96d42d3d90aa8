#pragma once
// What the user is told once the unarchiver has run: whether WORK now holds a packet that
// can be read, and if not, why.

#include <string>
#include <string_view>

#include "platform/ui/host.h"

namespace wm {

// Exit statuses of the program's own unarchiver that say what is wrong with the packet. With
// all but the first, WORK holds what it held before.
// It unpacked the packet but left out entries named like reply files.
constexpr int kUnpackedWithoutReplyNames = 3;
// Two entries would take one name in WORK (they differ only in case).
constexpr int kAmbiguousEntries = 9;
// An entry's name is longer than the disk of WORK keeps.
constexpr int kEntryNameTooLong = 10;

// What WORK holds after the unarchiver ended.
struct WorkFiles {
  bool control = false, messages = false;  // CONTROL.DAT and MESSAGES.DAT
  bool controlEmpty = false;               // CONTROL.DAT holds no board name
};

struct UnpackOutcome {
  bool readable = false;  // a packet to read stands in WORK
  std::string message;    // what to tell the user; empty for nothing
};

// `packetName`, where given, names the packet in the messages that put the fault on it; the
// unarchiver's last line names the entry.
UnpackOutcome JudgeUnpack(const ui::ProgramEnd& end, const WorkFiles& work,
                          std::string_view packetName = {});

}  // namespace wm
