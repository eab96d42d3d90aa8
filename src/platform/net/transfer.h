#pragma once
// Fetching a file from a board's server and sending one to it, over FTP, FTPS, SFTP or
// HTTPS (libcurl). Each call runs the whole transfer and returns how it ended; it is meant
// for a worker thread, with the progress callback reporting there and a flag to cancel.
// Only plain paths are touched here (no current directory), so it never races the window.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace wm::net {

// How a transfer ended: each failure its own, for its own message box.
enum class Result {
  Done,
  NoNewMail,           // the server has no such file: no packet was made for the user
  WrongPassword,       // the server refused the user name or password
  UnknownHost,         // the server's name is not known
  NoConnection,        // nothing answers there (refused, unreachable)
  HostKeyUnknown,      // SFTP: the server's key is not among the known ones yet; ask the user
  HostKeyChanged,      // SFTP: the server shows another key than the one accepted before
  CertificateRefused,  // TLS: the server's certificate does not check out
  Timeout,             // the server stopped answering
  DiskFull,            // the local disk took no more
  Cancelled,
  ConnectionLost,  // the connection broke in the middle
  Refused,         // the server refused the file (an upload, a folder that is not there)
  Failed,          // anything else: the message says what
};

struct Outcome {
  Result result = Result::Failed;
  std::string message;      // what a message box shows; empty with Done
  std::string fingerprint;  // with HostKeyUnknown and HostKeyChanged: "SHA256:..." as ssh shows
  std::uint64_t bytes = 0;  // moved
};

struct Progress {
  std::uint64_t bytes = 0;
  std::uint64_t total = 0;  // 0 while unknown
  double bytesPerSecond = 0;
};

struct Login {
  std::string user;
  std::string password;  // never written anywhere
};

struct Options {
  // SFTP: the known-hosts file of the program's own (OpenSSH's layout); a key accepted is
  // added to it.
  std::string knownHostsFile;
  // SFTP: a server's key the user accepted after a HostKeyUnknown ("SHA256:..."): when the
  // server shows it, it is stored in the known-hosts file and the transfer goes on.
  std::string acceptedHostKey;
  // SFTP: a private key to log in with before the password (and its ".pub" beside it).
  std::string sshKeyFile;
  // TLS: certificates of the authorities to trust instead of the system's (a board's own).
  std::string caFile;
  std::chrono::seconds connectTimeout{30};
  // Ends the transfer when not one byte moved for this long.
  std::chrono::seconds stallTimeout{60};
  std::function<void(const Progress&)> progress;  // called on the transfer's thread
  const std::atomic<bool>* cancel = nullptr;      // set from any thread to end the transfer
};

// Downloads `url` into the open file `fd` (written from its current position). Done only
// when the whole file arrived and was written; the caller decides what to keep.
Outcome Download(const std::string& url, const Login& login, int fd, const Options& options);

// Uploads the file at `path` to `url`, replacing the file there. Done only when the server
// confirmed it took the whole file.
Outcome Upload(const std::string& url, const Login& login, const std::string& path,
               const Options& options);

// The text for a message box of each failure, with `detail` (what the server said).
std::string Describe(Result result, const std::string& host, const std::string& detail);

}  // namespace wm::net
