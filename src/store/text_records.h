#pragma once
// The small settings files of the home directory that hold records of a few fields: one
// record a line, the fields parted by a tab, CR LF line ends. One reader and one writer for
// all of them (the router's rules, the twit list, the Internet fields, the sound switches).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace wm {

using TextRecord = std::vector<std::string>;

// At most this much of a settings file is read; what lies beyond is not ours to trust.
constexpr std::size_t kRecordFileLimit = std::size_t{64} * 1024;
constexpr std::size_t kRecordLineLimit = 255;

// The records of a file: each line (ended by LF, a CR before it dropped, the last one
// without its end too) cut to 255 characters and split at its tabs. A line holding any
// other control byte (a binary file) is no record, nor is one with fewer than `minFields`
// fields; fields past `maxFields` are dropped.
std::vector<TextRecord> ParseRecords(std::string_view bytes, std::size_t minFields,
                                     std::size_t maxFields);

// The file of these records. A tab, CR, LF or other control byte inside a field becomes a
// blank, so every record reads back as written; a line is cut to 255 characters.
std::string FormatRecords(const std::vector<TextRecord>& records);

// The first kRecordFileLimit bytes of the file `name` of the home directory (made
// current); none when there is no such file.
std::optional<std::string> ReadHomeFile(dos::FileSystem& fs, const std::string& home,
                                        std::string_view name);
// Replaces the file whole, so a failure leaves the old one as it was. Throws dos::IoError.
void WriteHomeFile(dos::FileSystem& fs, const std::string& home, std::string_view name,
                   std::string_view bytes);

// "On" and "Off" as these files write a switch; anything but "On" (letter case aside) is off.
inline const char* SwitchText(bool on) {
  return on ? "On" : "Off";
}
bool SwitchOn(std::string_view text);

}  // namespace wm
