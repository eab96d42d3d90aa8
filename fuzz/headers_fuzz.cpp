// HEADERS.DAT from arbitrary bytes. The reader must not crash, every field it hands on must
// lie inside the input with a key free of line ends, renumbering the sections to their own
// offsets must keep every section and field, and the long fields kept must stay within their
// limit; read in parts at once, they must be the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "packets/headers_dat.h"
#include "store/long_fields.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "headers_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  wm::ForEachHeadersSection(bytes, [&](std::uint32_t, std::span<const wm::HeadersField> fields) {
    for (const wm::HeadersField& f : fields) {
      Check(!f.key.empty() && f.key.data() >= begin && f.key.data() + f.key.size() <= end,
            "key outside the input");
      Check(f.key.find_first_of("\r\n") == std::string_view::npos, "line end in a key");
      Check(f.value.empty() || (f.value.data() >= begin && f.value.data() + f.value.size() <= end),
            "value outside the input");
      Check(wm::UnfoldValue(f).size() <= f.value.size(), "unfolded value grew");
    }
  });
  // Renumbering every section to itself keeps every section and field.
  auto count = [](std::string_view b) {
    std::size_t sections = 0, fields = 0;
    wm::ForEachHeadersSection(b, [&](std::uint32_t, std::span<const wm::HeadersField> f) {
      ++sections;
      fields += f.size();
    });
    return std::pair{sections, fields};
  };
  std::string same = wm::RenumberHeadersDat(
      bytes, [](std::uint32_t o) { return std::optional<std::uint32_t>(o); });
  Check(count(same) == count(bytes), "renumbering to the same offsets changed the sections");
  Check(wm::RenumberHeadersDat(bytes, [](std::uint32_t) { return std::nullopt; }).size() <=
            bytes.size(),
        "dropping every section grew the file");

  wm::LongFieldsTable table;
  table.ReadHeadersDat(bytes);
  std::size_t before = table.Count();
  // Read in parts at once (parts of a few bytes: their edges fall anywhere), the same table.
  wm::LongFieldsTable parts;
  parts.ReadHeadersDatAt(
      [&](std::uint64_t at, char* out, std::size_t n) {
        const std::size_t take = at < size ? std::min<std::size_t>(n, size - at) : 0;
        std::copy_n(bytes.data() + at, take, out);
        return take;
      },
      size, 1 + size % 61);
  Check(parts.Count() == before, "parts read at once gave other sections");
  for (std::uint32_t offset = 0; offset < 4096; offset += 128) {
    wm::LongFields a = table.Find(offset), b = parts.Find(offset);
    Check(a.to == b.to && a.from == b.from && a.subject == b.subject && a.id == b.id &&
              a.replyTo == b.replyTo && a.utf8 == b.utf8,
          "parts read at once gave other fields");
  }
  for (std::uint32_t offset = 0; offset < 4096; offset += 128) {
    wm::LongFields f = table.Take(offset);
    for (std::string_view v : {f.to, f.from, f.subject, f.id, f.replyTo})
      Check(v.size() <= wm::LongFieldsTable::kMaxValue, "value over its limit");
  }
  table.Finish();
  Check(table.Count() <= before, "entries appeared");
  return 0;
}
