#pragma once
#include <string>
#include <string_view>

namespace wm {

// The file name of a folder: its first 8 characters without trailing spaces, spaces made
// "_", ".db" added, all in capitals ("Tutorial on Wrenmail" gives "TUTORIAL.DB").
std::string FolderFileName(std::string_view displayName);

}  // namespace wm
