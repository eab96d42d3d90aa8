// Transfers through libcurl, its errors sorted into the results a user can act on.
#include "platform/net/transfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace wm::net {

namespace {

using Clock = std::chrono::steady_clock;

// Run calls this before each transfer. curl_global_init sets up state for the whole process, so
// call_once makes worker threads that start together wait until one of them has done it.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "SHA256:" and the unpadded base64 of the key's SHA-256, as OpenSSH shows a host key.
std::string Fingerprint(const unsigned char* key, std::size_t length) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(key, length, digest, &digestLength, EVP_sha256(), nullptr) != 1) return "";
  // Four characters for each three bytes begun, and one for the NUL that EVP_EncodeBlock writes:
  // 32 bytes give 4 * 11 + 1 = 45. The resize drops the NUL and the loop takes off the one "=",
  // which leaves 43.
  std::string base64(4 * ((digestLength + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest,
                                      static_cast<int>(digestLength));
  base64.resize(static_cast<std::size_t>(written));
  while (!base64.empty() && base64.back() == '=') base64.pop_back();
  return "SHA256:" + base64;
}

// Brings both forms of a key, raw bytes with a length and base64 text with a length of 0, to one
// fingerprint. An empty result means the key could not be read, and OnHostKey does not accept it
// as a new key.
std::string KeyFingerprint(const curl_khkey* key) {
  if (!key || !key->key) return "";
  if (key->len > 0) return Fingerprint(reinterpret_cast<const unsigned char*>(key->key), key->len);
  // A key from the file comes as base64 text.
  const std::size_t textLength = std::strlen(key->key);
  std::vector<unsigned char> raw(3 * (textLength / 4) + 3);
  const int decoded = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(key->key),
                                      static_cast<int>(textLength));
  if (decoded < 0) return "";
  auto length = static_cast<std::size_t>(decoded);
  // EVP_DecodeBlock counts the padding as zero bytes, which would change the hash. A last group
  // "QQ==" comes back as 3 bytes, and its two "=" take off 2.
  for (std::size_t i = textLength; i > 0 && key->key[i - 1] == '=' && length > 0; --i) --length;
  return Fingerprint(raw.data(), length);
}

// Cleans up the handle on each way out of Run, early returns included. It cannot be copied, since
// two owners would clean up one handle twice.
struct Easy {
  Easy() : handle(curl_easy_init()) {}
  ~Easy() {
    if (handle) curl_easy_cleanup(handle);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* handle;
};

// What the callbacks share during one transfer.
struct State {
  // Download and Upload keep the State on their stack and curl holds only its address, so it must
  // outlive curl_easy_perform, and so must the caller's Options.
  const Options* options = nullptr;
  int fd = -1;
  int fileError = 0;  // errno of a failed local read or write
  bool upload = false;
  bool hostKeyUnknown = false;
  bool hostKeyChanged = false;
  std::string fingerprint;
  Clock::time_point start = Clock::now();
  Clock::time_point lastReport{};
};

// curl takes any return but size * count as a failure and ends with CURLE_WRITE_ERROR, so the loop
// goes on after short and interrupted writes until the whole block is out. Finish tells a full
// disk by the errno saved here.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<State*>(user);
  const std::size_t total = size * count;
  for (std::size_t done = 0; done < total;) {
    const ssize_t n = write(state->fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      state->fileError = n < 0 ? errno : ENOSPC;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  return total;
}

// May return less than curl asked for, and curl then calls again; 0 is the end of the file.
std::size_t ReadFromFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<State*>(user);
  for (;;) {
    const ssize_t n = read(state->fd, data, size * count);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    state->fileError = errno;
    return CURL_READFUNC_ABORT;
  }
}

int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
               curl_off_t upNow) {
  auto* state = static_cast<State*>(user);
  const Options& options = *state->options;
  // Tested before the 100 ms limit below, so a cancel does not wait for the next report. Returning
  // 1 makes curl end with CURLE_ABORTED_BY_CALLBACK, which Finish turns into Cancelled.
  if (options.cancel && options.cancel->load()) return 1;
  if (!options.progress) return 0;
  const Clock::time_point now = Clock::now();
  if (now - state->lastReport < std::chrono::milliseconds(100)) return 0;
  state->lastReport = now;
  Progress progress;
  progress.bytes = static_cast<std::uint64_t>(state->upload ? upNow : downNow);
  progress.total = static_cast<std::uint64_t>(state->upload ? upTotal : downTotal);
  // The rate since the transfer began, once it has run long enough to mean something.
  const std::chrono::duration<double> elapsed = now - state->start;
  // 300,000 bytes after 1.5 s give 200,000 a second; under 0.2 s the rate stays 0. The time spent
  // connecting counts too, as `start` is set when the State is made.
  if (elapsed.count() >= 0.2)
    progress.bytesPerSecond = static_cast<double>(progress.bytes) / elapsed.count();
  options.progress(progress);
  return 0;
}

