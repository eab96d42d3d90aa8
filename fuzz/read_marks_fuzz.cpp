// wrread.dat from arbitrary bytes. Reading must not crash; what is written again must read
// back to the same marks and be written the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/read_marks.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "read_marks_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wm::ReadMarks marks;
  const bool parsed = marks.Parse(bytes);
  Check(parsed || marks.Count() == 0, "marks from a file that is not ours");
  marks.BeginLoad();
  const std::string once = marks.Format();
  wm::ReadMarks again;
  Check(again.Parse(once), "a written file did not read back");
  Check(again.Format() == once, "a written file read back otherwise");
  Check(again.Count() <= marks.Count(), "marks appeared");
  return 0;
}
