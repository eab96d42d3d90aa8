#pragma once
// Folder databases: NAME.DB files in the home directory, block 0 holding the folder's
// display name.

#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/ui/controls.h"

namespace wm {

// The file name of a folder: its first 8 characters without trailing spaces, spaces made
// "_", ".db" added, all in capitals ("Tutorial on Wrenmail" gives "TUTORIAL.DB").
std::string FolderFileName(std::string_view displayName);

// Fills the list with the display names of the folders in the home directory, which it
// makes current. A file too short to hold block 0 is no folder.
void ListFolders(dos::FileSystem& fs, const std::string& home, ui::ListControl& list);

}  // namespace wm
