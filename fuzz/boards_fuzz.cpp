// wr.brd from arbitrary bytes: the reader never crashes, every board it gives has a name, a
// BBS id and a URL the transfers take, and what it reads writes back and reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packets/boards.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "boards_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<wm::Board> boards = wm::ParseBoards(bytes);
  for (const wm::Board& board : boards) {
    Check(!board.name.empty(), "a board without a name");
    Check(wm::ParseBoardUrl(board.url).has_value(), "a board whose URL does not parse");
    Check(wm::FetchedPacketName(board.bbsId, {}) == board.bbsId + ".QWK", "a bad BBS id");
  }
  Check(wm::ParseBoards(wm::BoardsText(boards)) == boards, "wr.brd does not read back");
  // The URL reader alone, on the whole input.
  if (std::optional<wm::BoardUrl> url = wm::ParseBoardUrl(bytes))
    Check(!url->host.empty() && !url->path.empty() && url->path.back() == '/', "a bad URL");
  return 0;
}
