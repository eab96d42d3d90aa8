// The long fields of a loaded database: HEADERS.DAT sections and the tops of the texts.
#include "store/long_fields.h"

#include <algorithm>

#include "packets/headers_dat.h"

namespace wm {

namespace {

// Cut at the first zero byte and at kMaxValue, never inside a UTF-8 character.
std::string_view Kept(std::string_view value, std::size_t max) {
  value = value.substr(0, value.find('\0'));
  if (value.size() <= max) return value;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

}  // namespace

void LongFieldsTable::Clear() {
  arena_.clear();
  arena_.shrink_to_fit();
  entries_.clear();
  entries_.shrink_to_fit();
  supplied_.clear();
  suppliedArena_.clear();
  taken_ = 0;
}

void LongFieldsTable::Push(std::vector<Entry>& into, std::string& arena, std::uint32_t offset,
                           const std::string_view (&values)[kFields], std::uint8_t flags) {
  Entry e;
  e.offset = offset;
  e.start = static_cast<std::uint32_t>(arena.size());
  e.flags = flags;
  for (int f = 0; f < kFields; ++f) {
    std::string_view v = Kept(values[f], kMaxValue);
    e.length[f] = static_cast<std::uint16_t>(v.size());
    arena.append(v);
  }
  into.push_back(e);
}

void LongFieldsTable::ReadHeadersDat(std::string_view bytes) {
  AddSections(bytes);
  Compact(false);
}

void LongFieldsTable::ReadHeadersDat(
    const std::function<std::size_t(char* out, std::size_t n)>& read, std::uint64_t size) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string buffer;
  std::uint64_t taken = 0;  // bytes of whole sections taken so far
  for (;;) {
    std::size_t kept = buffer.size();
    buffer.resize(kept + kPiece);
    std::size_t got = read(buffer.data() + kept, kPiece);
    buffer.resize(kept + got);
    if (got == 0) break;
    // Whole sections go now: up to the last line that begins a section.
    std::size_t cut = buffer.size();
    while (cut > 0) {
      cut = buffer.rfind('[', cut - 1);
      if (cut == std::string::npos || cut == 0) break;
      if (buffer[cut - 1] == '\n' || buffer[cut - 1] == '\r') break;
    }
    if (cut == std::string::npos || cut == 0) continue;  // one section so far: read on
    AddSections(std::string_view(buffer).substr(0, cut));
    if (taken == 0 && size > 2 * cut && !entries_.empty()) {
      // The first piece tells about what the whole file will hold: the table is made a
      // little bigger once (and fitted at the end), not doubled and copied on the way.
      const double whole = static_cast<double>(size) / static_cast<double>(cut) * 1.15;
      entries_.reserve(static_cast<std::size_t>(static_cast<double>(entries_.size()) * whole));
      arena_.reserve(static_cast<std::size_t>(static_cast<double>(arena_.size()) * whole));
    }
    taken += cut;
    buffer.erase(0, cut);
  }
  AddSections(buffer);
  Compact(false);
}

namespace {

// Keys compared without regard to case, quickly: most keys are none of ours.
inline bool KeyIs(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    char n = name[i];
    if (n >= 'a' && n <= 'z') n = static_cast<char>(n - 'a' + 'A');
    if (c != n) return false;
  }
  return true;
}

}  // namespace

void LongFieldsTable::AddSections(std::string_view bytes) {
  using namespace std::string_view_literals;
  std::string unfolded[kFields];
  ForEachHeadersSection(
      bytes,
      [&](std::uint32_t offset, std::span<const HeadersField> fields) {
        std::string_view values[kFields];
        bool fromKey = false, utf8 = false;
        auto take = [&](Field f, const HeadersField& field) {
          if (!values[f].empty()) return;
          if (field.continued) {
            unfolded[f] = UnfoldValue(field);
            values[f] = unfolded[f];
          } else {
            values[f] = field.value;
          }
        };
        for (const HeadersField& field : fields) {
          // By the key's length first: most keys the reader hands on are none of these.
          const std::string_view key = field.key;
          switch (key.size()) {
            case 2:
              if (KeyIs(key, "To"sv)) take(kTo, field);
              break;
            case 4:
              if (KeyIs(key, "From"sv)) {
                if (!fromKey) values[kFrom] = {};
                fromKey = true;
                take(kFrom, field);
              } else if (KeyIs(key, "Utf8"sv)) {
                utf8 = TrueValue(field.value);
              }
              break;
            case 6:
              if (!fromKey && KeyIs(key, "Sender"sv)) take(kFrom, field);
              break;
            case 7:
              if (KeyIs(key, "Subject"sv)) take(kSubject, field);
              break;
            case 10:
              if (KeyIs(key, "Message-ID"sv)) take(kId, field);
              break;
            case 11:
              if (KeyIs(key, "In-Reply-To"sv)) take(kReplyTo, field);
              break;
            default:
              break;
          }
        }
        Push(entries_, arena_, offset, values, utf8 ? kUtf8 : 0);
      },
      "TFSMIU");
}

