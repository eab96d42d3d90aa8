#pragma once
// The dialog templates, by resource name.

#include "platform/ui/resources.h"

namespace wm::resources {

const ui::DialogTemplate& PacketDialog();   // "PACKET", the packet manager
const ui::DialogTemplate& InfoDialog();     // "INFO", the packet's control information
const ui::DialogTemplate& ParuseDialog();   // "PARUSE", the progress of a database load
const ui::DialogTemplate& ColorsDialog();   // "COLORS", the four message colours
const ui::DialogTemplate& MessageDialog();  // "MESSAGE", the Send Message dialog
// The writer's helpers: spelling, internet addressing, the character picker, the phone list.
const ui::DialogTemplate& SpellDialog();     // "SPELL", Setup SpellCheck
const ui::DialogTemplate& InternetDialog();  // "INTERNET", the Internet Address dialog
const ui::DialogTemplate& AsciiDialog();     // "ASCII", the character picker
const ui::DialogTemplate& PhoneDialog();     // "PHONE", the phone list

}  // namespace wm::resources
