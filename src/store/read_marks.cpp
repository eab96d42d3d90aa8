// Read marks: the keys, the file in the home directory, and the marks of the loaded database.
#include "store/read_marks.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "packets/qwk.h"
#include "packets/voting_dat.h"
#include "platform/dos/dos.h"

namespace wm {

namespace {

constexpr std::string_view kFirstLine = "WRREAD 1";
constexpr std::string_view kLoadWord = "LOAD ";
// Load numbers stay far from the top of their range, so counting on never wraps.
constexpr std::uint32_t kLoadLimit = std::uint32_t{1} << 31;

// The next line of `bytes` from `at` (CR LF or LF), without its end.
std::string_view NextLine(std::string_view bytes, std::size_t& at) {
  const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
  std::string_view line = bytes.substr(at, end - at);
  at = end < bytes.size() ? end + 1 : end;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

template <class Number>
bool WholeNumber(std::string_view text, Number& value, int base) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

ReadKey MakeReadKey(std::string_view bbsid, std::string_view messageId, std::uint16_t conference,
                    std::string_view number) {
  // Board, a zero byte, then "i" and the id, or "n", the conference and the number: no id
  // and no number can give another's text.
  std::array<char, 1024> text{};
  std::size_t size = 0;
  auto put = [&](std::string_view part) {
    const std::size_t n = std::min(part.size(), text.size() - size);
    std::copy_n(part.data(), n, text.data() + size);
    size += n;
  };
  put(TrimBlanks(bbsid));
  put(std::string_view("\0", 1));
  const std::string_view id = BareId(messageId);
  if (!id.empty()) {
    put("i");
    put(id);
  } else {
    char conf[16];
    const int n = std::snprintf(conf, sizeof conf, "n%u", static_cast<unsigned>(conference));
    put(std::string_view(conf, static_cast<std::size_t>(n)));
    put(std::string_view("\0", 1));
    put(TrimBlanks(number));
  }
  return XXH3_64bits(text.data(), size);
}

ReadKey ReadKeyOfHeader(std::string_view bbsid, const std::uint8_t* header,
                        std::string_view messageId) {
  return MakeReadKey(bbsid, messageId, HeaderConference(header),
                     HeaderFieldText(header, header::Number));
}

void ReadMarks::Clear() {
  marks_.clear();
  load_ = 0;
}

bool ReadMarks::Parse(std::string_view bytes) {
  Clear();
  std::size_t at = 0;
  if (NextLine(bytes, at) != kFirstLine) return false;
  std::string_view loadLine = NextLine(bytes, at);
  std::uint32_t load = 0;
  if (!loadLine.starts_with(kLoadWord) ||
      !WholeNumber(loadLine.substr(kLoadWord.size()), load, 10) || load >= kLoadLimit)
    return false;
  load_ = load;
  while (at < bytes.size()) {
    std::string_view line = NextLine(bytes, at);
    ReadKey key = 0;
    std::uint32_t seen = 0;
    if (line.size() < 18 || line[16] != ' ' || !WholeNumber(line.substr(0, 16), key, 16) ||
        !WholeNumber(line.substr(17), seen, 10))
      continue;
    // A load after the file's own is a damaged line: it counts as met now.
    seen = std::min(seen, load_);
    if (seen + kKeptLoads <= load_) continue;
    auto [it, added] = marks_.emplace(key, seen);
    if (!added) it->second = std::max(it->second, seen);
  }
  return true;
}

std::string ReadMarks::Format() const {
  std::vector<std::pair<ReadKey, std::uint32_t>> kept;
  kept.reserve(marks_.size());
  for (const auto& [key, seen] : marks_)
    if (seen + kKeptLoads > load_) kept.emplace_back(key, seen);
  std::sort(kept.begin(), kept.end());
  std::string out;
  out.reserve(32 + kept.size() * 28);
  out.append(kFirstLine).append("\r\n").append(kLoadWord).append(std::to_string(load_));
  out.append("\r\n");
  for (const auto& [key, seen] : kept) {
    char line[40];
    const int n = std::snprintf(line, sizeof line, "%016llx %u\r\n",
                                static_cast<unsigned long long>(key), static_cast<unsigned>(seen));
    out.append(line, static_cast<std::size_t>(n));
  }
  return out;
}

void ReadMarks::Load(const dos::FileSystem& fs, const std::string& home) {
  Clear();
  const std::string path = dos::FileSystem::Join(home, kFileName);
  try {
    if (!fs.FileExists(path)) return;
    dos::File file = fs.Open(path);
    if (file.Size() > kFileLimit) return;
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    Parse(bytes);
  } catch (const dos::IoError&) {
    Clear();
  }
}

void ReadMarks::Save(const dos::FileSystem& fs, const std::string& home) const {
  fs.WriteReplacing(dos::FileSystem::Join(home, kFileName), Format());
}

void ReadMarks::BeginLoad() {
  if (load_ + 1 >= kLoadLimit) {
    // Numbered afresh from kKeptLoads, each mark as many loads old as it was (or too old).
    for (auto& [key, seen] : marks_) {
      const std::uint32_t age = load_ - seen;
      seen = age < kKeptLoads ? kKeptLoads - age : 0;
    }
    load_ = kKeptLoads;
  }
  ++load_;
}

bool ReadMarks::Renew(ReadKey key) {
  auto it = marks_.find(key);
  if (it == marks_.end()) return false;
  it->second = load_;
  return true;
}

bool ReadMarks::MarkRead(ReadKey key) {
  auto [it, added] = marks_.emplace(key, load_);
  it->second = load_;
  return added;
}

bool ReadMarks::MarkUnread(ReadKey key) {
  return marks_.erase(key) > 0;
}

void LoadedMarks::Clear() {
  entries_.clear();
  unreadByConference_.clear();
  unread_ = 0;
}

bool LoadedMarks::Add(ReadMarks& marks, std::uint32_t offset, ReadKey key,
                      std::uint16_t conference) {
  const bool read = marks.Renew(key);
  entries_.push_back({key, offset, conference, read});
  long& unread = unreadByConference_[conference];
  if (!read) {
    ++unread;
    ++unread_;
  }
  return read;
}

namespace {

// The entry of an offset in entries sorted by offset, or null.
template <class Entries>
auto* FindEntry(Entries& entries, std::uint32_t offset) {
  auto it = std::lower_bound(entries.begin(), entries.end(), offset,
                             [](const auto& e, std::uint32_t o) { return e.offset < o; });
  return it != entries.end() && it->offset == offset ? &*it : nullptr;
}

}  // namespace

LoadedMarks::Entry* LoadedMarks::Find(std::uint32_t offset) {
  return FindEntry(entries_, offset);
}

const LoadedMarks::Entry* LoadedMarks::Find(std::uint32_t offset) const {
  return FindEntry(entries_, offset);
}

bool LoadedMarks::IsRead(std::uint32_t offset) const {
  const Entry* e = Find(offset);
  return e != nullptr && e->read;
}

bool LoadedMarks::SetAll(ReadKey key, bool read) {
  bool changed = false;
  for (Entry& e : entries_) {
    if (e.key != key || e.read == read) continue;
    e.read = read;
    const long step = read ? -1 : 1;
    unreadByConference_[e.conference] += step;
    unread_ += step;
    changed = true;
  }
  return changed;
}

bool LoadedMarks::Mark(ReadMarks& marks, std::uint32_t offset, bool read) {
  const Entry* e = Find(offset);
  if (e == nullptr) return false;
  const ReadKey key = e->key;
  const bool changed = read ? marks.MarkRead(key) : marks.MarkUnread(key);
  return SetAll(key, read) || changed;
}

long LoadedMarks::MarkConferenceRead(ReadMarks& marks, std::uint16_t conference) {
  long marked = 0;
  for (Entry& e : entries_) {
    if (e.conference != conference || e.read) continue;
    marks.MarkRead(e.key);
    ++marked;
  }
  // Messages of other conferences that share a key follow, as MarkRead makes them.
  for (Entry& e : entries_) {
    if (e.read || !marks.IsRead(e.key)) continue;
    e.read = true;
    --unreadByConference_[e.conference];
    --unread_;
  }
  return marked;
}

long LoadedMarks::Unread(std::uint16_t conference) const {
  auto it = unreadByConference_.find(conference);
  return it == unreadByConference_.end() ? 0 : it->second;
}

std::optional<LoadedMarks::Found> LoadedMarks::NextUnread(
    std::optional<std::uint32_t> after, const std::function<bool(std::uint32_t)>& inView) const {
  auto unread = [&](const Entry& e) { return !e.read && (!inView || inView(e.offset)); };
  auto start = after
                   ? std::upper_bound(entries_.begin(), entries_.end(), *after,
                                      [](std::uint32_t o, const Entry& e) { return o < e.offset; })
                   : entries_.begin();
  auto it = std::find_if(start, entries_.end(), unread);
  if (it != entries_.end()) return Found{it->offset, false};
  it = std::find_if(entries_.begin(), start, unread);
  if (it != start) return Found{it->offset, true};
  return std::nullopt;
}

}  // namespace wm
