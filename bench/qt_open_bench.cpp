// Opening a big packet end to end in the real program: from the packet manager's OK to the
// first message shown with the lists filled, on the real Qt host and view (offscreen), the
// real pkunzip unpacking it and the real progress dialog loading it.
//
//   qt_open_bench make DIR COUNT
//     makes DIR/BENCH<COUNT>.QWK, a ZIP (zip -q -j, or libarchive's writer where zip is
//     missing) of CONTROL.DAT, MESSAGES.DAT and one index per conference plus PERSONAL.NDX:
//     messages of about 3.4 KB in 40 conferences, names drawn from 3,000 (one message in
//     twenty to the user, about a third to ALL), two subjects in five new and the rest
//     replies ("Re: ") in one of the ten threads of late, so that about two in three
//     subjects are distinct.
//
//   qt_open_bench open PACKET [--path menu|start-up] [--repetitions N] [--command-dir DIR]
//                             [--temp DIR]
//     each repetition starts a main window in a fresh home (so a fresh WORK) as the program
//     does. With --path menu (the default) QWK is empty at start-up (the tutorial is the
//     run's first load); then the packet is linked into <home>/QWK and File|Open QWK is
//     chosen from the menu. With --path start-up the packet waits in QWK when the program
//     starts, and start-up offers it: the run's first load, which also gathers the name and
//     subject lists. In the packet manager the clock starts and OK is clicked. The boxes and
//     dialogs that follow are answered at once, as a user who is waiting for them would: OK
//     to "When PKUnzip finishes click on OK" (the program then waits for pkunzip itself), OK
//     in the progress dialog once it has painted its last state, OK in Packet Info. The
//     clock stops when the command (or start-up) has returned, the first message shown, and
//     the main window has run the events it was left (its repaint with the lists). One line
//     a repetition: the whole, the part up to the progress dialog's showing (mostly
//     pkunzip), the walk under it, the rest; and the process's peak memory. pkunzip is the
//     build's (../lib/wrenmail beside this program) unless --command-dir names another
//     directory to find PKUNZIP in. scripts/bench-open.sh runs this against multimail.

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packets/packet_dialogs.h"
#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;
using wm::bench::Field;
using wm::bench::TextMaker;
using Clock = std::chrono::steady_clock;

constexpr int kConferences = 40;
const char* const kUser = "JOHN DOE";

// ---- the packet ----

