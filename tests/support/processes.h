#pragma once
// Programs a test runs for real: one it waits for (a validator, an installer), and one it
// keeps running in the background for the test's length (a server), always ended by the
// test that started it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace wm::testing {

struct ProgramRun {
  int exitCode = -1;   // -1 when it did not end by itself in time, or could not start
  std::string output;  // standard output and standard error together
};

// Runs `argv` with the test's environment plus `env` ("NAME=value", replacing a name
// already set), ended when it runs longer than `timeout`.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {},
                      std::chrono::seconds timeout = std::chrono::seconds(120));

// A program started in the background, its output going to `log`. Ended (TERM, then KILL)
// when the object goes, or by Kill() at once.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv, const std::filesystem::path& log,
                    const std::vector<std::string>& env = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  pid_t Pid() const { return pid_; }
  // Sends KILL and waits for the end: a server dying in the middle of a transfer.
  void Kill();
  // Sends TERM, waits up to two seconds, then KILL.
  void Stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// A TCP port on 127.0.0.1 that nothing listens on just now.
int FreePort();

// Waits up to `timeout` until something accepts connections on 127.0.0.1:`port`.
bool WaitForPort(int port, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace wm::testing
