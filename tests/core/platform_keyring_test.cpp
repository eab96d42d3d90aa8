// The desktop's keyring for real: GNOME Keyring's Secret Service in a D-Bus session of the
// test's own, with a login keyring it unlocks; and the answers where no keyring runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/keyring/secret_service_keyring.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace wm::keyring {
namespace {

namespace fs = std::filesystem;
using wm::testing::BackgroundProgram;
using wm::testing::ReadBytes;
using wm::testing::ScratchDir;

// dbus-run-session with gnome-keyring-daemon in it, the login keyring made and unlocked; the
// bus's address is written down once the Secret Service answers on it.
class KeyringSession {
 public:
  KeyringSession() : dir_("keyring") {
    for (const char* d : {"home", "runtime"}) fs::create_directories(dir_ / d);
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    const std::string script =
        "printf unlock | gnome-keyring-daemon --foreground --unlock --components=secrets &\n"
        "for i in $(seq 200); do\n"
        "  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
        "\\\n"
        "    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null \\\n"
        "    | grep -q true && break\n"
        "  sleep 0.05\n"
        "done\n"
        "echo \"$DBUS_SESSION_BUS_ADDRESS\" > address.part && mv address.part address\n"
        "wait\n";
    const std::string home = (dir_ / "home").string();
    session_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"sh", "-c",
                                 "cd '" + dir_.path().string() + "' && " +
                                     "exec dbus-run-session -- sh -c '" + EscapeQuotes(script) +
                                     "'"},
        dir_ / "log",
        std::vector<std::string>{"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                                 "XDG_CONFIG_HOME=" + home + "/.config",
                                 "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(), "DISPLAY="});
    for (int i = 0; i < 300 && session_->Running() && !fs::exists(dir_ / "address"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string address = ReadBytes(dir_ / "address");
    if (!address.empty() && address.back() == '\n') address.pop_back();
    if (address.empty()) {
      why_ =
          "no Secret Service could start in a D-Bus session of its own (dbus-run-session, "
          "gnome-keyring-daemon): " +
          ReadBytes(dir_ / "log");
      return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  const std::string& Why() const { return why_; }
  const ScratchDir& Dir() const { return dir_; }

 private:
  static std::string EscapeQuotes(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
  ScratchDir dir_;
  std::unique_ptr<BackgroundProgram> session_;
  std::string why_;
};

class DesktopKeyring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new KeyringSession(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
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
  ASSERT_EQ(keyring->Store("Wrenmail: Vertrauen", kUrl, "guest", "guest's own").status, Status::Ok);
  ASSERT_EQ(keyring->Store("Wrenmail: Vertrauen", kUrl, "sysop", "second secret").status,
            Status::Ok);

  Answer found = keyring->Lookup(kUrl, "sysop");
  EXPECT_EQ(found.status, Status::Ok) << found.message;
  EXPECT_EQ(found.password, "second secret") << "the new password replaces the old";
  EXPECT_EQ(keyring->Lookup(kUrl, "guest").password, "guest's own");
  EXPECT_EQ(keyring->Lookup("sftp://vert.example.org/", "sysop").status, Status::NotFound)
      << "another URL is another board";

  EXPECT_EQ(keyring->Forget(kUrl, "sysop").status, Status::Ok);
  EXPECT_EQ(keyring->Lookup(kUrl, "sysop").status, Status::NotFound);
  EXPECT_EQ(keyring->Lookup(kUrl, "guest").password, "guest's own");
  EXPECT_EQ(keyring->Forget(kUrl, "guest").status, Status::Ok);
}

TEST_F(DesktopKeyring, TheNextStartFindsThePasswordAndNoFileHoldsIt) {
  const std::string password = "Zq7-unlikely-in-any-file-4711";
  ASSERT_EQ(MakeSecretServiceKeyring()->Store("Wrenmail: Dove", kUrl, "me", password).status,
            Status::Ok);
  EXPECT_EQ(MakeSecretServiceKeyring()->Lookup(kUrl, "me").password, password);
  // The keyring keeps its items encrypted in its own files.
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(session_->Dir().path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadBytes(entry.path()).find(password), std::string::npos) << entry.path();
    }
  }
  EXPECT_EQ(MakeSecretServiceKeyring()->Forget(kUrl, "me").status, Status::Ok);
}

// Each case runs in a fresh process of its own, so the session bus it sees is the one
// `bus` starts there (and stops before the process ends).
void ExpectUnavailable(const std::function<std::string(std::unique_ptr<BackgroundProgram>&)>& bus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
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
  ExpectUnavailable([&](std::unique_ptr<BackgroundProgram>&) {
    return "unix:path=" + (dir / "no-such-socket").string();
  });
}

TEST(NoKeyring, ABusWithoutASecretServiceSaysSoToo) {
  ScratchDir dir("bare-bus");
  const std::string socket = (dir / "bus").string();
  wm::testing::WriteBytes(dir / "bus.conf",
                          "<busconfig><type>session</type><listen>unix:path=" + socket +
                              "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                              "<allow own=\"*\"/></policy>"
                              "</busconfig>\n");
  ExpectUnavailable([&](std::unique_ptr<BackgroundProgram>& daemon) {
    daemon = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"dbus-daemon", "--nofork",
                                 "--config-file=" + (dir / "bus.conf").string()},
        dir / "log");
    for (int i = 0; i < 200 && daemon->Running() && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return "unix:path=" + socket;
  });
}

}  // namespace
}  // namespace wm::keyring
