// The tab-parted records of the small settings files.
#include "store/text_records.h"

#include <algorithm>

namespace wm {

namespace {

// Turns the bytes of a settings file into records and back, and moves those bytes between memory
// and the home directory. Reading and parsing are separate steps: ReadHomeFile gives raw bytes
// that a caller passes to ParseRecords, while FormatRecords makes the text for WriteHomeFile.
// Parser and formatter share one control-byte test and one line limit.
bool IsControl(char c) {
  // A plain char may be signed; without the cast, bytes from 0x80 up would compare below 0x20 and
  // accented text would be refused.
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::vector<TextRecord> ParseRecords(std::string_view bytes, std::size_t minFields,
                                     std::size_t maxFields) {
  std::vector<TextRecord> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::string_view line =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The cut comes before the control test, so a control byte past the limit does not cost the
    // record.
    line = line.substr(0, kRecordLineLimit);
    if (std::any_of(line.begin(), line.end(), [](char c) { return c != '\t' && IsControl(c); }))
      continue;
    TextRecord record;
    std::size_t from = 0;
    // Empty fields are kept: "a", tab, tab, "b" gives three fields, and an empty line gives one
    // empty field.
    while (true) {
      std::size_t tab = line.find('\t', from);
      record.emplace_back(
          line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    if (record.size() < minFields) continue;
    if (record.size() > maxFields) record.resize(maxFields);
    records.push_back(std::move(record));
  }
  return records;
}

std::string FormatRecords(const std::vector<TextRecord>& records) {
  std::string out;
  for (const TextRecord& record : records) {
    std::string line;
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) line += '\t';
      for (char c : record[i]) line += IsControl(c) ? ' ' : c;
    }
    // The tabs count towards the limit; the CR LF added below does not.
    line.resize(std::min(line.size(), kRecordLineLimit));
    out += line;
    out += "\r\n";
  }
  return out;
}

std::optional<std::string> ReadHomeFile(dos::FileSystem& fs, const std::string& home,
                                        std::string_view name) {
  fs.ChangeDir(home);
  const std::string path = dos::FileSystem::Join(home, name);
  // A missing file gives no value, whereas an empty one gives an empty string.
  if (!fs.FileExists(path)) return std::nullopt;
  dos::File file = fs.Open(path);
  std::string bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kRecordFileLimit)), '\0');
  // Read may deliver less than was asked for; the unread zero bytes are cut off.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  // A file cut at the limit loses its last line too: half a record is no record.
  if (file.Size() > kRecordFileLimit) bytes.resize(bytes.rfind('\n') + 1);
  file.Close();
  return bytes;
}

void WriteHomeFile(dos::FileSystem& fs, const std::string& home, std::string_view name,
                   std::string_view bytes) {
  fs.ChangeDir(home);
  fs.WriteReplacing(dos::FileSystem::Join(home, name), bytes);
}

bool SwitchOn(std::string_view text) {
  return dos::EqualNoCase(text, "On");
}

}  // namespace wm
