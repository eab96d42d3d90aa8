#pragma once
// What the user is told once the unarchiver has run: whether WORK now holds a packet that
// can be read, and if not, why.

#include <string>

#include "platform/ui/host.h"

namespace wm {

// The exit status of the program's own unarchiver when it unpacked the packet but left out
// entries that would have replaced the OUTBOX's replies.
constexpr int kUnpackedWithoutReplyNames = 3;

// What WORK holds after the unarchiver ended.
struct WorkFiles {
  bool control = false, messages = false;  // CONTROL.DAT and MESSAGES.DAT
  bool controlEmpty = false;               // CONTROL.DAT holds no board name
};

struct UnpackOutcome {
  bool readable = false;  // a packet to read stands in WORK
  std::string message;    // what to tell the user; empty for nothing
};

UnpackOutcome JudgeUnpack(const ui::ProgramEnd& end, const WorkFiles& work);

}  // namespace wm
