// The long fields of a loaded database: HEADERS.DAT sections and the tops of the texts.
#include "store/long_fields.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "packets/qwke.h"
#include "platform/dos/dos.h"
#include "store/message_scanner.h"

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

// A "[" that begins a line begins a section: where the file may be cut into pieces or parts.
bool BeginsSection(std::string_view bytes, std::size_t at) {
  return at > 0 && bytes[at] == '[' && (bytes[at - 1] == '\n' || bytes[at - 1] == '\r');
}

}  // namespace

void LongFieldsTable::Entries::Clear() {
  entries.clear();
  entries.shrink_to_fit();
  starts.clear();
  starts.shrink_to_fit();
  arena.clear();
  arena.shrink_to_fit();
}

void LongFieldsTable::Clear() {
  file_.Clear();
  supplied_.Clear();
  taken_ = takenStart_ = 0;
}

void LongFieldsTable::Entries::Push(std::uint32_t offset, const std::string_view (&values)[kFields],
                                    std::uint8_t flags) {
  if (entries.size() % kStep == 0) starts.push_back(static_cast<std::uint32_t>(arena.size()));
  std::uint64_t bits = std::uint64_t{flags} << 50;
  for (int f = 0; f < kFields; ++f) {
    std::string_view v = Kept(values[f], kMaxValue);
    bits |= std::uint64_t{v.size()} << (10 * f);
    arena.append(v);
  }
  Entry e;
  e.offset = offset;
  e.low = static_cast<std::uint32_t>(bits);
  e.high = static_cast<std::uint32_t>(bits >> 32);
  entries.push_back(e);
}

std::size_t LongFieldsTable::Entries::Start(std::size_t i) const {
  std::size_t at = starts[i / kStep];
  for (std::size_t j = i - i % kStep; j < i; ++j) at += entries[j].Total();
  return at;
}

LongFields LongFieldsTable::Entries::View(std::size_t i, std::size_t start) const {
  const Entry& e = entries[i];
  std::string_view v[kFields];
  const std::string_view all = arena;
  for (int f = 0; f < kFields; ++f) {
    v[f] = all.substr(start, e.Length(f));
    start += v[f].size();
  }
  return {v[kTo], v[kFrom], v[kSubject], v[kId], v[kReplyTo], (e.Flags() & kUtf8) != 0};
}

std::size_t LongFieldsTable::Entries::MemoryBytes() const {
  return arena.capacity() + entries.capacity() * sizeof(Entry) +
         starts.capacity() * sizeof(std::uint32_t);
}

void LongFieldsTable::Entries::Append(const Entries& more) {
  std::size_t at = arena.size();
  for (const Entry& e : more.entries) {
    if (entries.size() % kStep == 0) starts.push_back(static_cast<std::uint32_t>(at));
    entries.push_back(e);
    at += e.Total();
  }
  arena.append(more.arena);
}

void LongFieldsTable::ReadHeadersDat(std::string_view bytes) {
  AddSections(bytes, file_);
  Compact(false);
}

void LongFieldsTable::ReadHeadersDat(
    const std::function<std::size_t(char* out, std::size_t n)>& read, std::uint64_t size) {
  ReadPieces(read, size, file_);
  Compact(false);
}

namespace {

// The place of the first line at or after `from` that begins a section (a "[" after a line
// end), or `size`. Both parts beside it look for it so, and agree.
std::uint64_t SectionStartFrom(
    const std::function<std::size_t(std::uint64_t at, char* out, std::size_t n)>& readAt,
    std::uint64_t size, std::uint64_t from) {
  constexpr std::size_t kWindow = 1 << 16;
  std::string window(kWindow + 1, '\0');
  // The byte before each window comes with it: a "[" at its start needs the line end before.
  for (std::uint64_t at = from - 1; at + 1 < size; at += kWindow) {
    const std::size_t got = readAt(at, window.data(), kWindow + 1);
    for (std::size_t i = 1; i < got; ++i)
      if (BeginsSection(window, i)) return at + i;
    if (got < kWindow + 1) break;
  }
  return size;
}

}  // namespace

