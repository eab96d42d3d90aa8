// Fetch and Send against real servers on this machine (loopback only): FTP and FTPS
// (pyftpdlib), SFTP (a private sshd) and HTTPS (a small Python server), each with what the
// test makes for it (certificates, host and user keys). After every fault the QWK directory
// holds no partial packet and REP still holds the reply packet.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "packets/board_transfer.h"
#include "support/child_process.h"
#include "support/local_servers.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace wm {
namespace {

namespace fs = std::filesystem;
using net::Result;
using wm::testing::BackgroundProgram;
using wm::testing::ReadBytes;
using wm::testing::RunProgram;
using wm::testing::ScratchDir;
using wm::testing::WriteBytes;

// Ends in a slash because a script name is appended to it directly, as in kServers +
// "https_server.py".
const std::string kServers = std::string(WRENMAIL_TEST_SOURCE_DIR) + "/support/servers/";
constexpr const char* kPython = "/usr/bin/python3";
// The password the test servers are started with. Fetch and Send use it by default, so a test of a
// refused login passes another one.
constexpr const char* kPassword = wm::testing::kServerPassword;

// Bytes that differ all along, so a piece out of place shows.
std::string PacketBytes(std::size_t size, unsigned seed) {
  // The size and seed settle every byte, so a test can call PacketBytes again with the same pair
  // instead of keeping a copy to compare with.
  std::string bytes(size, '\0');
  // The generator needs a state other than zero, because shifts and exclusive-ors of zero stay
  // zero and the packet would be all NUL bytes. The added 1 covers seed 0, and the seeds 1 to 18
  // used below do not wrap round to zero either.
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : bytes) {
    // One xorshift step on 32 bits. Each of the three lines can be undone, so a state that is not
    // zero cannot become zero. Only the low byte of the state goes into the packet.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

// Throws when the directory does not exist, so a missing QWK or REP folder ends the test with an
// error instead of passing as an empty one.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // A directory is read in no particular order, so the names are sorted before they are compared.
  // The order is by character code: "VERT.QW1" comes before "VERT.QWK" because '1' is less than
  // 'K', and expected lists must be written that way.
  std::sort(names.begin(), names.end());
  return names;
}

// The folders of a home (QWK, REP, BACKUPS) and the folder a server serves.
class Transfers : public ::testing::Test {
 protected:
  // The servers get the scratch directory's path, so dir_ has to be built before servers_.
  Transfers() : dir_("transfers"), servers_(dir_.path()) {
    for (const char* d : {"QWK", "REP", "BACKUPS", "served", "keys"})
      fs::create_directories(dir_ / d);
    // Limits for a transfer that hangs, so that it fails the test instead of blocking the run. A
    // test that waits for the stall on purpose sets a shorter one.
    options_.connectTimeout = std::chrono::seconds(10);
    options_.stallTimeout = std::chrono::seconds(10);
    // Accepted host keys are kept inside the scratch directory, so each test starts with no known
    // host.
    options_.knownHostsFile = (dir_ / "wr.hst").string();
  }
  fs::path Dir(const char* name) const { return dir_ / name; }
  // The id "VERT" gives the packet names the tests look for: VERT.QWK to fetch and VERT.REP to
  // send.
  static Board MakeBoard(const std::string& url, const std::string& user = "sysop") {
    return Board{"Vertrauen", "VERT", url, user};
  }
  // Passes options_ as it stands at the call. A test changes the CA file, the accepted host key or
  // the progress callback between two fetches, and the next one runs with the new values.
  FetchedPacket Fetch(const Board& board, const std::string& password = kPassword) {
    return FetchBoardPacket(board, password, Dir("QWK").string(), options_);
  }
  // Takes the reply from REP/VERT.REP, which the test must have written first. A send that
  // succeeds empties REP and leaves the packet in BACKUPS; a send that fails must leave both
  // folders as they were.
  net::Outcome Send(const Board& board, const std::string& password = kPassword) {
    return SendBoardReplyPacket(board, password, (Dir("REP") / "VERT.REP").string(),
                                Dir("BACKUPS").string(), options_);
  }

  // Starts a server listening on `port`; empty when it started, else why not.
  std::string Start(const std::vector<std::string>& argv, int port, const std::string& log) {
    return servers_.Start(argv, port, log);
  }
  // The server started last. A test that starts a second one has to call this again to get hold of
  // it.
  BackgroundProgram& Server() { return servers_.Last(); }