// The record number of a block (the first block of the file is 1) as the index files keep
// it: a 4-byte Microsoft Binary Format number.
std::array<char, 4> MbfNumber(std::uint32_t n) {
  std::array<char, 4> b{};
  if (n == 0) return b;
  float f = static_cast<float>(n);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  std::uint32_t exponent = (bits >> 23) & 0xFF, mantissa = bits & 0x7FFFFF;
  b[0] = static_cast<char>(mantissa & 0xFF);
  b[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  b[2] = static_cast<char>((mantissa >> 16) & 0x7F);  // sign bit 0
  b[3] = static_cast<char>(exponent + 2);
  return b;
}

struct PacketStats {
  std::uint64_t messagesBytes = 0;
  std::size_t subjects = 0, names = 0, personal = 0;
};

// MESSAGES.DAT and the index files in dir.
PacketStats WriteMessages(const fsys::path& dir, int count) {
  TextMaker text(static_cast<unsigned>(count));
  const std::vector<std::string> names = wm::bench::BoardNames();
  std::vector<std::string> subjects;
  std::set<std::string> distinctSubjects, distinctNames;
  std::vector<std::string> indexes(kConferences), personal;
  PacketStats stats;

  std::ofstream out(dir / "MESSAGES.DAT", std::ios::binary);
  out << Field("Produced by the Qt open benchmark", 128);
  std::uint64_t block = 1;  // blocks written so far
  std::string previousLine = text.Line(60);
  for (int i = 0; i < count; ++i) {
    int conference = i * kConferences / count;
    std::string from = names[static_cast<std::size_t>(text.Below(static_cast<int>(names.size())))];
    int kind = text.Below(20);
    std::string to =
        kind == 0  ? kUser
        : kind < 7 ? "ALL"
                   : names[static_cast<std::size_t>(text.Below(static_cast<int>(names.size())))];
    std::string subject;
    if (subjects.empty() || text.Below(5) < 2) {
      // "modem upload 12345": new, and short enough for its "Re: " to fit the field.
      subject = text.Word().substr(0, 7) + " " + text.Word().substr(0, 7) + " " + std::to_string(i);
      subjects.push_back(subject);
    } else {
      // A reply in one of the threads of late.
      std::size_t back = static_cast<std::size_t>(
          text.Below(static_cast<int>(std::min<std::size_t>(subjects.size(), 10))));
      subject = "Re: " + subjects[subjects.size() - 1 - back];
    }
    subject.resize(std::min<std::size_t>(subject.size(), 25));
    distinctSubjects.insert(subject);
    distinctNames.insert(from);
    distinctNames.insert(to);

    // Lines ending in 0xE3: words, some quoting the message replied to, some blank.
    std::string body;
    std::size_t target = 3000 + static_cast<std::size_t>(text.Below(250));
    while (body.size() < target) {
      std::string line;
      switch (text.Below(10)) {
        case 0:
          line = "> " + previousLine;
          break;
        case 1:
          break;
        default:
          line = text.Line(30 + static_cast<std::size_t>(text.Below(48)));
      }
      if (!line.empty()) previousLine = line;
      body.append(line).push_back('\xE3');
    }
    body += "--- Bench Door 1.0\xE3 * Origin: The Bench Board (1:234/567)\xE3";
    std::size_t blocks = wm::bench::PadToBlocks(body);

    std::string header = " " + Field(std::to_string(i + 1), 7) + wm::bench::DateOf(i) +
                         Field(to, 25) + Field(from, 25) + Field(subject, 25) + Field("", 12) +
                         Field("", 8) + Field(std::to_string(blocks + 1), 6) + '\xE1';
    header.push_back(static_cast<char>(conference & 0xFF));
    header.push_back(static_cast<char>(conference >> 8));
    header.push_back(static_cast<char>((i + 1) & 0xFF));
    header.push_back(static_cast<char>(((i + 1) >> 8) & 0xFF));
    header.push_back(' ');
    out << header << body;

    std::array<char, 4> record = MbfNumber(static_cast<std::uint32_t>(block + 1));
    std::string entry(record.data(), 4);
    entry.push_back(static_cast<char>(conference));
    indexes[static_cast<std::size_t>(conference)] += entry;
    if (to == kUser) personal.push_back(entry), ++stats.personal;
    block += 1 + blocks;
  }
  out.close();
  for (int c = 0; c < kConferences; ++c) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.NDX", c);
    std::ofstream(dir / name, std::ios::binary) << indexes[static_cast<std::size_t>(c)];
  }
  std::string all;
  for (const std::string& e : personal) all += e;
  std::ofstream(dir / "PERSONAL.NDX", std::ios::binary) << all;
  stats.messagesBytes = fsys::file_size(dir / "MESSAGES.DAT");
  stats.subjects = distinctSubjects.size();
  stats.names = distinctNames.size();
  return stats;
}

std::string ControlDat(int count) {
  return wm::bench::ControlDat({.sysop = "Sam Sysop, Sysop",
                                .date = "06-05-1994,21:30:00",
                                .user = kUser,
                                .messages = count,
                                .conferences = kConferences,
                                .trailer = ""});
}

