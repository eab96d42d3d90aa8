#pragma once
// The dialog templates, by resource name.

#include "platform/ui/resources.h"

namespace wm::resources {

const ui::DialogTemplate& PacketDialog();   // "PACKET", the packet manager
const ui::DialogTemplate& InfoDialog();     // "INFO", the packet's control information
const ui::DialogTemplate& ParuseDialog();   // "PARUSE", the progress of a database load
const ui::DialogTemplate& ColorsDialog();   // "COLORS", the four message colours
const ui::DialogTemplate& MessageDialog();  // "MESSAGE", the Send Message dialog

// The pack of a database, repair and sort.
const ui::DialogTemplate& PackingDialog();  // "PACKING", the progress of a pack

}  // namespace wm::resources