  std::string StartFtp(int port, const std::vector<std::string>& extra = {}) {
    return servers_.StartFtp(port, Dir("served"), extra);
  }

  // A certificate for 127.0.0.1 of the test's own making, trusted only through caFile.
  std::string MakeCertificate() {
    wm::testing::ProgramRun made = RunProgram(
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
         (dir_ / "keys/tls.key").string(), "-out", (dir_ / "keys/tls.crt").string()});
    return made.exitCode == 0 ? "" : "openssl cannot make a certificate: " + made.output;
  }

  // The QWK directory holds exactly these names: no partial packet, no temporary file.
  void ExpectQwk(const std::vector<std::string>& names) { EXPECT_EQ(Names(Dir("QWK")), names); }
  // Holds only while BACKUPS is empty. A test that has already sent a reply must delete the backup
  // before calling this.
  void ExpectReplyKept(const std::string& bytes) {
    EXPECT_EQ(ReadBytes(Dir("REP") / "VERT.REP"), bytes) << "the reply packet stays in REP";
    EXPECT_TRUE(Names(Dir("BACKUPS")).empty());
  }

  // Members are destroyed in reverse order, so servers_ goes before the directory its servers work
  // in. Keep dir_ declared first.
  ScratchDir dir_;
  net::Options options_;
  wm::testing::LocalServers servers_;
};

// ---- what the window shows and does around a transfer ----

TEST(TransferProgress, TheDialogsLineAndBar) {
  // A total of 0 means the size is unknown: the line then leaves out "of ..." and the percentage
  // is -1. A rate of 0 leaves out the speed. Percentages are cut, not rounded: 1,048,576 of
  // 3,001,387 is 34.9 and gives 34, and 999 of 1,000 gives 99. When more arrives than was
  // announced, the value stops at 100. Speeds count in 1024s, so 327,680 is 320 KB/s.
  struct Case {
    const char* name;
    std::uint64_t bytes, total;
    double rate;
    const char* line;
    int percent;
  } cases[] = {
      {"at-the-start", 0, 0, 0, "0 bytes", -1},
      {"size-unknown", 1'234'567, 0, 0, "1,234,567 bytes", -1},
      {"with-size-and-rate", 1'048'576, 3'001'387, 327'680,
       "1,048,576 of 3,001,387 bytes, 320 KB/s", 34},
      {"fast", 52'428'800, 104'857'600, 12.5 * 1024 * 1024,
       "52,428,800 of 104,857,600 bytes, 12.5 MB/s", 50},
      {"slow", 999, 1000, 512, "999 of 1,000 bytes, 512 bytes/s", 99},
      {"more-than-said", 2000, 1000, 0, "2,000 of 1,000 bytes", 100},
  };
  for (const Case& c : cases) {
    net::Progress p;
    p.bytes = c.bytes;
    p.total = c.total;
    p.bytesPerSecond = c.rate;
    EXPECT_EQ(ProgressText(p), c.line) << c.name;
    EXPECT_EQ(ProgressPercent(p), c.percent) << c.name;
  }
}

