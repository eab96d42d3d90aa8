// The Run menu's launchers, run for real with a PATH of fake programs that write down how
// they were started, and with a PATH that holds none of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kLaunchers = WRENMAIL_LAUNCHER_DIR;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Launchers : public ::testing::Test {
 protected:
  Launchers() {
    root = fs::temp_directory_path() /
           ("launchers-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    record = root / "record";
  }
  ~Launchers() override { fs::remove_all(root); }

  // A fake program on the test's PATH that records its name and arguments.
  void Fake(const std::string& name) {
    Script(name, "#!/bin/sh\nprintf '%s\\n' \"${0##*/} $*\" >> \"$RECORD\"\n");
  }
  // xdg-mime that names a default application for these MIME types only.
  void XdgDefaults(const std::string& types) {
    Script("xdg-mime",
           "#!/bin/sh\ncase \" " + types + " \" in *\" $3 \"*) echo some.desktop ;; esac\n");
    Fake("xdg-open");
  }
  void Script(const std::string& name, const std::string& text) {
    fs::path p = root / "bin" / name;
    std::ofstream(p) << text;
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }

  struct Ran {
    int exitCode = -1;
    std::string said;      // on standard error
    std::string recorded;  // what the fake programs wrote down
  };
  // Runs a launcher with only the fakes on PATH, in the home folder; waits for the program
  // it started in the background to write its line.
  // With a report file, the launcher is given it as Wrenmail gives it.
  Ran Run(const std::string& launcher, const std::string& arguments = {},
          const fs::path& report = {}) {
    std::string reportVariable =
        report.empty() ? std::string() : " WRENMAIL_LAUNCH_REPORT='" + report.string() + "'";
    std::string command = "cd '" + (root / "home").string() + "' && /usr/bin/env -i PATH='" +
                          (root / "bin").string() + "' RECORD='" + record.string() + "'" +
                          reportVariable + " '" + kLaunchers + "/" + launcher + "' " + arguments +
                          " 2>'" + (root / "stderr").string() + "'";
    auto started = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    Ran r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.said = Read(root / "stderr");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << launcher << " returns at once";
    if (r.exitCode == 0)
      for (int i = 0; i < 250 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r.recorded = Read(record);
    fs::remove(record);
    return r;
  }

  fs::path root, record;
  static inline int counter = 0;
};

TEST_F(Launchers, EachStartsTheFirstProgramItFinds) {
  struct Case {
    const char* launcher;
    const char* arguments;
    std::vector<const char*> fakes;
    const char* xdgTypes;  // MIME types with a default application, or none
    std::string started;
  } cases[] = {
      {"calendar", "", {"orage", "korganizer"}, nullptr, "korganizer \n"},
      {"calendar", "", {"evolution"}, nullptr, "evolution --component=calendar\n"},
      {"winfile", "", {"thunar"}, "inode/directory", "xdg-open HOME\n"},
      {"winfile", "", {"thunar"}, "text/plain", "thunar HOME\n"},
      {"winfile", "", {"thunar", "dolphin"}, nullptr, "dolphin HOME\n"},
      {"progman", "", {"rofi", "systemsettings"}, nullptr, "rofi -show drun\n"},
      {"progman", "", {"systemsettings"}, nullptr, "systemsettings \n"},
      {"notepad", "useredit.txt", {"kate"}, "text/plain", "xdg-open useredit.txt\n"},
      {"notepad", "useredit.txt", {"mousepad", "kate"}, nullptr, "kate useredit.txt\n"},
      {"notepad", "", {"gedit"}, "text/plain", "gedit \n"},
      {"notepad",
       "useredit.txt",
       {"nano", "x-terminal-emulator"},
       nullptr,
       "x-terminal-emulator -e nano useredit.txt\n"},
      {"calc", "", {"xcalc", "kcalc"}, nullptr, "kcalc \n"},
      {"taskman", "", {"xfce4-taskmanager"}, nullptr, "xfce4-taskmanager \n"},
      {"taskman", "", {"htop", "xterm"}, nullptr, "xterm -e htop\n"},
      {"control", "", {"lxqt-config", "gnome-control-center"}, nullptr, "gnome-control-center \n"},
      {"telix",
       "bbs.example.org",
       {"syncterm", "telnet", "xterm"},
       nullptr,
       "syncterm bbs.example.org\n"},
      {"telix", "", {"qodem", "konsole"}, nullptr, "konsole -e qodem\n"},
      {"telix",
       "bbs.example.org",
       {"telnet", "xterm"},
       nullptr,
       "xterm -e telnet bbs.example.org\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root / "bin");
    fs::create_directories(root / "bin");
    for (const char* f : c.fakes) Fake(f);
    if (c.xdgTypes) XdgDefaults(c.xdgTypes);
    Ran r = Run(c.launcher, c.arguments);
    std::string expected = c.started;
    if (auto at = expected.find("HOME"); at != std::string::npos)
      expected.replace(at, 4, (root / "home").string());
    EXPECT_EQ(r.exitCode, 0) << c.launcher << ": " << r.said;
    EXPECT_EQ(r.recorded, expected) << c.launcher << " " << c.arguments;
  }
}

TEST_F(Launchers, WriteOpensTheInstalledManual) {
  fs::path manual = fs::path(kLaunchers) / "../../share/wrenmail/manual.html";
  ASSERT_TRUE(fs::exists(manual)) << "the build puts the manual beside the commands";
  for (const char* name : {"wr.wri", "WR.WRI", ""}) {
    fs::remove_all(root / "bin");
    fs::create_directories(root / "bin");
    Fake("x-www-browser");
    Ran r = Run("write", name);
    EXPECT_EQ(r.exitCode, 0) << r.said;
    ASSERT_TRUE(r.recorded.starts_with("x-www-browser ")) << r.recorded;
    std::string opened = r.recorded.substr(14, r.recorded.size() - 15);
    EXPECT_TRUE(fs::equivalent(opened, manual)) << opened;
  }
  XdgDefaults("text/html");
  Ran r = Run("write", "wr.wri");
  EXPECT_TRUE(r.recorded.starts_with("xdg-open ")) << r.recorded;
  // Another document is opened as itself; one that is not there fails.
  std::ofstream(root / "home" / "letter.html") << "<p>hi</p>";
  EXPECT_EQ(Run("write", "letter.html").recorded, "xdg-open letter.html\n");
  Ran missing = Run("write", "nothere.wri");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.said.find("there is no document nothere.wri"), std::string::npos);
}

// A launcher becomes the program it found, so a dispatcher that fails behind it (a default
// application that will not start, a browser dispatcher with no browser) fails the launcher.
TEST_F(Launchers, ADispatcherThatFailsFailsTheLauncher) {
  Script("sensible-browser", "#!/bin/sh\necho 'no browser' >&2\nexit 2\n");
  Ran browser = Run("write", "wr.wri");
  EXPECT_EQ(browser.exitCode, 2);
  EXPECT_EQ(browser.said, "no browser\n");
  Script("xdg-mime", "#!/bin/sh\necho some.desktop\n");
  Script("xdg-open", "#!/bin/sh\nexit 4\n");
  EXPECT_EQ(Run("winfile").exitCode, 4);
}

// Without a program for its job a launcher fails at once, so Wrenmail says "... failed",
// and says which programs it looked for, each once, in the order it looked.
TEST_F(Launchers, WithNothingInstalledEachFailsAtOnceSayingWhy) {
  struct Case {
    const char* launcher;
    const char* why;
    const char* tried;
  } cases[] = {
      {"calendar", "no calendar program is installed", "gnome-calendar korganizer evolution orage"},
      {"winfile", "no file manager is installed",
       "xdg-open nautilus dolphin thunar pcmanfm caja nemo mc"},
      {"progman", "no application menu or settings program is installed",
       "xfce4-appfinder krunner rofi wofi dmenu_run gnome-control-center systemsettings "
       "xfce4-settings-manager mate-control-center lxqt-config cinnamon-settings"},
      // nano is there but no terminal to run it in: the terminals looked for are named too.
      {"notepad", "no text editor is installed",
       "xdg-open gedit gnome-text-editor kate kwrite mousepad pluma xed featherpad leafpad nano "
       "x-terminal-emulator gnome-terminal konsole xfce4-terminal mate-terminal lxterminal xterm "
       "vim vi"},
      {"calc", "no calculator is installed",
       "gnome-calculator kcalc galculator mate-calc qalculate-gtk xcalc"},
      {"taskman", "no task manager is installed",
       "gnome-system-monitor plasma-systemmonitor ksysguard xfce4-taskmanager "
       "mate-system-monitor lxtask htop top"},
      {"control", "no settings program is installed",
       "gnome-control-center systemsettings xfce4-settings-manager mate-control-center "
       "lxqt-config cinnamon-settings"},
      {"telix", "no terminal program for boards is installed", "syncterm qodem telnet"},
      {"write", "no document viewer or browser is installed",
       "xdg-open x-www-browser firefox firefox-esr chromium epiphany-browser konqueror falkon "
       "sensible-browser"},
  };
  // xdg-mime that knows no default, and a text editor for a terminal without a terminal.
  Script("xdg-mime", "#!/bin/sh\nexit 0\n");
  Fake("nano");
  const fs::path report = root / "report";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    fs::remove(report);
    Ran r = Run(c.launcher, std::string(c.launcher) == "notepad" ? "useredit.txt" : "", report);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.said, std::string(c.launcher) + ": " + c.why + "\ntried: " + c.tried + "\n");
    EXPECT_EQ(r.recorded, "");
    EXPECT_EQ(Read(report), std::string(c.why) + "\ntried: " + c.tried + "\n");
  }
}

// A launcher that finds its program hands it no report file: the file stays as it was, and
// the program does not see the variable.
TEST_F(Launchers, AProgramFoundGetsNoReport) {
  Script("kcalc", "#!/bin/sh\necho \"kcalc [${WRENMAIL_LAUNCH_REPORT-unset}]\" >> \"$RECORD\"\n");
  const fs::path report = root / "report";
  std::ofstream(report) << "before";
  Ran r = Run("calc", "", report);
  EXPECT_EQ(r.exitCode, 0) << r.said;
  EXPECT_EQ(r.recorded, "kcalc [unset]\n");
  EXPECT_EQ(Read(report), "before");
  // Failing for want of a document, a launcher has looked for no program.
  Ran missing = Run("write", "nothere.wri", report);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(Read(report), "there is no document nothere.wri\n");
}

}  // namespace