int MakePacket(const fsys::path& dir, int count) {
  fsys::path source = dir / ("source-" + std::to_string(count));
  fsys::remove_all(source);
  fsys::create_directories(source);
  PacketStats stats = WriteMessages(source, count);
  std::ofstream(source / "CONTROL.DAT", std::ios::binary) << ControlDat(count);
  std::ofstream(source / "DOOR.ID", std::ios::binary)
      << "DOOR = BENCHDOOR\r\nVERSION = 1.0\r\nSYSTEM = Bench\r\nCONTROLNAME = BENCH\r\n";
  std::vector<fsys::path> files;
  for (const auto& e : fsys::directory_iterator(source)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  fsys::path zip = dir / ("BENCH" + std::to_string(count) + ".QWK");
  fsys::remove(zip);
  const char* packer = "zip -q -j (Info-ZIP, default level)";
  if (wm::bench::RunCommand(wm::bench::ZipCommand(zip, files)) != 0) {
    fsys::remove(zip);
    if (!wm::bench::ZipWithLibarchive(zip, files)) {
      std::cerr << "cannot write " << zip << "\n";
      return 1;
    }
    packer = "libarchive's ZIP writer, default level";
  }
  fsys::remove_all(source);
  std::cout << "packet " << zip.string() << " messages=" << count
            << " messages_dat_bytes=" << stats.messagesBytes
            << " packet_bytes=" << fsys::file_size(zip) << " subjects=" << stats.subjects
            << " names=" << stats.names << " personal=" << stats.personal << " packer=\"" << packer
            << "\"\n";
  return 0;
}

// ---- the open ----

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

bool ClickButton(QDialog& window, const QString& text) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled() && b->text() == text) {
      b->click();
      return true;
    }
  return false;
}

// The first dialog window shown after OK is the progress dialog: the walk starts then.
class ShowWatcher : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (armed && !shownAt && event->type() == QEvent::Show && qobject_cast<QDialog*>(object))
      shownAt = Clock::now();
    return false;
  }
  bool armed = false;
  std::optional<Clock::time_point> shownAt;
};

struct Times {
  double total = 0, toProgress = 0, walk = 0, after = 0;
};

struct OpenRun {
  std::string home, commandDir, dataDir, lock;
  int expected = 0;
  bool startUp = false;  // opened from start-up rather than from the menu
  std::vector<std::string> unexpected;
  bool opening = false;
  Clock::time_point ok, walked, info;
  std::string packetLine;
};

