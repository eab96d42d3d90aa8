// A packet's index (*.NDX) from arbitrary bytes. Renumbering every record to its own block
// must keep exactly the records that read as a block number, in order and byte for byte (a
// block number's float is written one way only), and the cut tail; giving none keeps the
// tail alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "packets/ndx.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "index_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string readable;
  std::size_t at = 0;
  for (; at + wm::kIndexRecord <= size; at += wm::kIndexRecord) {
    std::optional<std::uint32_t> block = wm::IndexBlock(data + at);
    if (!block) continue;
    Check(*block > 0, "a block number of zero");
    auto written = wm::IndexFloat(*block);
    if (!written) continue;
    Check(
        std::string_view(reinterpret_cast<const char*>(written->data()), 4) == bytes.substr(at, 4),
        "a block number's float written otherwise than read");
    readable.append(bytes.substr(at, wm::kIndexRecord));
  }
  const std::string_view tail = bytes.substr(at);
  Check(wm::RenumberIndex(bytes, [](std::uint32_t b) { return std::optional<std::uint32_t>(b); }) ==
            readable + std::string(tail),
        "renumbering to the same blocks changed the records");
  Check(wm::RenumberIndex(bytes, [](std::uint32_t) { return std::nullopt; }) == tail,
        "giving no block kept a record");
  return 0;
}