// Decides about the server's key before the login is sent. A key on file passes; one not on file
// passes, and is added, only when its fingerprint is the one the user accepted. A changed key is
// refused even then, because only CURLKHMATCH_MISSING gets as far as that comparison. Finish reads
// the flag set here.
int OnHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* user) {
  auto* state = static_cast<State*>(user);
  state->fingerprint = KeyFingerprint(found);
  if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
  // Without the test for empty, a key that could not be read would equal an `acceptedHostKey` that
  // was not set.
  if (match == CURLKHMATCH_MISSING && !state->fingerprint.empty() &&
      state->fingerprint == state->options->acceptedHostKey)
    return CURLKHSTAT_FINE_ADD_TO_FILE;
  (match == CURLKHMATCH_MISMATCH ? state->hostKeyChanged : state->hostKeyUnknown) = true;
  return CURLKHSTAT_REJECT;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

std::string HostOf(const std::string& url) {
  std::string host = url;
  CURLU* parts = curl_url();
  char* name = nullptr;
  if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &name, 0) == CURLUE_OK) {
    host = name;
    curl_free(name);
  }
  curl_url_cleanup(parts);
  return host;
}

// A board's "ftps://" is explicit FTPS (AUTH TLS on the control connection), the kind most
// servers offer; with port 990 it is implicit FTPS, TLS from the first byte.
std::string CurlUrl(const std::string& url, bool& explicitTls) {
  explicitTls = false;
  if (!StartsWithNoCase(url, "ftps://")) return url;
  CURLU* parts = curl_url();
  char* port = nullptr;
  bool implicit = false;
  if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_PORT, &port, 0) == CURLUE_OK) {
    implicit = std::strcmp(port, "990") == 0;
    curl_free(port);
  }
  curl_url_cleanup(parts);
  if (implicit) return url;
  explicitTls = true;
  return "ftp://" + url.substr(7);
}

bool IsHttp(const std::string& url) {
  return StartsWithNoCase(url, "https://");
}

// 403 counts with 401 as a refused login. A missing file means no new mail only for a download;
// for an upload 404 is a refusal.
Result HttpResult(long code, bool upload) {
  if (code == 401 || code == 403) return Result::WrongPassword;
  if (!upload && (code == 404 || code == 410)) return Result::NoNewMail;
  return Result::Refused;
}

