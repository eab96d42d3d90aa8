/*
 * Gives tests a temporary home directory, plain file helpers and a window on the scripted host.
 * The choice helpers go through the real files: the settings are turned into text, written to the
 * home and loaded again. The fixture builds the window in its constructor but leaves the start-up
 * to the test, so files and script steps can be put in place first.
 */
#include "support/test_home.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wm::testing {

void ReadChoiceFiles(MainWindow& w) {
  w.Parts().store.LoadRulesAndTwits();
  w.Parts().compose.LoadInternetFields();
  w.Parts().sounds.LoadSwitches();
}

namespace {

// Reads all the choice files again, not just the one written, so a choice changed only in memory
// may be replaced by what its file holds.
void WriteChoiceFile(MainWindow& w, std::string_view name, const std::string& text) {
  WriteFile(dos::FileSystem::Join(w.Shared().settings.homeDir.view(), name), text);
  ReadChoiceFiles(w);
}

}  // namespace

void UseTwits(MainWindow& w, const TwitFilter& twits) {
  WriteChoiceFile(w, kTwitFile, TwitFilterText(twits));
}

void UseRoutes(MainWindow& w, const std::vector<RouteRule>& routes) {
  WriteChoiceFile(w, kRouterFile, RouterRulesText(routes));
}

void UseInternet(MainWindow& w, const InternetFields& fields) {
  WriteChoiceFile(w, kInternetFile, InternetFieldsText(fields));
}

void UseSounds(MainWindow& w, const SoundSwitches& switches) {
  WriteChoiceFile(w, kSoundFile, SoundSwitchesText(switches));
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so it needs a string it can change.
  std::string tmpl = (std::filesystem::temp_directory_path() / "wrenmail-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
  return dos::FileSystem::Join(path_, name);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

void MakeDirs(const std::string& path) {
  std::filesystem::create_directories(path);
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path))
    out.push_back(e.path().filename().string());
  // directory_iterator promises no order.
  std::sort(out.begin(), out.end());
  return out;
}

std::string FixturesDir() {
  std::string dir = WRENMAIL_FIXTURES_DIR;
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

dos::WriteFault DiskFullAfter(std::size_t bytes) {
  // Shared, so copies of the hook draw on one count. With 10 bytes, two writes of 6 get 6 and then
  // 4, and later ones 0.
  auto left = std::make_shared<std::size_t>(bytes);
  return [left](std::size_t n) {
    std::size_t fits = std::min(n, *left);
    *left -= fits;
    return fits;
  };
}

WindowTest::WindowTest() {
  ::setenv("TZ", "UTC", 1);
  // Made after the time zone is set. The window is declared after the home and the host, so it is
  // destroyed before them.
  window = std::make_unique<MainWindow>(host, home.Path());
  // Every start shows the About box; a test that looks at it scripts it.
  host.AlwaysDialog("ABOUT", headless::PressOk());
}

void WindowTest::TearDown() {
  auto unused = host.Unused();
  // front() is evaluated only when the check fails, so not on an empty list.
  EXPECT_TRUE(unused.empty()) << "script steps left unused, first: " << unused.front();
}

void WindowTest::StartUp(bool withTaglineFile) {
  // A home the program has run in before has its tagline file.
  if (withTaglineFile && !FileExists(home / "wr.tag"))
    WriteFile(home / "wr.tag", std::string(kTestTagline) + "\r\n");
  // A file the test has already written is kept.
  if (withTaglineFile && !FileExists(home / "wr.spl")) WriteFile(home / "wr.spl", kTestWords);
  window->SetUp();
}

std::string WindowTest::Home(std::string_view name) const {
  return name.empty() ? home.Path() : home / name;
}

}  // namespace wm::testing
