#pragma once
// What the program's command line names: `wrenmail FILE`, as the file manager and the
// desktop launcher start it, opens that packet.

#include <QString>
#include <QStringList>
#include <string>

namespace wm::qt {

// The packet file among the arguments (the program's name first, Qt's own options already
// taken out): the first that is not an option, or the first after "--", made a full path
// from `currentDir`. Empty when none is named.
std::string PacketFileArgument(const QStringList& arguments, const QString& currentDir);

}  // namespace wm::qt