LongFields LongFieldsTable::View(const Entry& e) const {
  std::string_view v[kFields];
  std::size_t at = e.start;
  std::string_view arena = (e.flags & kSupplied) ? suppliedArena_ : arena_;
  for (int f = 0; f < kFields; ++f) {
    v[f] = arena.substr(at, e.length[f]);
    at += e.length[f];
  }
  return {v[kTo], v[kFrom], v[kSubject], v[kId], v[kReplyTo], (e.flags & kUtf8) != 0};
}

LongFields LongFieldsTable::Take(std::uint32_t headerOffset) {
  // A walk asks in rising order: the entry after the last one taken is mostly the one.
  auto it = entries_.begin() + static_cast<std::ptrdiff_t>(std::min(taken_, entries_.size()));
  if (it == entries_.end() || it->offset != headerOffset)
    it = std::lower_bound(entries_.begin(), entries_.end(), headerOffset,
                          [](const Entry& e, std::uint32_t o) { return e.offset < o; });
  if (it == entries_.end() || it->offset != headerOffset) return {};
  taken_ = static_cast<std::size_t>(it - entries_.begin()) + 1;
  it->flags |= kMet;
  return View(*it);
}

void LongFieldsTable::Supply(std::uint32_t headerOffset, const LongFields& fields) {
  const std::string_view values[kFields] = {fields.to, fields.from, fields.subject, fields.id,
                                            fields.replyTo};
  bool any = fields.utf8;
  for (std::string_view v : values) any = any || !v.empty();
  if (!any) return;
  // Supplied entries keep their values in the same buffer, after the file's; Finish files
  // them. The flag marks them met: they come from a message.
  Push(supplied_, suppliedArena_, headerOffset, values,
       static_cast<std::uint8_t>((fields.utf8 ? kUtf8 : 0) | kMet | kSupplied));
}

void LongFieldsTable::Finish() {
  // The file's entries first, so for one offset HEADERS.DAT's values count before the text's.
  entries_.insert(entries_.end(), supplied_.begin(), supplied_.end());
  supplied_.clear();
  supplied_.shrink_to_fit();
  Compact(true);
  suppliedArena_.clear();
  suppliedArena_.shrink_to_fit();
}

void LongFieldsTable::Compact(bool metOnly) {
  // Boards write the sections in file order, once each, and every one has its message: then
  // the table is filed as it stands.
  bool filed = true;
  for (std::size_t i = 0; i < entries_.size() && filed; ++i)
    filed = (i == 0 || entries_[i - 1].offset < entries_[i].offset) &&
            (!metOnly || (entries_[i].flags & kMet)) && !(entries_[i].flags & kSupplied);
  if (filed) {
    // Little slack is left: fitting it would copy all of it once more.
    auto fit = [](auto& v) {
      if (v.capacity() - v.size() > v.size() / 64) v.shrink_to_fit();
    };
    fit(entries_);
    fit(arena_);
    return;
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
  std::vector<Entry> kept;
  std::string arena;
  std::size_t total = 0;
  for (const Entry& e : entries_)
    if (!metOnly || (e.flags & kMet))
      for (std::uint16_t l : e.length) total += l;
  arena.reserve(total);
  for (std::size_t i = 0; i < entries_.size();) {
    std::size_t j = i;
    std::string_view values[kFields];
    std::uint8_t flags = 0;
    for (; j < entries_.size() && entries_[j].offset == entries_[i].offset; ++j) {
      const Entry& e = entries_[j];
      if (metOnly && !(e.flags & kMet)) continue;
      LongFields f = View(e);
      const std::string_view got[kFields] = {f.to, f.from, f.subject, f.id, f.replyTo};
      for (int k = 0; k < kFields; ++k)
        if (values[k].empty()) values[k] = got[k];
      flags |= e.flags & (kUtf8 | kMet);
    }
    if ((flags & kUtf8) || std::any_of(std::begin(values), std::end(values),
                                       [](std::string_view v) { return !v.empty(); }))
      Push(kept, arena, entries_[i].offset, values, flags);
    i = j;
  }
  arena_ = std::move(arena);
  kept.shrink_to_fit();
  entries_ = std::move(kept);
}

LongFields LongFieldsTable::Find(std::uint32_t headerOffset) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), headerOffset,
                             [](const Entry& e, std::uint32_t o) { return e.offset < o; });
  if (it == entries_.end() || it->offset != headerOffset) return {};
  return View(*it);
}

std::size_t LongFieldsTable::MemoryBytes() const {
  return arena_.capacity() + suppliedArena_.capacity() +
         (entries_.capacity() + supplied_.capacity()) * sizeof(Entry);
}

}  // namespace wm
