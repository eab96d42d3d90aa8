#pragma once
// Real servers on this machine for the tests of Fetch and Send, on loopback only: an FTP
// server (pyftpdlib), a private sshd with SFTP, and the desktop's keyring (GNOME Keyring's
// Secret Service in a D-Bus session of the test's own). Each is ended by the test that
// started it; one that cannot start says why, so the test is skipped saying so.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/scratch_dir.h"

namespace wm::testing {

// The password the servers take, and the user the FTP server knows.
inline constexpr const char* kServerPassword = "board secret";
inline constexpr const char* kFtpUser = "sysop";

// The user the tests run as: the one a private sshd logs in.
std::string TestUser();

class LocalServers {
 public:
  // Logs, keys and configurations go into `dir`.
  explicit LocalServers(std::filesystem::path dir);
  ~LocalServers();
  LocalServers(const LocalServers&) = delete;
  LocalServers& operator=(const LocalServers&) = delete;

  // Starts a server listening on `port`; empty when it listens, else why not.
  std::string Start(const std::vector<std::string>& argv, int port, const std::string& log);
  // The server started last.
  BackgroundProgram& Last() { return *servers_.back(); }

  // FTP serving `root` to kFtpUser with kServerPassword (and taking uploads there).
  std::string StartFtp(int port, const std::filesystem::path& root,
                       const std::vector<std::string>& extra = {});

  // Host keys host_a and host_b, the user's key "user" (authorised) and "stranger", in
  // Keys().
  std::string MakeSshKeys() const;
  std::filesystem::path Keys() const { return dir_ / "keys"; }
  // "SHA256:..." of a host key, as ssh shows it.
  std::string Fingerprint(const char* hostKey) const;
  // A private sshd with only SFTP on `port`, showing `hostKey`. It takes the user's key; with
  // passwords, it takes the test user's password instead, which is kServerPassword there:
  // the server runs in a mount namespace of its own with an /etc/shadow that says so.
  std::string StartSshd(int port, const char* hostKey, bool passwords = false);

 private:
  std::filesystem::path dir_;
  std::vector<std::unique_ptr<BackgroundProgram>> servers_;
};

// dbus-run-session with gnome-keyring-daemon in it, the login keyring made and unlocked;
// the process's DBUS_SESSION_BUS_ADDRESS names that bus once the Secret Service answers.
// One for the whole test program (the keyring library keeps its first bus): Shared().
class KeyringSession {
 public:
  KeyringSession();
  static KeyringSession& Shared();
  const std::string& Why() const { return why_; }  // empty when the keyring runs
  const ScratchDir& Dir() const { return dir_; }

 private:
  ScratchDir dir_;
  std::unique_ptr<BackgroundProgram> session_;
  std::string why_;
};

}  // namespace wm::testing
