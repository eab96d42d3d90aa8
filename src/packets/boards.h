#pragma once
// The boards Wrenmail fetches packets from and sends reply packets to, kept in wr.brd beside
// wr.cfg: per board a name, the BBS id (the board serves BBSID.QWK and takes BBSID.REP), the
// URL of the folder that holds them and the user name. Passwords are never kept here: they
// live in the desktop's keyring (platform/keyring), or are asked at each connection.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace wm {

inline constexpr std::string_view kBoardsFile = "wr.brd";
// The SFTP servers' host keys the user has accepted, in OpenSSH's known_hosts layout.
inline constexpr std::string_view kKnownHostsFile = "wr.hst";

struct Board {
  std::string name;   // as the user calls it: unique, letter case aside
  std::string bbsId;  // "VERT": the board serves VERT.QWK and takes VERT.REP
  std::string url;    // "ftp://bbs.example.org/", "sftp://host:2222/~/qwk/"
  std::string user;
  bool operator==(const Board&) const = default;
};

enum class BoardScheme { Ftp, Ftps, Sftp, Https };

// A board's URL taken apart. "ftps://" is FTP secured by AUTH TLS on the control
// connection, or TLS from the start (implicit FTPS) where the port is 990.
struct BoardUrl {
  BoardScheme scheme = BoardScheme::Ftp;
  std::string host;  // an IPv6 address keeps its brackets
  int port = 0;      // 0: the scheme's own
  std::string path;  // the folder, always ending in "/"
};

// None for another scheme, no host, a user or password inside the URL, a bad port, blanks
// or control bytes, a query or fragment.
std::optional<BoardUrl> ParseBoardUrl(std::string_view url);

// Where the board's packet and where its reply packet are: the folder's URL with
// BBSID.QWK or BBSID.REP added.
std::string PacketUrl(const Board& board);
std::string ReplyPacketUrl(const Board& board);

// What stops `board` being kept among `others` (the boards without the one edited), in the
// words of a message box; empty when nothing does.
std::string BoardProblem(const Board& board, const std::vector<Board>& others);

// wr.brd: a line a board, the four fields parted by tabs, CR LF line ends. A line with fewer
// fields, an empty name, a bad BBS id or URL, or a name already read is left out, so a file
// edited by hand or cut short still gives the boards it holds whole.
std::vector<Board> ParseBoards(std::string_view bytes);
std::string BoardsText(const std::vector<Board>& boards);

// The boards of wr.brd in the home directory (none without the file), and the file replaced
// whole by these boards. Saving throws dos::IoError and leaves the old file as it was.
std::vector<Board> LoadBoards(dos::FileSystem& fs, const std::string& home);
void SaveBoards(dos::FileSystem& fs, const std::string& home, const std::vector<Board>& boards);

// The name a packet fetched from the board takes in the QWK directory, among the names
// already there (letter case aside): BBSID.QWK, or BBSID.QW1 ... BBSID.QW9 while the ones
// before it wait to be read; none when all ten are taken.
std::optional<std::string> FetchedPacketName(std::string_view bbsId,
                                             const std::vector<std::string>& namesInQwk);

}  // namespace wm
