// Folder databases: file names and the listing of the folders in the home directory.
#include "store/folders.h"

#include <cstring>

#include "packets/qwk.h"

namespace wm {

std::string FolderFileName(std::string_view displayName) {
  std::string name = TrimRight(displayName);
  if (name.size() > 8) name.resize(8);
  for (char& c : name)
    if (c == ' ') c = '_';
  name += ".db";
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

void ListFolders(dos::FileSystem& fs, const std::string& home, ui::ListControl& list) {
  list.Clear();
  fs.ChangeDir(home);
  for (const dos::DirEntry& entry : fs.Search(dos::FileSystem::Join(home, "*.db"))) {
    if (entry.size < kBlockSize) continue;
    dos::File file = fs.Open(dos::FileSystem::Join(home, entry.name));
    char block[kBlockSize];
    std::size_t got = file.Read(block, kBlockSize);
    file.Close();
    if (got < kBlockSize) continue;
    const void* zero = std::memchr(block, 0, kBlockSize);
    list.InsertSorted(std::string_view(
        block,
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - block) : kBlockSize));
  }
}

}  // namespace wm
