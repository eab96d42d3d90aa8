#pragma once
// The dialog templates, by resource name.

#include "platform/ui/resources.h"

namespace wm::resources {

const ui::DialogTemplate& PacketDialog();   // "PACKET", the packet manager
const ui::DialogTemplate& InfoDialog();     // "INFO", the packet's control information
const ui::DialogTemplate& ParuseDialog();   // "PARUSE", the progress of a database load
const ui::DialogTemplate& ColorsDialog();   // "COLORS", the four message colours
const ui::DialogTemplate& MessageDialog();  // "MESSAGE", the Send Message dialog
// Text files, printing, help and about (setup/).
const ui::DialogTemplate& BulletinsDialog();  // "BULLETINS", the packet's bulletins
const ui::DialogTemplate& PrintDialog();      // "PRINT", Print Buffer's options
const ui::DialogTemplate& HelpDialog();       // "WRHELP", the five lines behind every Help
const ui::DialogTemplate& AboutDialog();      // "ABOUT", the About box
const ui::DialogTemplate& SupportDialog();    // "BBSINFO", about the support board

}  // namespace wm::resources
