/*
 * Scans the arguments once and returns the first file name as a cleaned, absolute, locale-encoded
 * path.
 */
#include "platform/qt/command_line.h"

#include <QDir>
#include <QFile>

namespace wm::qt {

std::string PacketFileArgument(const QStringList& arguments, const QString& currentDir) {
  bool options = true;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (options && argument == QStringLiteral("--")) {
      options = false;
      continue;
    }
    // An empty argument, skipped even after "--", would otherwise resolve to currentDir itself.
    if (argument.isEmpty() || (options && argument.startsWith(u'-'))) continue;
    return QFile::encodeName(QDir::cleanPath(QDir(currentDir).absoluteFilePath(argument)))
        .toStdString();
  }
  return {};
}

}  // namespace wm::qt
