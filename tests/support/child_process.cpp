#include "support/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/scratch_dir.h"

namespace wm::testing {

namespace {

bool WriteSmallFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

}  // namespace

std::optional<std::string> InChild(const std::function<std::string()>& setup,
                                   const std::function<std::string()>& body, std::string& why) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    why = "no pipe";
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::string text = setup();
    // A body's own text must not begin with "!", or the parent takes it for a failed setup.
    text = text.empty() ? body() : "!" + text;
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(pipeFds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(0);
  }
  // While the parent holds this end open, read never reports the end.
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // Read before waiting: a full pipe would block the child for good.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the child process died";
    return std::nullopt;
  }
  if (text.starts_with("!")) {
    why = text.substr(1);
    return std::nullopt;
  }
  return text;
}

std::function<std::string()> SmallDisk(const std::filesystem::path& mountPoint,
                                       const std::string& options) {
  return [mountPoint, options]() -> std::string {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS | (uid != 0 ? CLONE_NEWUSER : 0)) != 0) {
      return std::string("no mount namespace: ") + std::strerror(errno);
    }
    // The kernel wants setgroups denied before an ordinary user writes gid_map.
    if (uid != 0 && (!WriteSmallFile("/proc/self/setgroups", "deny") ||
                     !WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
      return "no user namespace";
    }
    // Private first, so the tmpfs does not spread to the parent's mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    return "";
  };
}

std::string Unprivileged() {
  // Group first: after setuid the right to change it is gone.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    return std::string("cannot become nobody: ") + std::strerror(errno);
  }
  return "";
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& errFile,
                   const std::vector<std::string>& env) {
  std::vector<std::string> copies = argv;
  std::vector<std::string> envCopies = env;
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (auto& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : envCopies) putenv(e.data());
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

ProgramEnd WaitProgram(pid_t pid, const std::filesystem::path& errFile) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {-1, "cannot start the program"};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(errFile)};
}

}  // namespace wm::testing
