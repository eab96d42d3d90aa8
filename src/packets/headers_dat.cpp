// The reader of HEADERS.DAT: sections named by hexadecimal header offsets, "Key: value" or
// "Key = value" lines, continuation lines.
#include "packets/headers_dat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "packets/qwk.h"

namespace wm {

namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// The first CR or LF at or after `at`, or the end. Most lines are stepped over unread, so
// this search is most of the reader's time: sixteen bytes a step where the processor can.
std::size_t LineBreak(const char* data, std::size_t at, std::size_t size) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; at + 16 <= size; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (found != 0)
      return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  while (at < size && data[at] != '\r' && data[at] != '\n') ++at;
  return at;
}

// The next line of the bytes from `at`, without its line end (CR LF, LF or a lone CR);
// `at` moves past it.
std::string_view NextLine(std::string_view bytes, std::size_t& at) {
  const std::size_t start = at;
  const char* data = bytes.data();
  const std::size_t stop = LineBreak(data, start, bytes.size());
  if (stop == bytes.size())
    at = stop;
  else
    at = data[stop] == '\r' && stop + 1 < bytes.size() && data[stop + 1] == '\n' ? stop + 2
                                                                                 : stop + 1;
  return bytes.substr(start, stop - start);
}

// From inside a line at `at`: the start of the first line after it that begins with a
// wanted byte, or the end. The lines of keys not asked for (most of a file) are stepped over
// here without leaving the loop, sixteen bytes a step where the processor can, every line end
// in a step tried in turn.
std::size_t SkipUnwanted(const char* data, std::size_t at, std::size_t size, const bool* wanted) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  while (at + 16 <= size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    std::size_t step = 16;
    while (ends != 0) {
      const std::size_t stop = at + static_cast<std::size_t>(__builtin_ctz(ends));
      const std::size_t next =
          data[stop] == '\r' && stop + 1 < size && data[stop + 1] == '\n' ? stop + 2 : stop + 1;
      if (next >= size) return size;
      if (wanted[static_cast<unsigned char>(data[next])]) return next;
      const std::size_t shift = next - at;
      if (shift >= 16) {
        step = shift;  // a CR LF across the step's end
        break;
      }
      ends &= ~0u << shift;
    }
    at += step;
  }
#endif
  for (;;) {
    const std::size_t stop = LineBreak(data, at, size);
    if (stop == size) return size;
    const std::size_t next =
        data[stop] == '\r' && stop + 1 < size && data[stop + 1] == '\n' ? stop + 2 : stop + 1;
    if (next >= size || wanted[static_cast<unsigned char>(data[next])]) return next;
    at = next;
  }
}

bool SectionOffset(std::string_view line, std::uint32_t& offset) {
  line = TrimBlanks(line);
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  const std::optional<std::uint32_t> value = OffsetOfSectionName(line.substr(1, line.size() - 2));
  if (value) offset = *value;
  return value.has_value();
}

// The walk both readers share: `open` is given each line that begins with "[" and says
// whether it names a section wanted (the fields up to the next such line are then handed to
// `emit`); `wanted` says which first bytes of a line are read at all.
template <class Open, class Emit>
void WalkSections(std::string_view bytes, const bool* wanted, Open open, Emit emit) {
  bool skippedLast = false;  // the line above was stepped over: its continuations go too
  std::vector<HeadersField> fields;
  bool inSection = false;
  auto flush = [&] {
    if (inSection) emit(std::span<const HeadersField>(fields));
    fields.clear();
  };
  for (std::size_t at = 0; at < bytes.size();) {
    if (!wanted[static_cast<unsigned char>(bytes[at])]) {
      // A key of no interest: on to the next line that may be one (a continuation of a line
      // stepped over begins with a blank, which is wanted, and is stepped over below).
      at = SkipUnwanted(bytes.data(), at, bytes.size(), wanted);
      skippedLast = true;
      continue;
    }
    std::string_view line = NextLine(bytes, at);
    const bool continuation = !line.empty() && Blank(line.front());
    if (continuation && skippedLast) continue;
    skippedLast = false;
    if (!line.empty() && line.front() == '[') {
      flush();
      inSection = open(line);
      continue;
    }
    if (!inSection || TrimBlanks(line).empty()) continue;
    if (Blank(line.front())) {
      // A continuation: the value above runs on to the end of this line.
      if (!fields.empty() && !fields.back().value.empty()) {
        std::string_view rest = TrimBlanks(line);
        HeadersField& last = fields.back();
        last.value = std::string_view(
            last.value.data(),
            static_cast<std::size_t>(rest.data() + rest.size() - last.value.data()));
        last.continued = true;
      }
      continue;
    }
    std::size_t split = 0;
    while (split < line.size() && line[split] != ':' && line[split] != '=') ++split;
    if (split == line.size()) continue;  // no key: a stray line
    std::string_view key = TrimBlanks(line.substr(0, split));
    if (key.empty()) continue;
    fields.push_back({key, TrimBlanks(line.substr(split + 1)), false});
  }
  flush();
}

