#pragma once
// The small text files of words and phone notes (wr.spl, wr.phn): one entry a line, CR LF,
// at most 255 characters a line, rewritten whole in the list's order after every change.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/ui/controls.h"

namespace wm {

constexpr std::size_t kMaxLineFileLine = 255;

// The lines of such a file. A line ends at CR LF, LF or a CR alone, so files written by
// other systems read line by line too; an empty line inside is an entry; what follows the
// last line end is a line when it is not empty. A longer line keeps its first 255
// characters. Any other byte is kept as it is.
std::vector<std::string> ParseLineFile(std::string_view fileBytes);

// The file holding the entries of a list, in the list's order: each entry cut at a line
// break it holds and to 255 characters, then CR LF.
std::string LineFileText(const ui::ListControl& list);

// A text as one entry: every line break in it (CR LF, LF or CR) becomes one blank.
std::string OneLine(std::string_view text);

// The file in the home directory, which the step makes current; nothing when it is missing.
// Throws dos::IoError when it cannot be read.
std::optional<std::vector<std::string>> LoadLineFile(dos::FileSystem& fs, std::string_view home,
                                                     std::string_view name);
// Rewrites the file with the list's entries through a temporary file and a rename, so a
// failed write leaves the old file as it stood. Throws dos::IoError.
void SaveLineFile(dos::FileSystem& fs, std::string_view home, std::string_view name,
                  const ui::ListControl& list);

}  // namespace wm