// Sorts the end of a transfer into one Result and has Describe word it. The handle must still be
// open, as the bytes moved and the response code are read from it.
Outcome Finish(CURL* curl, CURLcode code, const State& state, const std::string& url,
               const char* errorText) {
  Outcome outcome;
  curl_off_t moved = 0;
  curl_easy_getinfo(curl, state.upload ? CURLINFO_SIZE_UPLOAD_T : CURLINFO_SIZE_DOWNLOAD_T, &moved);
  outcome.bytes = static_cast<std::uint64_t>(moved);
  long response = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
  std::string detail = errorText[0] ? errorText : curl_easy_strerror(code);
  outcome.fingerprint = state.hostKeyUnknown || state.hostKeyChanged ? state.fingerprint : "";
  // The flags come before `code`: a key refused in OnHostKey arrives here as a general curl
  // failure, which would hide that the user has to decide.
  if (state.hostKeyChanged) {
    outcome.result = Result::HostKeyChanged;
  } else if (state.hostKeyUnknown) {
    outcome.result = Result::HostKeyUnknown;
  } else {
    switch (code) {
      case CURLE_OK:
        // CURLOPT_FAILONERROR catches codes from 400 up, but a 3xx that curl did not follow can
        // still end as CURLE_OK: 304 becomes Refused and not Done. FTP and SFTP codes are not
        // judged here.
        outcome.result = IsHttp(url) && (response < 200 || response > 299)
                             ? HttpResult(response, state.upload)
                             : Result::Done;
        detail = "HTTP " + std::to_string(response);
        break;
      case CURLE_HTTP_RETURNED_ERROR:
        outcome.result = HttpResult(response, state.upload);
        detail = "HTTP " + std::to_string(response);
        break;
      case CURLE_LOGIN_DENIED:
        outcome.result = Result::WrongPassword;
        break;
      case CURLE_REMOTE_FILE_NOT_FOUND:
        outcome.result = state.upload ? Result::Refused : Result::NoNewMail;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
        outcome.result = Result::UnknownHost;
        break;
      case CURLE_COULDNT_CONNECT:
        outcome.result = Result::NoConnection;
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
        outcome.result = Result::CertificateRefused;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        outcome.result = Result::Timeout;
        break;
      case CURLE_ABORTED_BY_CALLBACK:
        outcome.result = Result::Cancelled;
        break;
      case CURLE_WRITE_ERROR:
      case CURLE_READ_ERROR:
        outcome.result = state.fileError == ENOSPC || state.fileError == EDQUOT ? Result::DiskFull
                                                                                : Result::Failed;
        if (state.fileError) detail = std::strerror(state.fileError);
        break;
      case CURLE_UPLOAD_FAILED:
      case CURLE_REMOTE_ACCESS_DENIED:
      case CURLE_REMOTE_DISK_FULL:
        outcome.result = Result::Refused;
        break;
      case CURLE_PARTIAL_FILE:
      case CURLE_GOT_NOTHING:
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_FTP_WEIRD_SERVER_REPLY:
      case CURLE_FTP_WEIRD_PASV_REPLY:
      case CURLE_FTP_WEIRD_227_FORMAT:
      case CURLE_FTP_ACCEPT_FAILED:
      case CURLE_FTP_CANT_GET_HOST:
      case CURLE_SSH:
        outcome.result = Result::ConnectionLost;
        break;
      default:
        outcome.result = Result::Failed;
        break;
    }
  }
  // Describe sets the fingerprint into the text of both host key results, so it takes the place of
  // curl's own words.
  if (!outcome.fingerprint.empty()) detail = outcome.fingerprint;
  if (outcome.result != Result::Done)
    outcome.message = Describe(outcome.result, HostOf(url), detail);
  return outcome;
}

