#pragma once
// Archives made and read by libarchive, independently of our own ZIP reader and writer,
// and the folder snapshots and mail-like data the archive tests compare.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wm::testing {

// A ZIP of the given (name, bytes) entries, made by libarchive's writer (which streams its
// entries behind data descriptors). Fails the test where it cannot.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files);

// The bytes of the first entry of a ZIP whose name `wanted` accepts; empty where there is
// none or the archive cannot be read.
std::string ReadZipMember(const std::string& path,
                          const std::function<bool(std::string_view)>& wanted);

// Text that packs like mail: words from a small vocabulary, a line end after about one in
// nine, cut to `size` bytes.
std::string MailText(std::size_t size, unsigned seed, std::string_view lineEnd);

// Every name in a folder with its bytes (a link with its target), to show that a failed run
// left the folder as it was.
using Snapshot = std::map<std::string, std::string>;
Snapshot Snap(const std::filesystem::path& dir);

}  // namespace wm::testing