// Renumbers whole sections' bytes (the piece ends where a line that begins with "[" does, or
// at the end of the file), handing on to `out`; `keep` carries whether the section the piece
// begins in is kept, from the piece before, and `dropNext` whether a pair's offset section was
// left out, so its named section goes too.
void RenumberPiece(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber, bool pairs,
    bool& keep, bool& dropNext, std::string& out) {
  // Only the lines that begin with "[" are looked at: the bytes between them go on (or not)
  // in one piece. Lines before the first section, and sections not named by an offset, stay.
  std::size_t from = 0;  // the first byte not yet handed on or left out
  for (std::size_t at = 0; at < bytes.size();) {
    const void* found = std::memchr(bytes.data() + at, '[', bytes.size() - at);
    if (found == nullptr) break;
    const auto open = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    at = open + 1;
    if (open > 0 && bytes[open - 1] != '\r' && bytes[open - 1] != '\n') continue;
    std::size_t next = open;
    std::string_view line = NextLine(bytes, next);
    std::uint32_t offset = 0;
    if (keep) out.append(bytes.substr(from, open - from));
    from = open;
    if (!SectionOffset(line, offset)) {
      keep = !dropNext;  // its line stays, with what follows it, unless its pair went
      dropNext = false;
      continue;
    }
    std::optional<std::uint32_t> moved = renumber(offset);
    keep = moved.has_value();
    dropNext = pairs && !keep;
    if (keep) {
      char name[16];
      std::snprintf(name, sizeof name, "[%x]", *moved);
      out += name;
      out += bytes.substr(open + line.size(), next - open - line.size());  // its own line end
    }
    from = at = next;
  }
  if (keep) out.append(bytes.substr(from));
}

// Where the bytes may be cut so that the part before holds whole lines and the part after
// begins with a line that begins with "[": the start of the last such line, or 0.
std::size_t LastSectionCut(std::string_view bytes) {
  for (std::size_t at = bytes.size(); at > 1;) {
    at = bytes.rfind('[', at - 1);
    if (at == std::string_view::npos || at == 0) return 0;
    if (bytes[at - 1] == '\r' || bytes[at - 1] == '\n') return at;
  }
  return 0;
}

}  // namespace

std::optional<std::uint32_t> OffsetOfSectionName(std::string_view name) {
  std::string_view digits = TrimBlanks(name);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

void ForEachHeadersSection(
    std::string_view bytes,
    const std::function<void(std::uint32_t offset, std::span<const HeadersField> fields)>& section,
    std::string_view initials) {
  bool wanted[256];
  std::fill(std::begin(wanted), std::end(wanted), initials.empty());
  for (char c : initials) {
    auto u = static_cast<unsigned char>(c);
    wanted[u] = true;
    if (u >= 'a' && u <= 'z') wanted[u - 'a' + 'A'] = true;
    if (u >= 'A' && u <= 'Z') wanted[u - 'A' + 'a'] = true;
  }
  // Lines that may begin a section or continue a value are always read.
  for (unsigned char u : {'[', ' ', '\t', '\r', '\n'}) wanted[u] = true;
  std::uint32_t offset = 0;
  WalkSections(
      bytes, wanted, [&](std::string_view line) { return SectionOffset(line, offset); },
      [&](std::span<const HeadersField> fields) { section(offset, fields); });
}

void ForEachNamedSection(std::string_view bytes,
                         const std::function<void(std::string_view name,
                                                  std::span<const HeadersField> fields)>& section) {
  bool wanted[256];
  std::fill(std::begin(wanted), std::end(wanted), true);
  std::string_view name;
  WalkSections(
      bytes, wanted,
      [&](std::string_view line) {
        line = TrimBlanks(line);
        if (line.size() < 2 || line.back() != ']') return false;
        name = TrimBlanks(line.substr(1, line.size() - 2));
        return true;
      },
      [&](std::span<const HeadersField> fields) { section(name, fields); });
}

std::string RenumberHeadersDat(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber, bool pairs) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 64);  // names of longer offsets
  bool keep = true, dropNext = false;
  RenumberPiece(bytes, renumber, pairs, keep, dropNext, out);
  return out;
}

void RenumberHeadersDat(
    const std::function<std::size_t(char* out, std::size_t n)>& read,
    const std::function<void(std::string_view bytes)>& write,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber,
    std::size_t pieceBytes) {
  std::string buffer, out;
  bool keep = true, dropNext = false;
  for (bool end = false; !end;) {
    // Read a piece on; what it ends with after its last section line waits for the next.
    const std::size_t held = buffer.size();
    buffer.resize(held + pieceBytes);
    const std::size_t got = read(buffer.data() + held, pieceBytes);
    buffer.resize(held + got);
    end = got == 0;
    const std::size_t cut = end ? buffer.size() : LastSectionCut(buffer);
    if (cut == 0 && !end) continue;  // one section longer than a piece: read more of it
    out.clear();
    RenumberPiece(std::string_view(buffer).substr(0, cut), renumber, false, keep, dropNext, out);
    if (!out.empty()) write(out);
    buffer.erase(0, cut);
  }
}

std::string UnfoldValue(const HeadersField& field) {
  if (!field.continued) return std::string(field.value);
  std::string out;
  std::string_view v = field.value;
  for (std::size_t at = 0; at < v.size();) {
    std::string_view line = TrimBlanks(NextLine(v, at));
    if (line.empty()) continue;
    if (!out.empty()) out += ' ';
    out.append(line);
  }
  return out;
}

bool TrueValue(std::string_view value) {
  value = TrimBlanks(value);
  return IsKey(value, "true") || IsKey(value, "yes") || IsKey(value, "on") || value == "1";
}

}  // namespace wm
