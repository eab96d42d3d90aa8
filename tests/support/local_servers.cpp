#include "support/local_servers.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace wm::testing {

namespace {

namespace fs = std::filesystem;

const std::string kServers = std::string(WRENMAIL_TEST_SOURCE_DIR) + "/support/servers/";
constexpr const char* kPython = "/usr/bin/python3";

std::string EscapeQuotes(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// /etc/shadow with the user's password hash replaced by one of kServerPassword.
std::string ShadowWithTestPassword(const fs::path& shadow, std::string& why) {
  ProgramRun hashed = RunProgram({"openssl", "passwd", "-6", kServerPassword});
  if (hashed.exitCode != 0) {
    why = "openssl cannot hash a password: " + hashed.output;
    return "";
  }
  std::string hash = hashed.output.substr(0, hashed.output.find('\n'));
  std::ifstream in("/etc/shadow");
  if (!in) {
    why = "/etc/shadow cannot be read (the tests are not run as root)";
    return "";
  }
  const std::string user = TestUser();
  std::string text, line;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.starts_with(user + ":")) {
      std::size_t second = line.find(':', user.size() + 1);
      std::string replaced = user;
      replaced += ":";
      replaced += hash;
      if (second != std::string::npos) replaced += line.substr(second);
      line = std::move(replaced);
      found = true;
    }
    text += line + "\n";
  }
  if (!found) {
    why = "the user " + user + " is not in /etc/shadow";
    return "";
  }
  WriteBytes(shadow, text);
  return shadow.string();
}

}  // namespace

std::string TestUser() {
  const passwd* pw = getpwuid(geteuid());
  return pw ? pw->pw_name : "root";
}

LocalServers::LocalServers(fs::path dir) : dir_(std::move(dir)) {
  fs::create_directories(Keys());
}

LocalServers::~LocalServers() {
  for (auto& s : servers_) s->Stop();
}

std::string LocalServers::Start(const std::vector<std::string>& argv, int port,
                                const std::string& log) {
  servers_.push_back(std::make_unique<BackgroundProgram>(argv, dir_ / log));
  if (!servers_.back()->Started() || !WaitForPort(port))
    return argv[0] + " did not start: " + ReadBytes(dir_ / log);
  return "";
}

std::string LocalServers::StartFtp(int port, const fs::path& root,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> argv{kPython,      kServers + "ftp_server.py",
                                "--port",     std::to_string(port),
                                "--root",     root.string(),
                                "--user",     kFtpUser,
                                "--password", kServerPassword};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return Start(argv, port, "ftp.log");
}

std::string LocalServers::MakeSshKeys() const {
  for (const char* name : {"host_a", "host_b", "user", "stranger"}) {
    if (fs::exists(Keys() / name)) continue;
    ProgramRun made =
        RunProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (Keys() / name).string()});
    if (made.exitCode != 0) return "ssh-keygen cannot make keys: " + made.output;
  }
  fs::copy_file(Keys() / "user.pub", Keys() / "authorized_keys",
                fs::copy_options::overwrite_existing);
  return "";
}

std::string LocalServers::Fingerprint(const char* hostKey) const {
  std::string out =
      RunProgram({"ssh-keygen", "-l", "-E", "sha256", "-f", (Keys() / hostKey).string() + ".pub"})
          .output;
  std::size_t at = out.find("SHA256:");
  return at == std::string::npos ? "" : out.substr(at, out.find(' ', at) - at);
}

std::string LocalServers::StartSshd(int port, const char* hostKey, bool passwords) {
  if (geteuid() == 0 && !fs::exists("/run/sshd")) {
    // The privilege separation folder the Debian service makes when it starts.
    std::error_code error;
    fs::create_directories("/run/sshd", error);
  }
  const fs::path config = Keys() / (std::string("sshd-") + hostKey + ".conf");
  WriteBytes(config, "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " +
                         (Keys() / hostKey).string() + "\nPidFile " +
                         (Keys() / "sshd.pid").string() + "\nAuthorizedKeysFile " +
                         (Keys() / "authorized_keys").string() +
                         (passwords ? "\nPubkeyAuthentication no\nPasswordAuthentication yes\n"
                                      "PermitRootLogin yes\n"
                                    : "\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
                                      "PermitRootLogin prohibit-password\n") +
                         "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
                         "Subsystem sftp internal-sftp\nLogLevel ERROR\n");
  const std::vector<std::string> sshd{"/usr/sbin/sshd", "-D", "-e", "-f", config.string()};
  if (!passwords) return Start(sshd, port, "sshd.log");
  std::string why;
  const std::string shadow = ShadowWithTestPassword(Keys() / "shadow", why);
  if (shadow.empty()) return why;
  std::vector<std::string> inNamespace{
      "unshare",
      "--mount",
      "sh",
      "-c",
      "mount --bind '" + EscapeQuotes(shadow) + "' /etc/shadow && exec \"$@\"",
      "sh"};
  inNamespace.insert(inNamespace.end(), sshd.begin(), sshd.end());
  if (std::string failed = Start(inNamespace, port, "sshd.log"); !failed.empty())
    return "sshd with a password file of its own (unshare --mount) did not start: " + failed;
  return "";
}

KeyringSession& KeyringSession::Shared() {
  static KeyringSession session;
  return session;
}

KeyringSession::KeyringSession() : dir_("keyring") {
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
                                   "exec dbus-run-session -- sh -c '" + EscapeQuotes(script) + "'"},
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

}  // namespace wm::testing