// A download copied in as `wrenmail FILE` does: beside the packets waiting, the source as it
// was, and each failure said with nothing left behind.
TEST(PacketCopies, TakeTheNextFreeNameAndLeaveNothingWhenTheyFail) {
  ScratchDir dir("copies");
  fs::create_directories(dir / "QWK");
  WriteBytes(dir / "Downloads/vision3.qwk", "the download");
  WriteBytes(dir / "QWK/VISION3.QWK", "waiting");
  // The waiting packet differs from the source only in case, yet its name counts as taken even
  // where the file system would allow both. The copy keeps the source's spelling of the stem and
  // gets the next extension, so vision3.qwk becomes vision3.QW1.
  CopiedPacket copied =
      CopyPacketInto((dir / "Downloads/vision3.qwk").string(), (dir / "QWK").string());
  EXPECT_EQ(copied.name, "vision3.QW1");
  EXPECT_EQ(ReadBytes(dir / "QWK/vision3.QW1"), "the download");
  EXPECT_EQ(ReadBytes(dir / "QWK/VISION3.QWK"), "waiting");
  EXPECT_EQ(ReadBytes(dir / "Downloads/vision3.qwk"), "the download");

  CopiedPacket missing =
      CopyPacketInto((dir / "Downloads/NONE.QWK").string(), (dir / "QWK").string());
  // An empty name is the sign of failure, and the message then carries the reason, here with the
  // system's own error text.
  EXPECT_EQ(missing.name, "");
  EXPECT_NE(missing.message.find("cannot be read: No such file or directory"), std::string::npos);
  CopiedPacket nowhere =
      CopyPacketInto((dir / "Downloads/vision3.qwk").string(), (dir / "NO-QWK").string());
  EXPECT_NE(nowhere.message.find("cannot be copied into"), std::string::npos);

  // Together with VISION3.QWK and the vision3.QW1 copied above, these eight take all ten names,
  // QWK and QW1 to QW9, so the next copy has nowhere to go.
  for (const char* name : {"VISION3.QW2", "VISION3.QW3", "VISION3.QW4", "VISION3.QW5",
                           "VISION3.QW6", "VISION3.QW7", "VISION3.QW8", "VISION3.QW9"})
    WriteBytes(dir / "QWK" / name, "waiting");
  CopiedPacket full =
      CopyPacketInto((dir / "Downloads/vision3.qwk").string(), (dir / "QWK").string());
  EXPECT_EQ(full.name, "");
  EXPECT_NE(full.message.find("Ten packets of that name wait"), std::string::npos);
  // Ten is the number of packets put there on purpose. An eleventh entry would be something a
  // failed copy left behind.
  EXPECT_EQ(Names(dir / "QWK").size(), 10u) << "no temporary file is left";
}

// ---- FTP ----

