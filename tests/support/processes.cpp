/*
 * Starts real programs by fork and exec, their output going to a pipe or a log file, and collects
 * their exit codes. The run that waits and the background object share one child set-up and one
 * polling wait. A flag notes when a pid has been collected; from then on it must not be signalled,
 * since the system may give the number to another process. The port helpers try the loopback
 * address only.
 */
#include "support/processes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace wm::testing {

namespace {

using Clock = std::chrono::steady_clock;

// In the child, after fork: the environment, standard output and error to `outFd`, exec.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, int outFd) {
  for (const std::string& entry : env) {
    // Split at the first '=', so "A=b=c" sets A to "b=c"; an entry without one is skipped.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  const int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  // These copies must exist before descriptors from 3 up are closed, which includes outFd itself.
  // dup2 also leaves close-on-exec off on them, so they outlast the exec.
  dup2(outFd, STDOUT_FILENO);
  dup2(outFd, STDERR_FILENO);
  // Nothing else of the test's own (a pipe a parent waits on to close) is held open by it.
  close_range(3, ~0U, 0);
  // A process group of its own, so ending it ends what it started too.
  setpgid(0, 0);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers refer to argv's own strings, which stay alive until the exec; the list must end
  // in a null.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  const std::string why = "cannot start " + argv[0] + ": " + std::strerror(errno) + "\n";
  (void)!write(STDERR_FILENO, why.data(), why.size());
  // _exit skips the exit handlers and the buffered output copied from the test process, which
  // would otherwise run or be written twice.
  _exit(127);
}

// Waits for `pid` up to `timeout`; its exit code, or -1 when it is still running.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout, bool& reaped) {
  // -1 alone doesn't tell "still running" from "waitpid failed"; `reaped` does, being set in the
  // second case too. The deadline is tested after the first waitpid, so a timeout of 0 still makes
  // one check.
  const auto end = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      reaped = true;
      // Death by a signal is given as a shell does it: SIGKILL, 9, becomes 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (done < 0) {
      reaped = true;
      return -1;
    }
    if (Clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      std::chrono::seconds timeout) {
  ProgramRun run;
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argv, env, fds[1]);
  // The parent's copy of the write end must go, or read would never report the end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return run;
  }
  // Without this a silent program would block read, and the deadline below would not be looked at.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  const auto end = Clock::now() + timeout;
  bool reaped = false;
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) break;  // every writer closed: the program has ended, or is about to
    if (Clock::now() >= end) {
      kill(-pid, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(fds[0]);
  // Taken before the wait below, so the time spent collecting the exit code doesn't count against
  // the program.
  const bool inTime = Clock::now() < end;
  run.exitCode = WaitFor(pid, std::chrono::seconds(5), reaped);
  // The output was closed but the program lives on: its group is killed and the result stays -1.
  if (!reaped) {
    kill(-pid, SIGKILL);
    WaitFor(pid, std::chrono::seconds(5), reaped);
    run.exitCode = -1;
  }
  if (!inTime) run.exitCode = -1;
  return run;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::filesystem::path& log,
                                     const std::vector<std::string>& env) {
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || argv.empty()) {
    if (fd >= 0) close(fd);
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argv, env, fd);
  close(fd);
  // A failed fork leaves -1 here, so Started() is false and the other calls do nothing.
  pid_ = pid;
}

BackgroundProgram::~BackgroundProgram() {
  Stop();
}

bool BackgroundProgram::Running() {
  if (pid_ <= 0 || reaped_) return false;
  WaitFor(pid_, std::chrono::milliseconds(0), reaped_);
  return !reaped_;
}

void BackgroundProgram::Kill() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGKILL);
  // The child makes its group itself, so just after the fork the group may not exist yet; the
  // signal to the pid alone still reaches it.
  kill(pid_, SIGKILL);
  WaitFor(pid_, std::chrono::seconds(10), reaped_);
}

void BackgroundProgram::Stop() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGTERM);
  kill(pid_, SIGTERM);
  WaitFor(pid_, std::chrono::seconds(2), reaped_);
  // Returns at once if the program ended within the two seconds.
  Kill();
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then tells which one it took.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool WaitForPort(int port, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    // Each attempt takes a new socket, as one whose connect failed is not to be relied on for
    // another try.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace wm::testing