// One open in a fresh home; false (with the reason on stderr) when anything went otherwise
// than a user opening the packet would see it.
bool OpenOnce(OpenRun& run, const fsys::path& packet, Times& times, ShowWatcher& watcher) {
  watcher.armed = false;
  watcher.shownAt.reset();
  wm::qt::QtHost host(run.commandDir, QString::fromStdString(run.lock));
  wm::MainWindow window(host, run.home, wm::ProgramPaths{run.commandDir, run.dataDir});
  wm::qt::MainView view(window, host);
  host.answerMessageBox = [&](std::string_view text, std::string_view, wm::ui::Buttons buttons) {
    if (run.opening && text == "When PKUnzip finishes click on OK") return wm::ui::Answer::Ok;
    // The packet has no welcome screen, and a fresh home no tagline file.
    if (run.opening && text == "No welcome file found!") return wm::ui::Answer::Ok;
    if (text.starts_with("Tagline file 'wr.tag' not found.")) return wm::ui::Answer::Ok;
    run.unexpected.push_back("message box \"" + std::string(text) + "\"");
    return buttons == wm::ui::Buttons::YesNo ? wm::ui::Answer::No
           : buttons == wm::ui::Buttons::Ok  ? wm::ui::Answer::Ok
                                             : wm::ui::Answer::Cancel;
  };
  host.answerFileOpen = [&](std::string_view title, std::string_view, std::string_view) {
    run.unexpected.push_back("file dialog \"" + std::string(title) + "\"");
    return std::optional<std::string>();
  };
  host.answerInput = [&](std::string_view caption, std::string_view) {
    run.unexpected.push_back("input dialog \"" + std::string(caption) + "\"");
    return std::optional<std::string>();
  };
  host.onDialogShown = [&](wm::ui::Dialog& dialog, QDialog& w) {
    const std::string& name = dialog.Name();
    if (run.opening && name == "PACKET") {
      auto& list = static_cast<wm::PacketDialog&>(dialog).PacketList();
      run.packetLine = list.Count() > 0 ? list.TextCopy(0) : "";
      watcher.armed = true;
      run.ok = Clock::now();
      if (list.Count() == 1 && list.Selection() == 0 && ClickButton(w, QStringLiteral("OK")))
        return;
      run.unexpected.push_back("packet manager without the one packet selected");
    } else if (name == "PARUSE") {  // also the tutorial's load at start-up
      if (run.opening) run.walked = Clock::now();
      QApplication::processEvents();  // what the load left to paint
      if (ClickButton(w, QStringLiteral("OK"))) return;
      run.unexpected.push_back("progress dialog without its OK");
    } else if (run.opening && name == "INFO") {
      run.info = Clock::now();
      if (ClickButton(w, QStringLiteral("OK"))) return;
      run.unexpected.push_back("Packet Info without its OK");
    } else if (name == "ABOUT") {  // every start-up shows it
      if (ClickButton(w, QStringLiteral("OK"))) return;
      run.unexpected.push_back("About box without its OK");
    } else {
      run.unexpected.push_back("dialog " + name);
    }
    dialog.Command(wm::ui::kDialogCancel);
    if (!dialog.Ended()) dialog.End(wm::ui::kDialogCancel);
  };

  auto linkPacket = [&](const fsys::path& qwk) {
    fsys::create_directories(qwk);
    std::error_code linkError;
    fsys::create_hard_link(packet, qwk / packet.filename(), linkError);
    if (linkError) fsys::copy_file(packet, qwk / packet.filename());
  };
  Clock::time_point end;
  if (run.startUp) {
    // The packet waits in QWK when the program starts: start-up offers it in the packet
    // manager, and this is the run's first load.
    linkPacket(fsys::path(run.home) / "QWK");
    run.opening = true;
    host.Guard().Run([&] { window.SetUp(); });
    QApplication::processEvents();  // the main window shows the lists and the message
    end = Clock::now();
  } else {
    // Start-up with nothing in QWK (the tutorial is loaded), then File|Open QWK.
    host.Guard().Run([&] { window.SetUp(); });
    QApplication::processEvents();
    if (!run.unexpected.empty() || host.Guard().Failed() || window.Closed()) {
      std::cerr << "start-up did not go as expected\n";
      for (const std::string& u : run.unexpected) std::cerr << "unexpected " << u << "\n";
      return false;
    }
    linkPacket(window.Shared().settings.pathTable.qwkDir.str());
    QAction* open = nullptr;
    for (QAction* a : view.findChildren<QAction*>())
      if (a->data().toInt() == wm::menu::kOpenQwk) open = a;
    if (!open) {
      std::cerr << "no Open QWK in the menu\n";
      return false;
    }
    run.opening = true;
    open->trigger();
    QApplication::processEvents();  // the main window shows the lists and the message
    end = Clock::now();
  }
  run.opening = false;
  watcher.armed = false;

  bool good = run.unexpected.empty() && !host.Guard().Failed() && watcher.shownAt;
  for (const std::string& u : run.unexpected) std::cerr << "unexpected " << u << "\n";
  auto count = window.Parts().store.State().messageCount;
  if (count != run.expected || window.Shared().lists.summaryList.Count() != run.expected) {
    std::cerr << "loaded " << count << " messages (" << window.Shared().lists.summaryList.Count()
              << " summary lines), expected " << run.expected << "\n";
    good = false;
  }
  // The first message stands in the edit box, shown by the view.
  auto* edit = view.findChild<QPlainTextEdit*>();
  // Names and subjects are gathered by the first load of a run only.
  bool namesWanted = run.startUp;
  if ((namesWanted && (window.Shared().lists.nameList.Count() == 0 ||
                       window.Shared().lists.subjectList.Count() == 0)) ||
      !edit || !edit->toPlainText().contains(QStringLiteral("Origin: The Bench Board"))) {
    std::cerr << "lists or first message missing: names " << window.Shared().lists.nameList.Count()
              << ", subjects " << window.Shared().lists.subjectList.Count() << "\n";
    good = false;
  }
  if (!good) return false;
  times.total = Seconds(run.ok, end);
  times.toProgress = Seconds(run.ok, *watcher.shownAt);
  times.walk = Seconds(*watcher.shownAt, run.walked);
  times.after = Seconds(run.walked, end);
  return true;
}

