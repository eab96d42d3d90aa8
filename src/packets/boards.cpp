// The boards of wr.brd and the names of their packets.
#include "packets/boards.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "store/text_records.h"

namespace wm {

namespace {

// Turns the text of wr.brd into Board records and back, takes board URLs apart and works out
// packet URLs and file names. ParseBoardUrl and ValidBbsId are the shared gate: BoardProblem
// applies them to what the user typed, ParseBoards to what the file holds. PacketUrl and
// ReplyPacketUrl check nothing themselves and count on a board that has passed that gate.
// LoadBoards and SaveBoards put the home directory's file around ParseBoards and BoardsText; no
// state is kept between calls.
constexpr std::size_t kBbsIdLength = 8;

// The cast matters where char is signed: without it a byte from 0x80 up, as in UTF-8 text, would
// be negative and count as a control byte.
bool HasControlOrBlank(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

// Unlike HasControlOrBlank this lets blanks pass, since names may hold them. A tab or line end
// would split the record in wr.brd.
bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The id becomes part of a URL and of file names, so dots, slashes and blanks are refused.
bool ValidBbsId(std::string_view id) {
  return !id.empty() && id.size() <= kBbsIdLength && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
  });
}

bool ValidHostName(std::string_view host) {
  // Must come first: front() on an empty view is undefined.
  if (host.empty()) return false;
  if (host.front() == '[')
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
           });
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
  });
}

struct SchemeName {
  std::string_view prefix;
  BoardScheme scheme;
};
constexpr std::array<SchemeName, 4> kSchemes{{{"ftp://", BoardScheme::Ftp},
                                              {"ftps://", BoardScheme::Ftps},
                                              {"sftp://", BoardScheme::Sftp},
                                              {"https://", BoardScheme::Https}}};

// The folder's URL with its closing "/".
std::string FolderUrl(const Board& board) {
  std::string url = board.url;
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

}  // namespace

std::optional<BoardUrl> ParseBoardUrl(std::string_view url) {
  if (HasControlOrBlank(url)) return std::nullopt;
  BoardUrl parsed;
  std::string_view rest;
  bool known = false;
  for (const SchemeName& s : kSchemes) {
    if (url.size() >= s.prefix.size() &&
        dos::EqualNoCase(url.substr(0, s.prefix.size()), s.prefix)) {
      parsed.scheme = s.scheme;
      rest = url.substr(s.prefix.size());
      known = true;
      break;
    }
  }
  if (!known) return std::nullopt;
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);
  // Only the authority is searched for "@", so a folder's name may hold one.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  if (path.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  // An IPv6 address has colons of its own, so its port is looked for after the bracket. In
  // "[::1]:2121" the search finds "]" at 4, the step below moves to the colon at 5, and the host
  // is "[::1]".
  std::size_t colon = authority.front() == '[' ? authority.find("]:") : authority.rfind(':');
  if (colon != std::string_view::npos) {
    if (authority.front() == '[') ++colon;
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (!ValidHostName(host)) return std::nullopt;
  // A colon with nothing after it ("host:") also comes in here and is refused, as from_chars finds
  // no digits. Port 0 is refused because 0 in BoardUrl means the scheme's own.
  if (!port.empty() || colon != std::string_view::npos) {
    int number = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
      return std::nullopt;
    parsed.port = number;
  }
  parsed.host = std::string(host);
  parsed.path = std::string(path);
  if (parsed.path.back() != '/') parsed.path += '/';
  return parsed;
}

std::string PacketUrl(const Board& board) {
  return FolderUrl(board) + board.bbsId + ".QWK";
}

std::string ReplyPacketUrl(const Board& board) {
  return FolderUrl(board) + board.bbsId + ".REP";
}

std::string BoardProblem(const Board& board, const std::vector<Board>& others) {
  if (board.name.empty()) return "Please give the board a name.";
  if (HasControl(board.name) || HasControl(board.user))
    return "The board's name and user name cannot hold tabs or other control characters.";
  // `others` must not hold the board being edited, or its own unchanged name would be refused.
  for (const Board& other : others)
    if (dos::EqualNoCase(other.name, board.name))
      return "A board named \"" + other.name + "\" is kept already.";
  if (!ValidBbsId(board.bbsId))
    return "The BBS id names the board's packet: one to eight letters or digits, such as VERT "
           "for VERT.QWK.";
  if (!ParseBoardUrl(board.url))
    return "The URL must begin with ftp://, ftps://, sftp:// or https:// and name the board's "
           "server and folder, such as ftp://bbs.example.org/. The user name has a field of "
           "its own.";
  if (board.user.empty()) return "Please give the user name you log in to the board with.";
  // The 3 counts the tabs between the four fields of a record.
  if (board.name.size() + board.bbsId.size() + board.url.size() + board.user.size() + 3 >
      kRecordLineLimit)
    return "The board's name, URL and user name are too long together (at most " +
           std::to_string(kRecordLineLimit - 3 - board.bbsId.size()) + " characters).";
  return "";
}

std::vector<Board> ParseBoards(std::string_view bytes) {
  std::vector<Board> boards;
  for (TextRecord& record : ParseRecords(bytes, 4, 4)) {
    Board board{std::move(record[0]), std::move(record[1]), std::move(record[2]),
                std::move(record[3])};
    // Of two lines with the same name the first wins. A line left out here is also gone from
    // wr.brd after the next save, which writes only the boards in memory.
    bool known = std::any_of(boards.begin(), boards.end(),
                             [&](const Board& b) { return dos::EqualNoCase(b.name, board.name); });
    if (board.name.empty() || known || !ValidBbsId(board.bbsId) || !ParseBoardUrl(board.url))
      continue;
    boards.push_back(std::move(board));
  }
  return boards;
}

std::string BoardsText(const std::vector<Board>& boards) {
  std::vector<TextRecord> records;
  records.reserve(boards.size());
  // The order of the fields must match the one ParseBoards reads.
  for (const Board& b : boards) records.push_back({b.name, b.bbsId, b.url, b.user});
  return FormatRecords(records);
}

std::vector<Board> LoadBoards(dos::FileSystem& fs, const std::string& home) {
  return ParseBoards(ReadHomeFile(fs, home, kBoardsFile).value_or(""));
}

void SaveBoards(dos::FileSystem& fs, const std::string& home, const std::vector<Board>& boards) {
  WriteHomeFile(fs, home, kBoardsFile, BoardsText(boards));
}

std::optional<std::string> FetchedPacketName(std::string_view bbsId,
                                             const std::vector<std::string>& namesInQwk) {
  // Takes the first free name: with VERT.QWK and VERT.QW2 waiting it gives VERT.QW1. Gaps are
  // filled again, so the digit does not tell which packet is older.
  for (char last : std::string_view("K123456789")) {
    std::string name = std::string(bbsId) + ".QW" + last;
    if (std::none_of(namesInQwk.begin(), namesInQwk.end(),
                     [&](const std::string& n) { return dos::EqualNoCase(n, name); }))
      return name;
  }
  return std::nullopt;
}

}  // namespace wm