// Sets up one handle, runs it and hands the end to Finish. `state` must come with `options`,
// `upload` and `fd` filled in; `fd` is not closed here.
Outcome Run(const std::string& url, const Login& login, State& state) {
  InitOnce();
  const Options& options = *state.options;
  Easy easy;
  CURL* curl = easy.handle;
  if (!curl) return {Result::Failed, "The network library could not start.", "", 0};
  bool explicitTls = false;
  const std::string curlUrl = CurlUrl(url, explicitTls);
  char errorText[CURL_ERROR_SIZE] = "";
  std::string publicKey;  // read by the transfer
  curl_easy_setopt(curl, CURLOPT_URL, curlUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Plain "http" is left out, so such a URL ends in an error before any login is sent.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp,https");
  curl_easy_setopt(curl, CURLOPT_USERNAME, login.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.c_str());
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout.count()));
  const long stall = static_cast<long>(options.stallTimeout.count());
  // Less than 1 byte a second for `stall` seconds ends the transfer with CURLE_OPERATION_TIMEDOUT;
  // the response timeout covers the waits for a server's reply to a command.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
  // curl calls no progress function by default, and without OnProgress a cancel would not be seen.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  // CURLUSESSL_ALL makes curl fail when the server offers no TLS, where a lesser level could go on
  // and send the password in the clear.
  if (explicitTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  if (IsHttp(url)) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    // Codes from 400 up then end the transfer, so an error page is not written into the packet.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  }
  if (StartsWithNoCase(url, "sftp://")) {
    if (options.knownHostsFile.empty())
      return {Result::Failed, "No file is set to keep the servers' host keys in.", "", 0};
    // The file is made empty where missing, so the first key accepted can be added.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(options.knownHostsFile).parent_path(),
                                        ignored);
    // O_CREAT without O_TRUNC leaves the keys already in the file, and 0600 keeps a new one to the
    // user.
    const int made = open(options.knownHostsFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0) close(made);
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, options.knownHostsFile.c_str());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, OnHostKey);
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, &state);
    long methods = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (!options.sshKeyFile.empty()) {
      methods |= CURLSSH_AUTH_PUBLICKEY;
      curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, options.sshKeyFile.c_str());
      publicKey = options.sshKeyFile + ".pub";
      curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE, publicKey.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, methods);
  }
  if (state.upload) {
    struct stat info {};
    if (fstat(state.fd, &info) != 0)
      return {Result::Failed,
              std::string("The reply packet cannot be read: ") + std::strerror(errno), "", 0};
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &state);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
  } else {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  }
  // `state` goes by reference and `errorText` as a pointer, so Finish sees what the transfer wrote
  // into them, whichever argument is evaluated first.
  return Finish(curl, curl_easy_perform(curl), state, url, errorText);
}

}  // namespace

// `fd` stays the caller's: it is not closed here, whatever the outcome.
Outcome Download(const std::string& url, const Login& login, int fd, const Options& options) {
  State state;
  state.options = &options;
  state.fd = fd;
  return Run(url, login, state);
}

Outcome Upload(const std::string& url, const Login& login, const std::string& path,
               const Options& options) {
  State state;
  state.options = &options;
  state.upload = true;
  state.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (state.fd < 0)
    return {Result::Failed, "The reply packet " + path + " cannot be read: " + std::strerror(errno),
            "", 0};
  Outcome outcome = Run(url, login, state);
  // Run's early returns come back here as well, so one close serves them all.
  close(state.fd);
  return outcome;
}

// `detail` goes in brackets on a line of its own, or is left out when empty; the two host key
// results take it as the fingerprint in mid-sentence. Failed leaves the switch for the general
// text at the end.
std::string Describe(Result result, const std::string& host, const std::string& detail) {
  const std::string more = detail.empty() ? "" : "\r\n(" + detail + ")";
  switch (result) {
    case Result::Done:
      return "";
    case Result::NoNewMail:
      return "No new mail: " + host + " has no packet for you just now.";
    case Result::WrongPassword:
      return host + " refused the user name or password." + more;
    case Result::UnknownHost:
      return "The server " + host + " is not known. Please check the board's URL.";
    case Result::NoConnection:
      return "Nothing answers at " + host + ": the server is down, or the URL's port is wrong." +
             more;
    case Result::HostKeyUnknown:
      return "The server " + host + " is not known yet. Its host key has the fingerprint\r\n" +
             detail + "\r\nAccept it only when the board's sysop gives the same.";
    case Result::HostKeyChanged:
      return "The host key of " + host + " is not the one accepted before: someone may stand " +
             "between you and the board. The connection was refused.\r\nIts key now has the " +
             "fingerprint " + detail;
    case Result::CertificateRefused:
      return "The certificate of " + host + " does not check out, so the connection was " +
             "refused." + more;
    case Result::Timeout:
      return host + " stopped answering." + more;
    case Result::DiskFull:
      return "The disk is full: the packet from " + host + " was not kept.";
    case Result::Cancelled:
      return "Cancelled.";
    case Result::ConnectionLost:
      return "The connection to " + host + " broke off." + more;
    case Result::Refused:
      return host + " refused the file." + more;
    case Result::Failed:
      break;
  }
  return "The transfer with " + host + " failed." + more;
}

}  // namespace wm::net