void LongFieldsTable::ReadHeadersDatAt(
    const std::function<std::size_t(std::uint64_t at, char* out, std::size_t n)>& readAt,
    std::uint64_t size, std::uint64_t partBytes) {
  const auto processors =
      static_cast<std::uint64_t>(std::max(1u, std::thread::hardware_concurrency()));
  const std::uint64_t count = std::clamp<std::uint64_t>(
      size / std::max<std::uint64_t>(partBytes, 1), 1, std::min<std::uint64_t>(processors, 16));
  std::vector<std::uint64_t> bounds{0};
  for (std::uint64_t k = 1; k < count; ++k)
    bounds.push_back(std::max(bounds.back(), SectionStartFrom(readAt, size, size / count * k)));
  bounds.push_back(size);
  auto readPart = [&](std::size_t k, Entries& into) {
    std::uint64_t at = bounds[k];
    const std::uint64_t end = bounds[k + 1];
    ReadPieces(
        [&](char* out, std::size_t n) {
          const auto got =
              readAt(at, out, static_cast<std::size_t>(std::min<std::uint64_t>(n, end - at)));
          at += got;
          return got;
        },
        end - at, into);
  };
  std::vector<Entries> parts(bounds.size() - 1);
  std::vector<std::exception_ptr> failed(parts.size());
  auto readOne = [&](std::size_t k) {
    try {
      readPart(k, parts[k]);
    } catch (...) {
      failed[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<std::size_t> here{0};  // parts read on this thread: the first, and any no thread took
  for (std::size_t k = 1; k < parts.size(); ++k) {
    try {
      threads.emplace_back(readOne, k);
    } catch (const std::system_error&) {
      here.push_back(k);
    }
  }
  for (std::size_t k : here) readOne(k);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  // The parts one after the other, as one read would have left them: made their size once.
  std::size_t entries = file_.entries.size(), arena = file_.arena.size();
  for (const Entries& part : parts) {
    entries += part.entries.size();
    arena += part.arena.size();
  }
  file_.entries.reserve(entries);
  file_.starts.reserve(entries / kStep + 1);
  file_.arena.reserve(arena);
  for (const Entries& part : parts) file_.Append(part);
  Compact(false);
}

void LongFieldsTable::ReadPieces(const std::function<std::size_t(char* out, std::size_t n)>& read,
                                 std::uint64_t size, Entries& into) {
  // Pieces small enough to stay in the processor's cache between the kernel's copy and the
  // scan, in a buffer read into as it stands (a string would clear each piece first).
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  std::size_t capacity = 2 * kPiece;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t used = 0;     // bytes in the buffer: the part of a section left, then the piece
  std::uint64_t taken = 0;  // bytes of whole sections taken so far
  for (;;) {
    if (capacity - used < kPiece) {  // a section longer than a piece: the buffer grows
      capacity *= 2;
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(bigger.get(), buffer.get(), used);
      buffer = std::move(bigger);
    }
    const std::size_t got = read(buffer.get() + used, kPiece);
    if (got == 0) break;
    used += got;
    const std::string_view bytes(buffer.get(), used);
    // Whole sections go now: up to the last line that begins a section.
    std::size_t cut = bytes.size();
    while (cut > 0) {
      cut = bytes.rfind('[', cut - 1);
      if (cut == std::string_view::npos || cut == 0 || BeginsSection(bytes, cut)) break;
    }
    if (cut == std::string_view::npos || cut == 0) continue;  // one section so far: read on
    AddSections(bytes.substr(0, cut), into);
    if (taken == 0 && size > 2 * cut && !into.entries.empty()) {
      // The first piece tells about what the whole file will hold: the table is made a
      // little bigger once (and fitted at the end), not doubled and copied on the way.
      const double whole = static_cast<double>(size) / static_cast<double>(cut) * 1.15;
      const auto more = [whole](std::size_t n) {
        return static_cast<std::size_t>(static_cast<double>(n) * whole);
      };
      into.entries.reserve(more(into.entries.size()));
      into.starts.reserve(more(into.starts.size()));
      into.arena.reserve(more(into.arena.size()));
    }
    taken += cut;
    std::memmove(buffer.get(), buffer.get() + cut, used - cut);
    used -= cut;
  }
  AddSections(std::string_view(buffer.get(), used), into);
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

void LongFieldsTable::AddSections(std::string_view bytes, Entries& into) {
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
        into.Push(offset, values, utf8 ? kUtf8 : 0);
      },
      "TFSMIU");
}

LongFields LongFieldsTable::Take(std::uint32_t headerOffset) {
  // A walk asks in rising order: the entry after the last one taken is mostly the one, and
  // the place of its values is known.
  const std::vector<Entry>& entries = file_.entries;
  std::size_t i = std::min(taken_, entries.size());
  bool next = true;
  if (i == entries.size() || entries[i].offset != headerOffset) {
    next = false;
    i = static_cast<std::size_t>(
        std::lower_bound(entries.begin(), entries.end(), headerOffset,
                         [](const Entry& e, std::uint32_t o) { return e.offset < o; }) -
        entries.begin());
  }
  if (i == entries.size() || entries[i].offset != headerOffset) return {};
  const std::size_t start = next && taken_ > 0 ? takenStart_ : file_.Start(i);
  taken_ = i + 1;
  takenStart_ = start + entries[i].Total();
  file_.entries[i].AddFlags(kMet);
  return file_.View(i, start);
}

void LongFieldsTable::Supply(std::uint32_t headerOffset, const LongFields& fields) {
  const std::string_view values[kFields] = {fields.to, fields.from, fields.subject, fields.id,
                                            fields.replyTo};
  bool any = fields.utf8;
  for (std::string_view v : values) any = any || !v.empty();
  if (!any) return;
  // Supplied entries keep their values in a buffer of their own; Finish files them. They are
  // marked met: they come from a message.
  supplied_.Push(headerOffset, values, static_cast<std::uint8_t>((fields.utf8 ? kUtf8 : 0) | kMet));
}

void LongFieldsTable::Finish() {
  Compact(true);
  supplied_.Clear();
}

void LongFieldsTable::Compact(bool metOnly) {
  taken_ = takenStart_ = 0;
  // Boards write the sections in file order, once each, and every one has its message: then
  // the table is filed as it stands.
  const std::vector<Entry>& entries = file_.entries;
  bool filed = supplied_.entries.empty();
  for (std::size_t i = 0; i < entries.size() && filed; ++i)
    filed = (i == 0 || entries[i - 1].offset < entries[i].offset) &&
            (!metOnly || (entries[i].Flags() & kMet));
  if (filed) {
    // Little slack is left: fitting it would copy all of it once more.
    auto fit = [](auto& v) {
      if (v.capacity() - v.size() > v.size() / 64) v.shrink_to_fit();
    };
    fit(file_.entries);
    fit(file_.starts);
    fit(file_.arena);
    return;
  }
  // Each entry with the place of its values, the file's first so that for one offset
  // HEADERS.DAT's values count before the text's.
  struct Placed {
    std::uint32_t offset;
    const Entries* from;
    std::size_t index, start;
  };
  std::vector<Placed> all;
  all.reserve(entries.size() + supplied_.entries.size());
  for (const Entries* from : {&file_, &supplied_}) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < from->entries.size(); ++i) {
      if (i % kStep == 0) start = from->starts[i / kStep];
      all.push_back({from->entries[i].offset, from, i, start});
      start += from->entries[i].Total();
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
  auto met = [&](const Placed& p) { return !metOnly || (p.from->entries[p.index].Flags() & kMet); };
  Entries kept;
  std::size_t total = 0;
  for (const Placed& p : all)
    if (met(p)) total += p.from->entries[p.index].Total();
  kept.arena.reserve(total);
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    std::string_view values[kFields];
    std::uint8_t flags = 0;
    for (; j < all.size() && all[j].offset == all[i].offset; ++j) {
      if (!met(all[j])) continue;
      LongFields f = all[j].from->View(all[j].index, all[j].start);
      const std::string_view got[kFields] = {f.to, f.from, f.subject, f.id, f.replyTo};
      for (int k = 0; k < kFields; ++k)
        if (values[k].empty()) values[k] = got[k];
      flags = static_cast<std::uint8_t>(
          flags | (all[j].from->entries[all[j].index].Flags() & (kUtf8 | kMet)));
    }
    if ((flags & kUtf8) || std::any_of(std::begin(values), std::end(values),
                                       [](std::string_view v) { return !v.empty(); }))
      kept.Push(all[i].offset, values, flags);
    i = j;
  }
  kept.entries.shrink_to_fit();
  kept.starts.shrink_to_fit();
  file_ = std::move(kept);
}

LongFields LongFieldsTable::Find(std::uint32_t headerOffset) const {
  const std::vector<Entry>& entries = file_.entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), headerOffset,
                             [](const Entry& e, std::uint32_t o) { return e.offset < o; });
  if (it == entries.end() || it->offset != headerOffset) return {};
  const auto i = static_cast<std::size_t>(it - entries.begin());
  return file_.View(i, file_.Start(i));
}

