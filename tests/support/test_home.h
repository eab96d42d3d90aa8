#pragma once
// A fresh temporary home directory per test, a MainWindow on the scripted host, and
// helpers to write files byte by byte.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"

namespace wm::testing {

// Makes a unique empty directory under the system's temp directory; removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirs(const std::string& path);
// Names in a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);
// The shared fixtures folder, or empty when it is absent.
std::string FixturesDir();
// A write hook for a disk that fills up: the first `bytes` bytes, over all writes, reach it;
// the write that crosses the mark puts down what still fits and fails with ENOSPC.
dos::WriteFault DiskFullAfter(std::size_t bytes);

// The one line of the tagline file the fixtures' homes hold.
inline constexpr std::string_view kTestTagline = "Tested by the suite";
// The word list the fixtures' homes hold, so a start-up finds one.
inline constexpr std::string_view kTestWords = "SUITE\r\nTESTED\r\n";

// The dialogs' lasting choices as the user's files give them: each is written to its file of
// the home directory (wr.twt, wr.rte, wr.int, wr.snd) and read back as a start-up reads it.
void ReadChoiceFiles(MainWindow& w);
void UseTwits(MainWindow& w, const TwitFilter& twits);
void UseRoutes(MainWindow& w, const std::vector<RouteRule>& routes);
void UseInternet(MainWindow& w, const InternetFields& fields);
void UseSounds(MainWindow& w, const SoundSwitches& switches);

// The usual fixture: a home directory, a scripted host, and a MainWindow started there. The
// About box that every start shows is closed with OK unless the script names it.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  void TearDown() override;
  // Runs the main window's set-up (the whole start-up), with wr.tag and wr.spl in the home
  // directory unless told otherwise (a first start shows the missing files' messages).
  void StartUp(bool withTaglineFile = true);
  MainWindow& W() { return *window; }
  std::string Home(std::string_view name = {}) const;

  TempDir home;
  headless::ScriptedHost host;
  std::unique_ptr<MainWindow> window;
};

}  // namespace wm::testing
