// Read marks: the keys, the file in the home directory, and the marks of the loaded database.
#include "store/read_marks.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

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

ReadKeys::ReadKeys(std::string_view bbsid) {
  bbsid = TrimBlanks(bbsid);
  seed_ = XXH3_64bits(bbsid.data(), bbsid.size());
}

ReadKey ReadKeys::operator()(std::string_view messageId, std::uint16_t conference,
                             std::string_view number) const {
  // An id under the board's seed; a number under a seed of its conference's, never the
  // board's own (the conference counts from 1 there).
  const std::string_view id = BareId(messageId);
  if (!id.empty()) return XXH3_64bits_withSeed(id.data(), id.size(), seed_);
  number = TrimBlanks(number);
  return XXH3_64bits_withSeed(number.data(), number.size(), seed_ + 1 + conference);
}

ReadKey ReadKeys::OfHeader(const std::uint8_t* header, std::string_view messageId) const {
  return (*this)(messageId, HeaderConference(header), HeaderFieldText(header, header::Number));
}

void ReadMarks::Clear() {
  keys_.clear();
  seen_.clear();
  load_ = 0;
  Index();
}

bool ReadMarks::Parse(std::string_view bytes) {
  std::size_t at = 0;
  return TakeLines(
      [&](std::string_view& line) {
        if (at >= bytes.size()) return false;
        line = NextLine(bytes, at);
        return true;
      },
      bytes.size());
}

bool ReadMarks::TakeLines(const std::function<bool(std::string_view& line)>& next,
                          std::uint64_t size) {
  Clear();
  std::string_view line;
  if (!next(line) || line != kFirstLine || !next(line)) return false;
  std::uint32_t load = 0;
  if (!line.starts_with(kLoadWord) || !WholeNumber(line.substr(kLoadWord.size()), load, 10) ||
      load >= kLoadLimit)
    return false;
  load_ = load;
  // A mark's line is 20 to 29 bytes.
  keys_.reserve(static_cast<std::size_t>(size / 20));
  seen_.reserve(keys_.capacity());
  bool ordered = true;  // as written: rising keys, none twice
  while (next(line)) {
    ReadKey key = 0;
    std::uint32_t seen = 0;
    if (line.size() < 18 || line[16] != ' ' || !WholeNumber(line.substr(0, 16), key, 16) ||
        !WholeNumber(line.substr(17), seen, 10))
      continue;
    // A load after the file's own is a damaged line: it counts as met now.
    seen = std::min(seen, load_);
    if (seen + kKeptLoads <= load_) continue;
    if (!keys_.empty() && key <= keys_.back()) ordered = false;
    keys_.push_back(key);
    seen_.push_back(seen);
  }
  if (ordered)
    Index();
  else
    Order();
  return true;
}

std::string ReadMarks::Format() const {
  std::string out;
  out.reserve(32 + keys_.size() * 28);
  out.append(kFirstLine).append("\r\n").append(kLoadWord).append(std::to_string(load_));
  out.append("\r\n");
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (seen_[i] + kKeptLoads <= load_) continue;
    char line[40];
    const int n =
        std::snprintf(line, sizeof line, "%016llx %u\r\n",
                      static_cast<unsigned long long>(keys_[i]), static_cast<unsigned>(seen_[i]));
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
    const std::uint64_t size = file.Size();
    if (size > kFileLimit) return;
    // Read a piece at a time: a copy of the whole file would cost its pages once more.
    std::vector<char> piece(std::size_t{64} << 10);
    std::size_t at = 0, filled = 0;
    bool end = false;
    TakeLines(
        [&](std::string_view& line) {
          for (;;) {
            const char* start = piece.data() + at;
            const void* found = std::memchr(start, '\n', filled - at);
            if (found != nullptr) {
              const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
              line = std::string_view(start, length);
              at += length + 1;
              if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
              return true;
            }
            if (end || filled - at == piece.size()) {
              // The last line, or one longer than a piece (no mark's): taken as it stands.
              if (at == filled) return false;
              line = std::string_view(start, filled - at);
              at = filled;
              return true;
            }
            std::memmove(piece.data(), start, filled - at);
            filled -= at;
            at = 0;
            const std::size_t got = file.Read(piece.data() + filled, piece.size() - filled);
            end = got == 0;
            filled += got;
          }
        },
        size);
    file.Close();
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
    for (std::uint32_t& seen : seen_) {
      const std::uint32_t age = load_ - seen;
      seen = age < kKeptLoads ? kKeptLoads - age : 0;
    }
    load_ = kKeptLoads;
  }
  ++load_;
}

