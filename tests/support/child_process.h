#pragma once
// Runs part of a test in a child process prepared as the case needs: a small disk of its
// own, or a user without rights.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wm::testing {

// Runs `body` in a child process, after `setup` has prepared the child (it returns an
// empty text, or why it could not). Returns the body's text, or nullopt with `why` set.
std::optional<std::string> InChild(const std::function<std::string()>& setup,
                                   const std::function<std::string()>& body, std::string& why);

// Setup for InChild: a mount namespace of the child's own with a tmpfs on `mountPoint`.
std::function<std::string()> SmallDisk(const std::filesystem::path& mountPoint,
                                       const std::string& options);

// Setup for InChild: a user without the right to write into folders it does not own (as
// root, the child becomes nobody).
std::string Unprivileged();

// Starts a program (`argv`, its path first) with its standard error going to `errFile` and
// `env` ("NAME=value") added to its environment; -1 when it cannot be started.
pid_t StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& errFile,
                   const std::vector<std::string>& env = {});

struct ProgramEnd {
  int status;  // the exit status; -1 when a signal ended it
  std::string err;
};

// Waits for a program StartProgram started.
ProgramEnd WaitProgram(pid_t pid, const std::filesystem::path& errFile);

}  // namespace wm::testing