std::string Canonical(const fsys::path& p) {
  std::error_code ignored;
  fsys::path c = fsys::weakly_canonical(p, ignored);
  return (c.empty() ? p : c).string();
}

int Open(const fsys::path& packet, bool startUp, int repetitions, std::string commandDir,
         fsys::path temp) {
  if (!fsys::is_regular_file(packet)) {
    std::cerr << "no packet " << packet << "\n";
    return 1;
  }
  // BENCH<count>.QWK says how many messages must load.
  std::string stem = packet.stem().string();
  int expected = std::atoi(stem.substr(stem.find_first_of("0123456789")).c_str());
  fsys::path exeDir = fsys::path(QCoreApplication::applicationDirPath().toStdString());
  if (commandDir.empty()) commandDir = Canonical(exeDir / ".." / "lib" / "wrenmail");
  std::string dataDir = Canonical(exeDir / ".." / "share" / "wrenmail");
  if (temp.empty()) temp = packet.parent_path();
  ShowWatcher watcher;
  qApp->installEventFilter(&watcher);
  for (int r = 1; r <= repetitions; ++r) {
    std::string pattern = (temp / "wrenmail-open-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "mkdtemp failed in " << temp << "\n";
      return 1;
    }
    OpenRun run;
    run.home = pattern;
    run.commandDir = commandDir;
    run.dataDir = dataDir;
    run.lock = pattern + "/wrenmail.lock";
    run.expected = expected;
    run.startUp = startUp;
    Times times;
    long before = ResidentKb();
    bool ok = OpenOnce(run, packet, times, watcher);
    std::error_code ignored;
    fsys::remove_all(pattern, ignored);
    if (!ok) return 1;
    std::printf(
        "wrenmail path=%s messages=%d repetition=%d open_s=%.4f to_progress_s=%.4f walk_s=%.4f "
        "after_walk_s=%.4f rss_before_mb=%.1f peak_rss_mb=%.1f\n",
        startUp ? "start-up" : "menu", expected, r, times.total, times.toProgress, times.walk,
        times.after, static_cast<double>(before) / 1024.0, static_cast<double>(PeakKb()) / 1024.0);
    std::fflush(stdout);
  }
  qApp->removeEventFilter(&watcher);
  return 0;
}

int Usage() {
  std::cerr << "usage: qt_open_bench make DIR COUNT\n"
               "       qt_open_bench open PACKET [--path menu|start-up] [--repetitions N]\n"
               "                     [--command-dir DIR] [--temp DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "make") return MakePacket(args[1], std::atoi(args[2].c_str()));
  if (args.size() < 2 || args[0] != "open") return Usage();
  int repetitions = 1;
  std::string commandDir, temp, path = "menu";
  for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--repetitions")
      repetitions = std::atoi(args[i + 1].c_str());
    else if (args[i] == "--command-dir")
      commandDir = args[i + 1];
    else if (args[i] == "--temp")
      temp = args[i + 1];
    else if (args[i] == "--path" && (args[i + 1] == "menu" || args[i + 1] == "start-up"))
      path = args[i + 1];
    else
      return Usage();
  }
  if (args.size() % 2 != 0 || repetitions < 1) return Usage();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wrenmail"));
  QApplication::setQuitOnLastWindowClosed(false);
  return Open(args[1], path == "start-up", repetitions, commandDir, temp);
}