TEST_F(Transfers, FtpFetchesThePacketBesideOneWaitingAndSendsTheReply) {
  const int port = wm::testing::FreePort();
  // A server that cannot start on this machine, for want of a program for example, skips the test
  // instead of failing it. GTEST_SKIP returns from the test body, so nothing after it runs.
  if (std::string why = StartFtp(port); !why.empty()) GTEST_SKIP() << why;
  const Board board = MakeBoard("ftp://127.0.0.1:" + std::to_string(port) + "/");
  const std::string packet = PacketBytes(1'500'000, 1);
  WriteBytes(Dir("served") / "VERT.QWK", packet);
  std::vector<net::Progress> seen;
  // The callback holds a reference to the local vector, so it may be called only while this test
  // body runs, which is when the transfers below happen.
  options_.progress = [&](const net::Progress& p) { seen.push_back(p); };

  FetchedPacket first = Fetch(board);
  ASSERT_EQ(first.outcome.result, Result::Done) << first.outcome.message;
  EXPECT_EQ(first.name, "VERT.QWK");
  EXPECT_EQ(first.outcome.bytes, packet.size());
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QWK"), packet);
  ASSERT_FALSE(seen.empty()) << "progress is reported";
  // The last report may come before the last bytes do, so it is compared as at most the packet's
  // size and not as equal to it.
  EXPECT_LE(seen.back().bytes, packet.size());

  // Another size and another seed, so that the two packets cannot be mistaken for each other in
  // the checks that follow.
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(70'000, 2));
  FetchedPacket second = Fetch(board);
  ASSERT_EQ(second.outcome.result, Result::Done) << second.outcome.message;
  EXPECT_EQ(second.name, "VERT.QW1") << "the packet still waiting is not replaced";
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QWK"), packet);
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QW1"), PacketBytes(70'000, 2));
  ExpectQwk({"VERT.QW1", "VERT.QWK"});

  const std::string reply = PacketBytes(300'000, 3);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  // A backup of the same name is already there. The send has to replace it, which the last check
  // of this test shows by comparing the bytes.
  WriteBytes(Dir("BACKUPS") / "VERT.REP", "an older reply packet");
  net::Outcome sent = Send(board);
  ASSERT_EQ(sent.result, Result::Done) << sent.message;
  EXPECT_EQ(sent.message, "");
  EXPECT_EQ(ReadBytes(Dir("served") / "VERT.REP"), reply);
  EXPECT_TRUE(Names(Dir("REP")).empty());
  EXPECT_EQ(ReadBytes(Dir("BACKUPS") / "VERT.REP"), reply);
}

TEST_F(Transfers, FtpWithoutAPacketIsNoNewMailAndAWrongPasswordIsSaid) {
  const int port = wm::testing::FreePort();
  if (std::string why = StartFtp(port); !why.empty()) GTEST_SKIP() << why;
  // This address has no slash at its end, unlike those of the other FTP tests, and must work all
  // the same.
  const Board board = MakeBoard("ftp://127.0.0.1:" + std::to_string(port));
  FetchedPacket none = Fetch(board);
  // A board without a packet file has its own result, apart from the failures, since this is the
  // ordinary state when nothing new has come in.
  EXPECT_EQ(none.outcome.result, Result::NoNewMail) << none.outcome.message;
  EXPECT_NE(none.outcome.message.find("No new mail"), std::string::npos);
  ExpectQwk({});

  // With a packet waiting on the server, the refused login cannot pass for a missing file.
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(10'000, 4));
  FetchedPacket refused = Fetch(board, "not the password");
  EXPECT_EQ(refused.outcome.result, Result::WrongPassword) << refused.outcome.message;
  EXPECT_NE(refused.outcome.message.find("refused the user name or password"), std::string::npos);
  EXPECT_EQ(refused.outcome.message.find("not the password"), std::string::npos)
      << "a password is never shown";
  ExpectQwk({});

  const std::string reply = PacketBytes(5'000, 5);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  EXPECT_EQ(Send(board, "not the password").result, Result::WrongPassword);
  ExpectReplyKept(reply);
  // The refused send must not have created even an empty file on the server.
  EXPECT_FALSE(fs::exists(Dir("served") / "VERT.REP"));
}

TEST_F(Transfers, FtpServerKilledMidFetchOrMidSendLosesNothing) {
  const int port = wm::testing::FreePort();
  // The server is slowed down because a transfer over loopback could otherwise be finished before
  // the callback gets to kill it.
  if (std::string why = StartFtp(port, {"--rate", "400000"}); !why.empty()) GTEST_SKIP() << why;
  const Board board = MakeBoard("ftp://127.0.0.1:" + std::to_string(port) + "/");
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(3'000'000, 6));
  BackgroundProgram& server = Server();
  options_.progress = [&](const net::Progress& p) {
    // The condition stays true for any later report, so Kill may be called more than once on the
    // same server.
    if (p.bytes > 200'000) server.Kill();
  };
  FetchedPacket cut = Fetch(board);
  // Which failure is reported depends on where the connection breaks, so the test asks only that
  // it is not Done and that there is a message.
  EXPECT_NE(cut.outcome.result, Result::Done);
  EXPECT_FALSE(cut.outcome.message.empty());
  ExpectQwk({});

  // A new server on another port for the send, killed in the middle of it.
  const int port2 = wm::testing::FreePort();
  if (std::string why = StartFtp(port2, {"--rate", "400000"}); !why.empty()) GTEST_SKIP() << why;
  BackgroundProgram& server2 = Server();
  // Replaces the callback that refers to the first server. While sending, the progress counts the
  // bytes sent, so the same threshold cuts the upload in its middle.
  options_.progress = [&](const net::Progress& p) {
    if (p.bytes > 200'000) server2.Kill();
  };
  const std::string reply = PacketBytes(3'000'000, 7);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  net::Outcome sent = Send(MakeBoard("ftp://127.0.0.1:" + std::to_string(port2) + "/"));
  EXPECT_NE(sent.result, Result::Done) << sent.message;
  ExpectReplyKept(reply);
}

TEST_F(Transfers, FtpCancelledLeavesNothingBehind) {
  const int port = wm::testing::FreePort();
  if (std::string why = StartFtp(port, {"--rate", "400000"}); !why.empty()) GTEST_SKIP() << why;
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(2'000'000, 8));
  // The options hold only a pointer to this flag, so it must live until Fetch has returned.
  std::atomic<bool> cancel{false};
  options_.cancel = &cancel;
  options_.progress = [&](const net::Progress& p) {
    // Cancelling waits for the first 100,000 bytes, so there is already a part of the packet that
    // has to be cleaned up.
    if (p.bytes > 100'000) cancel = true;
  };
  FetchedPacket fetched = Fetch(MakeBoard("ftp://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(fetched.outcome.result, Result::Cancelled) << fetched.outcome.message;
  ExpectQwk({});
}

TEST_F(Transfers, NothingAnsweringAndASilentServerAreSaid) {
  // The port is picked but no server is started on it, so the connection is refused at once and no
  // timeout is involved.
  const int closed = wm::testing::FreePort();
  FetchedPacket none = Fetch(MakeBoard("ftp://127.0.0.1:" + std::to_string(closed) + "/"));
  EXPECT_EQ(none.outcome.result, Result::NoConnection) << none.outcome.message;
  EXPECT_NE(none.outcome.message.find("Nothing answers at 127.0.0.1"), std::string::npos);

  // A server that takes the connection and never says a word.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zero initialisation leaves sin_port at 0, which makes bind choose a free port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections for a listening socket by itself. The test does not call
  // accept, so the client gets its connection and then waits for a greeting that does not come.
  ASSERT_EQ(listen(fd, 4), 0);
  // Reads back the port that bind chose. Without this the address would still say 0.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // Shortens the wait from the fixture's 10 seconds. The connection itself succeeds, so this is
  // the limit that ends the fetch.
  options_.stallTimeout = std::chrono::seconds(2);
  FetchedPacket silent =
      Fetch(MakeBoard("ftp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"));
  close(fd);
  EXPECT_EQ(silent.outcome.result, Result::Timeout) << silent.outcome.message;
  EXPECT_NE(silent.outcome.message.find("stopped answering"), std::string::npos);
  ExpectQwk({});
}

TEST_F(Transfers, AFullDiskKeepsNoHalfPacket) {
  const int port = wm::testing::FreePort();
  if (std::string why = StartFtp(port); !why.empty()) GTEST_SKIP() << why;
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(3'000'000, 9));
  const Board board = MakeBoard("ftp://127.0.0.1:" + std::to_string(port) + "/");
  std::string why;
  // QWK is put on a disk of 1 MB, which a packet of 3,000,000 bytes cannot fit. The function run
  // there hands back one string, so the result number, the names found in QWK and the message are
  // joined with '|' and taken apart below.
  std::optional<std::string> said = wm::testing::InChild(
      wm::testing::SmallDisk(Dir("QWK"), "size=1m"),
      [&] {
        FetchedPacket fetched = Fetch(board);
        std::string names;
        // The names are read inside the function because the small disk is what QWK shows there.
        for (const std::string& n : Names(Dir("QWK"))) names += n + " ";
        return std::to_string(static_cast<int>(fetched.outcome.result)) + "|" + names + "|" +
               fetched.outcome.message;
      },
      why);
  if (!said) GTEST_SKIP() << why;
  EXPECT_EQ(said->substr(0, said->find('|')), std::to_string(static_cast<int>(Result::DiskFull)))
      << *said;
  // The two bars side by side mean that the list of names between them is empty. A file left over
  // would show as "|VERT.QWK |" and the search would fail.
  EXPECT_NE(said->find("||The disk is full"), std::string::npos) << "QWK is empty: " << *said;
}

// ---- FTPS ----

TEST_F(Transfers, FtpsChecksTheServersCertificate) {
  if (std::string why = MakeCertificate(); !why.empty()) GTEST_SKIP() << why;
  const int port = wm::testing::FreePort();
  if (std::string why = StartFtp(port, {"--cert", (Dir("keys") / "tls.crt").string(), "--key",
                                        (Dir("keys") / "tls.key").string()});
      !why.empty())
    GTEST_SKIP() << why;
  const Board board = MakeBoard("ftps://127.0.0.1:" + std::to_string(port) + "/");
  const std::string packet = PacketBytes(800'000, 10);
  WriteBytes(Dir("served") / "VERT.QWK", packet);

  // No CA file is set yet, so the self-signed certificate has to be refused. This must come before
  // caFile is given, and nothing may be stored.
  FetchedPacket untrusted = Fetch(board);
  EXPECT_EQ(untrusted.outcome.result, Result::CertificateRefused) << untrusted.outcome.message;
  ExpectQwk({});

  options_.caFile = (Dir("keys") / "tls.crt").string();
  FetchedPacket fetched = Fetch(board);
  ASSERT_EQ(fetched.outcome.result, Result::Done) << fetched.outcome.message;
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QWK"), packet);
  // The login is checked after the certificate, so a wrong password can be told from an untrusted
  // server. The packet fetched above is still in QWK, so only the result is compared.
  EXPECT_EQ(Fetch(board, "wrong").outcome.result, Result::WrongPassword);

  const std::string reply = PacketBytes(100'000, 11);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  net::Outcome sent = Send(board);
  ASSERT_EQ(sent.result, Result::Done) << sent.message;
  EXPECT_EQ(ReadBytes(Dir("served") / "VERT.REP"), reply);
  EXPECT_EQ(ReadBytes(Dir("BACKUPS") / "VERT.REP"), reply);
}

// ---- SFTP ----

class SftpTransfers : public Transfers {
 protected:
  // Host keys A and B, the user's key and one the server does not know.
  std::string MakeKeys() { return servers_.MakeSshKeys(); }
  std::string Fingerprint(const char* hostKey) { return servers_.Fingerprint(hostKey); }
  // A private sshd with only SFTP and public-key logins, on `port`, showing `hostKey`.
  std::string StartSshd(int port, const char* hostKey) { return servers_.StartSshd(port, hostKey); }
  // The SFTP path is the full path of the served folder, since sshd shows the machine's own file
  // tree and not a root of its own. The user is TestUser() instead of "sysop" because sshd logs in
  // real accounts.
  Board SftpBoard(int port) const {
    return MakeBoard("sftp://127.0.0.1:" + std::to_string(port) + Dir("served").string() + "/",
                     wm::testing::TestUser());
  }
};

TEST_F(SftpTransfers, TheFirstHostKeyIsShownAcceptedAndKeptThenAChangedOneRefused) {
  if (std::string why = MakeKeys(); !why.empty()) GTEST_SKIP() << why;
  const int port = wm::testing::FreePort();
  if (std::string why = StartSshd(port, "host_a"); !why.empty()) GTEST_SKIP() << why;
  options_.sshKeyFile = (Dir("keys") / "user").string();
  const Board board = SftpBoard(port);
  const std::string packet = PacketBytes(1'200'000, 12);
  WriteBytes(Dir("served") / "VERT.QWK", packet);

  // No host key is known or accepted yet, so the fetch stops before the packet and returns the
  // fingerprint, which a user would be asked about.
  FetchedPacket first = Fetch(board);
  ASSERT_EQ(first.outcome.result, Result::HostKeyUnknown) << first.outcome.message;
  EXPECT_EQ(first.outcome.fingerprint, Fingerprint("host_a"));
  EXPECT_NE(first.outcome.message.find(Fingerprint("host_a")), std::string::npos);
  ExpectQwk({});

  // Hands the fingerprint back as the user's consent. The second fetch succeeds because it matches
  // the key the server shows.
  options_.acceptedHostKey = first.outcome.fingerprint;
  FetchedPacket accepted = Fetch(board);
  ASSERT_EQ(accepted.outcome.result, Result::Done) << accepted.outcome.message;
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QWK"), packet);
  EXPECT_NE(ReadBytes(Dir("wr.hst")).find("ssh-ed25519"), std::string::npos) << "the key is kept";

  // The next start knows the key without asking.
  options_.acceptedHostKey.clear();
  // The accepted fingerprint has just been cleared, so the send below can succeed only through the
  // key kept in wr.hst.
  const std::string reply = PacketBytes(50'000, 13);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  net::Outcome sent = Send(board);
  ASSERT_EQ(sent.result, Result::Done) << sent.message;
  EXPECT_EQ(ReadBytes(Dir("served") / "VERT.REP"), reply);
  EXPECT_EQ(ReadBytes(Dir("BACKUPS") / "VERT.REP"), reply);

  // The same server now shows another key.
  Server().Stop();
  // The port has to be the same as before. On another port the server would count as a new host,
  // and its key as unknown instead of changed.
  if (std::string why = StartSshd(port, "host_b"); !why.empty()) GTEST_SKIP() << why;
  // The packet from the accepted fetch is removed so that an empty QWK afterwards proves the
  // refused fetch stored nothing.
  fs::remove(Dir("QWK") / "VERT.QWK");
  FetchedPacket changed = Fetch(board);
  EXPECT_EQ(changed.outcome.result, Result::HostKeyChanged) << changed.outcome.message;
  EXPECT_EQ(changed.outcome.fingerprint, Fingerprint("host_b"));
  ExpectQwk({});
  // The earlier send emptied REP and left a backup. The reply is written anew and the backup
  // deleted, because ExpectReplyKept wants the one present and the other gone.
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  fs::remove(Dir("BACKUPS") / "VERT.REP");
  options_.acceptedHostKey = Fingerprint("host_b");  // accepting is for a first key only
  EXPECT_EQ(Send(board).result, Result::HostKeyChanged);
  ExpectReplyKept(reply);
}

TEST_F(SftpTransfers, ALoginTheServerRefusesIsSaid) {
  if (std::string why = MakeKeys(); !why.empty()) GTEST_SKIP() << why;
  const int port = wm::testing::FreePort();
  if (std::string why = StartSshd(port, "host_a"); !why.empty()) GTEST_SKIP() << why;
  // The host key is accepted beforehand so that the connection gets as far as the login, which is
  // what this test is about.
  options_.acceptedHostKey = Fingerprint("host_a");
  // This key is not known to the server, and the server takes no passwords, so neither way of
  // logging in can succeed.
  options_.sshKeyFile = (Dir("keys") / "stranger").string();
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(1000, 14));
  FetchedPacket refused = Fetch(SftpBoard(port), "wrong");
  EXPECT_EQ(refused.outcome.result, Result::WrongPassword) << refused.outcome.message;
  ExpectQwk({});
  const std::string reply = PacketBytes(1000, 15);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  EXPECT_EQ(Send(SftpBoard(port), "wrong").result, Result::WrongPassword);
  ExpectReplyKept(reply);
}

// ---- HTTPS ----

TEST_F(Transfers, HttpsFetchesAndSendsBehindItsLoginAndLosesNothingWhenCut) {
  if (std::string why = MakeCertificate(); !why.empty()) GTEST_SKIP() << why;
  const int port = wm::testing::FreePort();
  // The same user and password as MakeBoard and Fetch use by default. The rate slows the server so
  // that the last fetch of this test can be cut in its middle.
  const std::vector<std::string> server{kPython,      kServers + "https_server.py",
                                        "--port",     std::to_string(port),
                                        "--root",     Dir("served").string(),
                                        "--user",     "sysop",
                                        "--password", kPassword,
                                        "--cert",     (Dir("keys") / "tls.crt").string(),
                                        "--key",      (Dir("keys") / "tls.key").string(),
                                        "--rate",     "1000000"};
  if (std::string why = Start(server, port, "https.log"); !why.empty()) GTEST_SKIP() << why;
  // Set before the first fetch, as the server's certificate signs itself and would be refused
  // without it.
  options_.caFile = (Dir("keys") / "tls.crt").string();
  const Board board = MakeBoard("https://127.0.0.1:" + std::to_string(port) + "/bbs/");

  EXPECT_EQ(Fetch(board).outcome.result, Result::NoNewMail);
  const std::string packet = PacketBytes(600'000, 16);
  WriteBytes(Dir("served") / "VERT.QWK", packet);
  EXPECT_EQ(Fetch(board, "wrong").outcome.result, Result::WrongPassword);
  ExpectQwk({});
  FetchedPacket fetched = Fetch(board);
  ASSERT_EQ(fetched.outcome.result, Result::Done) << fetched.outcome.message;
  EXPECT_EQ(ReadBytes(Dir("QWK") / "VERT.QWK"), packet);

  const std::string reply = PacketBytes(200'000, 17);
  WriteBytes(Dir("REP") / "VERT.REP", reply);
  // Comes before the successful send, while BACKUPS is still empty, as ExpectReplyKept requires.
  EXPECT_EQ(Send(board, "wrong").result, Result::WrongPassword);
  ExpectReplyKept(reply);
  net::Outcome sent = Send(board);
  ASSERT_EQ(sent.result, Result::Done) << sent.message;
  EXPECT_EQ(ReadBytes(Dir("served") / "VERT.REP"), reply);

  // Clears the packet fetched earlier, so that anything found in QWK after the cut fetch comes
  // from that fetch.
  fs::remove(Dir("QWK") / "VERT.QWK");
  // Far larger than the 200,000 bytes at which the server is killed, so most of the packet is
  // still missing at that moment.
  WriteBytes(Dir("served") / "VERT.QWK", PacketBytes(3'000'000, 18));
  BackgroundProgram& running = Server();
  options_.progress = [&](const net::Progress& p) {
    if (p.bytes > 200'000) running.Kill();
  };
  FetchedPacket cut = Fetch(board);
  EXPECT_NE(cut.outcome.result, Result::Done);
  ExpectQwk({});
}

}  // namespace
}  // namespace wm
