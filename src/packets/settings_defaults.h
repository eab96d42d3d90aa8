#pragma once
// What Settings and the PathTable hold before wr.cfg and wr.pth are read.

#include <string_view>

#include "packets/settings.h"

namespace wm {

// The options and working storage as they stand at every start, before wr.cfg.
void SetSettingsDefaults(Settings& s);

// The ten paths and commands: the QWK, REP, WORK, BACKUPS and DATABASE directories under
// the home directory, the archive commands, the terminal, the editor and the log file.
void SetDefaultPaths(PathTableRecord& p, std::string_view home);

// A home directory whose default paths all fit their 68-byte fields.
bool HomeDirFits(std::string_view home);

}  // namespace wm
