// The desktop's keyring for real: GNOME Keyring's Secret Service in a D-Bus session of the
// test's own, with a login keyring it unlocks; and the answers where no keyring runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/keyring/secret_service_keyring.h"
#include "support/local_servers.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace wm::keyring {
namespace {

namespace fs = std::filesystem;
using wm::testing::BackgroundProgram;
using wm::testing::KeyringSession;
using wm::testing::ReadBytes;
using wm::testing::ScratchDir;

// One keyring session serves the whole suite: the suite setup takes its address, and each test's
// setup skips the test, with Why() as the reason, when that text is not empty. What one test
// stores is still there for the next, so each test forgets the accounts it stored before it ends,
// and the first can expect to find nothing under its own.
class DesktopKeyring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = &KeyringSession::Shared(); }
  void SetUp() override {
    if (!session_->Why().empty()) GTEST_SKIP() << session_->Why();
  }
  static inline KeyringSession* session_ = nullptr;
};

constexpr const char* kUrl = "ftp://vert.example.org/";

TEST_F(DesktopKeyring, KeepsReplacesAndForgetsABoardsPassword) {
  std::unique_ptr<Keyring> keyring = MakeSecretServiceKeyring();
  EXPECT_EQ(keyring->Lookup(kUrl, "sysop").status, Status::NotFound);
  EXPECT_EQ(keyring->Forget(kUrl, "sysop").status, Status::NotFound);

  Answer kept = keyring->Store("Wrenmail: Vertrauen", kUrl, "sysop", "first secret");
  ASSERT_EQ(kept.status, Status::Ok) << kept.message;
  // The guest shares the URL with sysop, so a Store or Forget that matched by URL alone would show
  // up in the guest lookups below.
  ASSERT_EQ(keyring->Store("Wrenmail: Vertrauen", kUrl, "guest", "guest's own").status, Status::Ok);
  ASSERT_EQ(keyring->Store("Wrenmail: Vertrauen", kUrl, "sysop", "second secret").status,
            Status::Ok);

  Answer found = keyring->Lookup(kUrl, "sysop");
  EXPECT_EQ(found.status, Status::Ok) << found.message;
  EXPECT_EQ(found.password, "second secret") << "the new password replaces the old";
  EXPECT_EQ(keyring->Lookup(kUrl, "guest").password, "guest's own");
  // Only the scheme differs from kUrl, so a match on host and user alone would fail here.
  EXPECT_EQ(keyring->Lookup("sftp://vert.example.org/", "sysop").status, Status::NotFound)
      << "another URL is another board";

  EXPECT_EQ(keyring->Forget(kUrl, "sysop").status, Status::Ok);
  EXPECT_EQ(keyring->Lookup(kUrl, "sysop").status, Status::NotFound);
  EXPECT_EQ(keyring->Lookup(kUrl, "guest").password, "guest's own");
  EXPECT_EQ(keyring->Forget(kUrl, "guest").status, Status::Ok);
}

TEST_F(DesktopKeyring, TheNextStartFindsThePasswordAndNoFileHoldsIt) {
  const std::string password = "Zq7-unlikely-in-any-file-4711";
  // Each call makes its own keyring object, gone at the end of the statement. The lookup therefore
  // cannot be answered from memory held by the object that stored the password, just as after a
  // restart.
  ASSERT_EQ(MakeSecretServiceKeyring()->Store("Wrenmail: Dove", kUrl, "me", password).status,
            Status::Ok);
  EXPECT_EQ(MakeSecretServiceKeyring()->Lookup(kUrl, "me").password, password);
  // The keyring keeps its items encrypted in its own files.
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(session_->Dir().path())) {
    // Directories and sockets also turn up in the walk; only regular files have contents to
    // search.
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadBytes(entry.path()).find(password), std::string::npos) << entry.path();
    }
  }
  EXPECT_EQ(MakeSecretServiceKeyring()->Forget(kUrl, "me").status, Status::Ok);
}

// Each case runs in a fresh process of its own, so the session bus it sees is the one
// `bus` starts there (and stops before the process ends).
void ExpectUnavailable(const std::function<std::string(std::unique_ptr<BackgroundProgram>&)>& bus) {
  // In this style the child runs the test binary again up to the death test, so the caller's
  // ScratchDir is built anew there before `bus` uses it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if both calls answer Unavailable and the lookup message holds the
  // expected phrase; that message goes to stderr, where the parent matches "cannot be reached".
  // The resets are explicit because std::exit does not destroy locals, and the keyring goes first
  // so that its bus outlives it.
  EXPECT_EXIT(
      {
        std::unique_ptr<BackgroundProgram> daemon;
        const std::string address = bus(daemon);
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        std::unique_ptr<Keyring> keyring = MakeSecretServiceKeyring();
        Answer lookup = keyring->Lookup(kUrl, "sysop");
        Answer store = keyring->Store("Wrenmail: Vertrauen", kUrl, "sysop", "secret");
        keyring.reset();
        daemon.reset();
        bool said = lookup.status == Status::Unavailable && store.status == Status::Unavailable &&
                    lookup.message.find("asks for it at each connection") != std::string::npos;
        std::fprintf(stderr, "%s\n", lookup.message.c_str());
        std::exit(said ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "cannot be reached");
}

TEST(NoKeyring, NoSessionBusSaysSoAndTheCallerAsks) {
  ScratchDir dir("no-bus");
  // Nothing creates this socket, and the daemon pointer stays null, which its reset() in the child
  // accepts.
  ExpectUnavailable([&](std::unique_ptr<BackgroundProgram>&) {
    return "unix:path=" + (dir / "no-such-socket").string();
  });
}

TEST(NoKeyring, ABusWithoutASecretServiceSaysSoToo) {
  ScratchDir dir("bare-bus");
  const std::string socket = (dir / "bus").string();
  // Any name may be owned on this bus, but no service directory is listed, so the bus has nothing
  // to start when the Secret Service is asked for.
  wm::testing::WriteBytes(dir / "bus.conf",
                          "<busconfig><type>session</type><listen>unix:path=" + socket +
                              "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                              "<allow own=\"*\"/></policy>"
                              "</busconfig>\n");
  ExpectUnavailable([&](std::unique_ptr<BackgroundProgram>& daemon) {
    // With --nofork the daemon stays the process that was started, so Running() and the later stop
    // apply to the bus itself.
    daemon = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"dbus-daemon", "--nofork",
                                 "--config-file=" + (dir / "bus.conf").string()},
        dir / "log");
    // Waits for the socket at most 200 times 25 ms, 5 seconds in all, and gives up early if the
    // daemon has ended.
    for (int i = 0; i < 200 && daemon->Running() && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return "unix:path=" + socket;
  });
}

}  // namespace
}  // namespace wm::keyring