std::size_t LongFieldsTable::MemoryBytes() const {
  return file_.MemoryBytes() + supplied_.MemoryBytes();
}

WalkedFields TakeWalkedFields(LongFieldsTable& table, const ScannedMessage& m) {
  const TextTop top = ReadTextTop(m.text, HeaderFieldText(m.header, header::To),
                                  HeaderFieldText(m.header, header::From),
                                  HeaderFieldText(m.header, header::Subject));
  WalkedFields w;
  w.fields = table.Take(static_cast<std::uint32_t>(m.headerOffset));
  // The text fills only what HEADERS.DAT left open.
  LongFields& f = w.fields;
  if (f.to.empty()) w.own.to = f.to = top.to;
  if (f.from.empty()) w.own.from = f.from = top.from;
  if (f.subject.empty()) w.own.subject = f.subject = top.subject;
  if (f.id.empty()) w.own.id = f.id = top.id;
  if (f.replyTo.empty()) w.own.replyTo = f.replyTo = top.replyTo;
  w.own.utf8 = top.utf8 && !f.utf8;
  return w;
}

ListedFields ListedFieldsOf(const std::uint8_t* header, const LongFields& fields) {
  auto either = [&](std::string_view l, header::Field f) {
    return l.empty() ? HeaderFieldText(header, f) : l;
  };
  return {either(fields.from, header::From), either(fields.to, header::To),
          either(fields.subject, header::Subject)};
}

void ReadHeadersDatIn(const dos::FileSystem& fs, const std::string& directory,
                      LongFieldsTable& table) {
  table.Clear();
  const std::string path = dos::FileSystem::Join(directory, "HEADERS.DAT");
  if (!fs.FileExists(path)) return;
  try {
    dos::File headers = fs.Open(path);
    table.ReadHeadersDatAt(
        [&](std::uint64_t at, char* out, std::size_t n) { return headers.ReadAt(at, out, n); },
        headers.Size());
    headers.Close();
  } catch (const dos::IoError&) {
    table.Clear();
  }
}

}  // namespace wm