std::size_t ReadMarks::Find(ReadKey key) const {
  const std::size_t b = Bucket(key);
  // A bucket holds a few keys: counted without a branch a key, which a search by halves
  // would guess wrong half the time.
  std::size_t at = buckets_[b];
  const std::size_t end = buckets_[b + 1];
  std::size_t below = 0;
  for (std::size_t i = at; i < end; ++i) below += keys_[i] < key ? 1 : 0;
  at += below;
  return at < end && keys_[at] == key ? at : kNone;
}

void ReadMarks::Index() {
  // About 8 marks a bucket (one or two cache lines), and never more than 2^24 buckets.
  bits_ = 0;
  while (bits_ < 24 && (std::size_t{8} << (bits_ + 1)) <= keys_.size()) ++bits_;
  const std::size_t buckets = std::size_t{1} << bits_;
  buckets_.assign(buckets + 1, 0);
  for (ReadKey key : keys_) ++buckets_[Bucket(key) + 1];
  for (std::size_t b = 0; b < buckets; ++b) buckets_[b + 1] += buckets_[b];
}

void ReadMarks::Order() {
  std::vector<std::pair<ReadKey, std::uint32_t>> marks(keys_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i) marks[i] = {keys_[i], seen_[i]};
  std::sort(marks.begin(), marks.end());
  keys_.clear();
  seen_.clear();
  for (const auto& [key, seen] : marks) {
    if (!keys_.empty() && keys_.back() == key) {
      seen_.back() = std::max(seen_.back(), seen);
      continue;
    }
    keys_.push_back(key);
    seen_.push_back(seen);
  }
  Index();
}

bool ReadMarks::Renew(ReadKey key) {
  const std::size_t i = Find(key);
  if (i == kNone) return false;
  seen_[i] = load_;
  return true;
}

bool ReadMarks::MarkRead(ReadKey key) {
  if (const std::size_t i = Find(key); i != kNone) {
    seen_[i] = load_;
    return false;
  }
  const std::size_t b = Bucket(key);
  const auto at =
      std::lower_bound(keys_.begin() + buckets_[b], keys_.begin() + buckets_[b + 1], key);
  const auto i = at - keys_.begin();
  keys_.insert(at, key);
  seen_.insert(seen_.begin() + i, load_);
  if (keys_.size() >= std::size_t{32} << bits_)
    Index();
  else
    for (std::size_t c = b + 1; c < buckets_.size(); ++c) ++buckets_[c];
  return true;
}

bool ReadMarks::MarkUnread(ReadKey key) {
  const std::size_t i = Find(key);
  if (i == kNone) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
  seen_.erase(seen_.begin() + static_cast<std::ptrdiff_t>(i));
  for (std::size_t c = Bucket(key) + 1; c < buckets_.size(); ++c) --buckets_[c];
  return true;
}

std::size_t ReadMarks::MarkAllRead(std::span<const ReadKey> keys) {
  std::size_t added = 0;
  for (ReadKey key : keys) {
    if (const std::size_t i = Find(key); i != kNone) {
      seen_[i] = load_;
      continue;
    }
    keys_.push_back(key);
    seen_.push_back(load_);
    ++added;
  }
  if (added == 0) return 0;
  // The new ones were appended after the others: put in order once (a key given twice is
  // taken once there).
  const std::size_t before = keys_.size() - added;
  Order();
  return keys_.size() - before;
}

void LoadedMarks::Clear() {
  entries_.clear();
  unreadByConference_.clear();
  unread_ = 0;
}

void LoadedMarks::Resolve(ReadMarks& marks) {
  constexpr std::size_t kAhead = 16;
  unreadByConference_.clear();
  unread_ = 0;
  std::uint16_t conference = 0;
  long* unread = nullptr;  // the walk meets conferences one by one
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + kAhead < entries_.size()) marks.Prefetch(entries_[i + kAhead].key);
    Entry& e = entries_[i];
    e.read = marks.Renew(e.key);
    if (unread == nullptr || e.conference != conference) {
      conference = e.conference;
      unread = &unreadByConference_[conference];  // map nodes stay where they are
    }
    if (!e.read) {
      ++*unread;
      ++unread_;
    }
  }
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

std::optional<std::uint16_t> LoadedMarks::ConferenceOf(std::uint32_t offset) const {
  const Entry* e = Find(offset);
  if (e == nullptr) return std::nullopt;
  return e->conference;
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
  std::vector<ReadKey> keys;
  for (const Entry& e : entries_) {
    if (e.conference != conference || e.read) continue;
    keys.push_back(e.key);
    ++marked;
  }
  marks.MarkAllRead(keys);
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
