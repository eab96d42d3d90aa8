// The boards of wr.brd: their URLs, what the Boards dialog refuses, the file read and
// written, and the name a fetched packet takes among those waiting in the QWK directory.
#include <gtest/gtest.h>

#include "packets/boards.h"
#include "support/scratch_dir.h"
#include "support/test_home.h"

namespace wm {
namespace {

TEST(BoardUrls, TakenApart) {
  struct Case {
    const char* name = "";
    const char* url = "";
    bool valid = false;
    BoardScheme scheme = BoardScheme::Ftp;
    const char* host = "";
    int port = 0;
    const char* path = "";
  } cases[] = {
      {"ftp-bare-host", "ftp://bbs.example.org", true, BoardScheme::Ftp, "bbs.example.org", 0, "/"},
      {"ftps-port-folder", "FTPS://bbs.example.org:2121/qwk", true, BoardScheme::Ftps,
       "bbs.example.org", 2121, "/qwk/"},
      {"sftp-home-folder", "sftp://10.0.0.5:2222/~/packets/", true, BoardScheme::Sftp, "10.0.0.5",
       2222, "/~/packets/"},
      {"https-ipv6", "https://[::1]:8443/bbs/", true, BoardScheme::Https, "[::1]", 8443, "/bbs/"},
      {"ipv6-no-port", "ftp://[fe80::1]/", true, BoardScheme::Ftp, "[fe80::1]", 0, "/"},
      {"http-refused", "http://bbs.example.org/", false},
      {"telnet-refused", "telnet://bbs.example.org", false},
      {"no-scheme", "bbs.example.org", false},
      {"no-host", "ftp:///qwk/", false},
      {"user-inside", "ftp://sysop@bbs.example.org/", false},
      {"password-inside", "ftp://sysop:secret@bbs.example.org/", false},
      {"empty-port", "ftp://bbs.example.org:/", false},
      {"port-zero", "ftp://bbs.example.org:0/", false},
      {"port-too-big", "ftp://bbs.example.org:65536/", false},
      {"port-not-number", "ftp://bbs.example.org:21a/", false},
      {"blank-inside", "ftp://bbs example.org/", false},
      {"tab-inside", "ftp://bbs.example.org/\tqwk", false},
      {"query", "https://bbs.example.org/get?id=1", false},
      {"bad-ipv6", "ftp://[::1/", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    std::optional<BoardUrl> url = ParseBoardUrl(c.url);
    ASSERT_EQ(url.has_value(), c.valid) << c.name;
    if (!url) continue;
    EXPECT_EQ(url->scheme, c.scheme) << c.name;
    EXPECT_EQ(url->host, c.host) << c.name;
    EXPECT_EQ(url->port, c.port) << c.name;
    EXPECT_EQ(url->path, c.path) << c.name;
  }
}

TEST(BoardUrls, PacketAndReplyPacketLieInTheFolder) {
  Board board{"Vertrauen", "VERT", "ftp://vert.example.org", "sysop"};
  EXPECT_EQ(PacketUrl(board), "ftp://vert.example.org/VERT.QWK");
  EXPECT_EQ(ReplyPacketUrl(board), "ftp://vert.example.org/VERT.REP");
  board.url = "sftp://vert.example.org/~/qwk/";
  EXPECT_EQ(PacketUrl(board), "sftp://vert.example.org/~/qwk/VERT.QWK");
}

TEST(BoardProblems, WhatTheDialogRefuses) {
  const std::vector<Board> others{{"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"}};
  const Board good{"Dove-Net Hub", "DOVE", "sftp://dove.example.org:2222/", "Rob Swindell"};
  EXPECT_EQ(BoardProblem(good, others), "");
  struct Case {
    const char* name = "";
    Board board;
    const char* says = "";
  } cases[] = {
      {"no-name", {"", "DOVE", "ftp://d.example.org/", "me"}, "a name"},
      {"same-name-other-case", {"VERTRAUEN", "V2", "ftp://d.example.org/", "me"}, "kept already"},
      {"no-bbs-id", {"Dove", "", "ftp://d.example.org/", "me"}, "BBS id"},
      {"bbs-id-too-long", {"Dove", "DOVENETHUB", "ftp://d.example.org/", "me"}, "BBS id"},
      {"bbs-id-with-dot", {"Dove", "DOVE.QWK", "ftp://d.example.org/", "me"}, "BBS id"},
      {"bad-url", {"Dove", "DOVE", "gopher://d.example.org/", "me"}, "URL"},
      {"user-in-url", {"Dove", "DOVE", "ftp://me@d.example.org/", "me"}, "URL"},
      {"no-user", {"Dove", "DOVE", "ftp://d.example.org/", ""}, "user name"},
      {"tab-in-name", {"Do\tve", "DOVE", "ftp://d.example.org/", "me"}, "tabs"},
      {"too-long",
       {std::string(200, 'n'), "DOVE", "ftp://d.example.org/", std::string(40, 'u')},
       "too long"},
  };
  for (const Case& c : cases)
    EXPECT_NE(BoardProblem(c.board, others).find(c.says), std::string::npos)
        << c.name << ": " << BoardProblem(c.board, others);
}

TEST(BoardsFile, ReadsBackWhatItWrote) {
  const std::vector<Board> boards{
      {"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"},
      {"Dove-Net Hub", "DOVE", "sftp://dove.example.org:2222/~/qwk/", "Rob Swindell"},
      {"Web board", "WEB_1", "https://[::1]:8443/bbs/", "guest"},
  };
  const std::string text = BoardsText(boards);
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "Vertrauen\tVERT\tftp://vert.example.org/\tsysop\r\n");
  EXPECT_EQ(ParseBoards(text), boards);
  EXPECT_TRUE(ParseBoards("").empty());
}

TEST(BoardsFile, ALineThatIsNoBoardIsLeftOutAndTheRestKept) {
  const std::string text =
      "Vertrauen\tVERT\tftp://vert.example.org/\tsysop\r\n"
      "three fields\tONLY\tftp://x.example.org/\r\n"
      "\tNONAME\tftp://x.example.org/\tme\r\n"
      "Bad id\tTOO_LONG_ID\tftp://x.example.org/\tme\r\n"
      "Bad url\tBAD\thttp://x.example.org/\tme\r\n"
      "VERTRAUEN\tVERT2\tftp://twice.example.org/\tme\r\n"
      "binary\x01\tBIN\tftp://x.example.org/\tme\r\n"
      "Extra\tEXTRA\tftp://x.example.org/\tme\tfifth field\n"
      "Last\tLAST\tsftp://last.example.org/\tme";  // cut short: no line end
  const std::vector<Board> expected{
      {"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"},
      {"Extra", "EXTRA", "ftp://x.example.org/", "me"},
      {"Last", "LAST", "sftp://last.example.org/", "me"},
  };
  EXPECT_EQ(ParseBoards(text), expected);
}

TEST(BoardsFile, SavedWholeOrNotAtAll) {
  wm::testing::ScratchDir home("boards");
  dos::FileSystem fs(home.path().string());
  EXPECT_TRUE(LoadBoards(fs, home.path().string()).empty()) << "no file, no boards";
  const std::vector<Board> first{{"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"}};
  SaveBoards(fs, home.path().string(), first);
  EXPECT_EQ(LoadBoards(fs, home.path().string()), first);

  std::vector<Board> more = first;
  more.push_back({"Dove", "DOVE", "sftp://dove.example.org/", "me"});
  fs.SetWriteFault(wm::testing::DiskFullAfter(20));
  EXPECT_THROW(SaveBoards(fs, home.path().string(), more), dos::IoError);
  fs.SetWriteFault(nullptr);
  EXPECT_EQ(LoadBoards(fs, home.path().string()), first) << "the old file stands";
  EXPECT_EQ(wm::testing::ReadBytes(home / "wr.brd"), BoardsText(first));
}

TEST(FetchedPackets, TakeTheNextFreeNumberLetterCaseAside) {
  EXPECT_EQ(FetchedPacketName("VERT", {}), "VERT.QWK");
  EXPECT_EQ(FetchedPacketName("VERT", {"DOVE.QWK", "vert.rep"}), "VERT.QWK");
  EXPECT_EQ(FetchedPacketName("VERT", {"vert.qwk"}), "VERT.QW1");
  EXPECT_EQ(FetchedPacketName("VERT", {"VERT.QWK", "VERT.QW1", "Vert.Qw2"}), "VERT.QW3");
  EXPECT_EQ(FetchedPacketName("VERT", {"VERT.QWK", "VERT.QW2"}), "VERT.QW1");
  std::vector<std::string> all{"VERT.QWK"};
  for (char c = '1'; c <= '9'; ++c) all.push_back(std::string("VERT.QW") + c);
  EXPECT_EQ(FetchedPacketName("VERT", all), std::nullopt) << "ten packets wait unread";
}

}  // namespace
}  // namespace wm
