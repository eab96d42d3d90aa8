// `cmake --install` into a prefix of the test's own, then the desktop's own tools on what it
// put there: the desktop entry, the MIME types (looked up as a file manager looks them up),
// the icon, the metainfo; and the installed program started from its desktop launcher.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/processes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using wm::testing::ProgramRun;
using wm::testing::ReadBytes;
using wm::testing::RunProgram;
using wm::testing::ScratchDir;

const std::string kAppId = "org.wrenmail.Wrenmail";

// The installed tree, made once for the suite.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchDir("installed");
    prefix_ = scratch_->path() / "usr";
    install_ =
        RunProgram({WRENMAIL_CMAKE, "--install", WRENMAIL_BUILD_DIR, "--prefix", prefix_.string()});
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.output; }
  static fs::path Share(const std::string& name) { return prefix_ / "share" / name; }

  static inline ScratchDir* scratch_ = nullptr;
  static inline fs::path prefix_;
  static inline ProgramRun install_;
};

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto big = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {big(16), big(20)};
}

TEST_F(Installed, TheProgramItsCommandsAndItsDataLieWhereItLooksForThem) {
  // bin/wrenmail looks for its commands in ../lib/wrenmail and its data in ../share/wrenmail.
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin/wrenmail"));
  for (const char* command : {"pkunzip", "pkzip", "wrenmail-desktop", "notepad", "telix"}) {
    fs::path p = prefix_ / "lib/wrenmail" / command;
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_NE(fs::status(p).permissions() & fs::perms::owner_exec, fs::perms::none) << p;
  }
  for (const char* data : {"TUTORIAL.DB", "wr.spl", "manual.html", "redalert.wav"})
    EXPECT_TRUE(fs::is_regular_file(Share("wrenmail") / data)) << data;
}

TEST_F(Installed, TheInstalledArchiveCommandsPackAndUnpackAPacket) {
  // pkunzip never unpacks a file named like a reply (*.MSG): the packet holds a board's files.
  ScratchDir work("installed-zip");
  wm::testing::WriteBytes(work / "in/MESSAGES.DAT", std::string(5000, 'x') + "end");
  fs::create_directories(work / "out");
  ProgramRun zip = RunProgram({(prefix_ / "lib/wrenmail/pkzip").string(),
                               (work / "BOARD.QWK").string(), (work / "in/MESSAGES.DAT").string()});
  ASSERT_EQ(zip.exitCode, 0) << zip.output;
  ProgramRun unzip = RunProgram({(prefix_ / "lib/wrenmail/pkunzip").string(),
                                 (work / "BOARD.QWK").string(), (work / "out").string()});
  ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
  EXPECT_EQ(ReadBytes(work / "out/MESSAGES.DAT"), std::string(5000, 'x') + "end");
}

TEST_F(Installed, TheDesktopEntryIsValidAndStartsTheInstalledLauncherWithTheFile) {
  fs::path entry = Share("applications") / (kAppId + ".desktop");
  ProgramRun check = RunProgram({"desktop-file-validate", entry.string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output, "");
  std::string text = ReadBytes(entry);
  EXPECT_NE(text.find("\nExec=" + (prefix_ / "lib/wrenmail/wrenmail-desktop").string() + " %f\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nMimeType=application/x-qwk-packet;application/x-qwk-reply-packet;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nIcon=" + kAppId + "\n"), std::string::npos) << text;
}

TEST_F(Installed, PacketsAndReplyPacketsAreKnownByTheirNames) {
  ScratchDir files("installed-mime");
  fs::path mime = Share("mime");
  ProgramRun update = RunProgram({"update-mime-database", "-V", mime.string()});
  ASSERT_EQ(update.exitCode, 0) << update.output;
  EXPECT_EQ(update.output.find("rror"), std::string::npos) << update.output;
  EXPECT_EQ(update.output.find("arning"), std::string::npos) << update.output;
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"VISION3.QWK", "application/x-qwk-packet"},
      {"vision3.qwk", "application/x-qwk-packet"},
      {"VISION3.QW1", "application/x-qwk-packet"},
      {"VISION3.QW9", "application/x-qwk-packet"},
      {"VISION3.REP", "application/x-qwk-reply-packet"},
      {"notes.txt", "text/plain"},
  };
  for (const Case& c : cases) {
    // A packet is a ZIP archive: its name, not its first bytes, makes it a packet.
    wm::testing::WriteBytes(files / c.name,
                            std::string(c.type).find("qwk") != std::string::npos
                                ? std::string("PK\x03\x04", 4) + std::string(60, '\0')
                                : "plain text\n");
    // Only the installed tree and the system's own types, as a file manager sees them.
    ProgramRun query =
        RunProgram({"gio", "info", "-a", "standard::content-type", (files / c.name).string()},
                   {"XDG_DATA_DIRS=" + (prefix_ / "share").string() + ":/usr/share",
                    "XDG_DATA_HOME=" + (files / "no-home").string()});
    ASSERT_EQ(query.exitCode, 0) << query.output;
    EXPECT_NE(query.output.find(std::string("standard::content-type: ") + c.type + "\n"),
              std::string::npos)
        << c.name << ": " << query.output;
  }
}

TEST_F(Installed, TheIconIsScalableAndDrawnAt48And128Pixels) {
  fs::path icons = Share("icons/hicolor");
  std::string svg = ReadBytes(icons / "scalable/apps" / (kAppId + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (int size : {48, 128}) {
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(ReadBytes(icons / dir / "apps" / (kAppId + ".png"))),
              std::make_pair(size, size))
        << dir;
  }
}

TEST_F(Installed, TheMetainfoIsValid) {
  fs::path metainfo = Share("metainfo") / (kAppId + ".metainfo.xml");
  ProgramRun check = RunProgram({"appstreamcli", "validate", "--no-net", metainfo.string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  std::string text = ReadBytes(metainfo);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  EXPECT_NE(text.find("<release version=\"" WRENMAIL_VERSION "\""), std::string::npos)
      << "the newest release is this build's version";
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop<"),
            std::string::npos);
}

// The desktop launcher starts the installed program in the Wrenmail home it makes; the
// program's first start there copies the tutorial folder and the word list from its data
// directory, which it finds beside itself as it finds its commands.
TEST_F(Installed, TheDesktopLauncherStartsTheProgramInItsHomeWithItsData) {
  ScratchDir run("installed-run");
  fs::path home = run / "Home/Wrenmail";
  fs::create_directories(run / "runtime");
  fs::permissions(run / "runtime", fs::perms::owner_all);
  wm::testing::BackgroundProgram program(
      {(prefix_ / "lib/wrenmail/wrenmail-desktop").string(), (run / "VISION3.QWK").string()},
      run / "log",
      {"HOME=" + (run / "Home").string(), "WRENMAIL_HOME=" + home.string(),
       "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (run / "runtime").string()});
  ASSERT_TRUE(program.Started());
  bool copied = false;
  for (int i = 0; i < 600 && !copied && program.Running(); ++i) {
    copied =
        fs::exists(home / "wr.spl") && fs::exists(home / "TUTORIAL.DB") && fs::exists(home / "QWK");
    if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(copied) << ReadBytes(run / "log");
  EXPECT_TRUE(program.Running()) << "it waits for its user: " << ReadBytes(run / "log");
  program.Stop();
  EXPECT_EQ(ReadBytes(home / "wr.spl"), ReadBytes(Share("wrenmail/wr.spl")));
  EXPECT_EQ(ReadBytes(home / "TUTORIAL.DB"), ReadBytes(Share("wrenmail/TUTORIAL.DB")));
}

}  // namespace
