// Loading a database through the real Qt progress dialog "PARUSE" (offscreen), against a
// plain sequential read of the same MESSAGES.DAT and the same load on the scripted host, in
// the same run, repetitions interleaved.
//
// Files of 20,000 and 100,000 messages of about 3.4 KB are made once per run in a temporary
// folder (TMPDIR): 40 conferences, names drawn from 3,000 (one message in twenty to the user,
// about a third to ALL), two subjects in five new and the rest replies ("Re: ") in one of
// the ten threads of late, so that about seven subjects in ten are distinct. Every load is the
// first of a run (names and subjects are collected too). The Qt load runs on the real host with the
// main window shown; in the dialog the events left by the load are let run (the last state is
// painted) and OK is clicked. Repaints of the dialog are counted. At the end the ratios are
// printed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "shell/main_window.h"
#include "support/loads.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kSizes[] = {20'000, 100'000};
constexpr int kConferences = 40;
const char* const kUser = "JOHN DOE";

const char* const kWords[] = {
    "the",     "packet", "board",   "reply",  "mail",    "door",    "modem",    "sysop",
    "file",    "night",  "thanks",  "upload", "node",    "message", "echo",     "netmail",
    "baud",    "caller", "ansi",    "game",   "weekend", "backup",  "hard",     "drive",
    "driver",  "card",   "sound",   "screen", "print",   "update",  "trade",    "sale",
    "meeting", "club",   "program", "source", "compile", "error",   "question", "answer"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

std::string Word(std::mt19937& random) {
  return kWords[random() % kWordCount];
}

// One message: header block, text of about 3.3 KB in lines ended by 0xE3 (some quoted, some
// blank).
std::string MessageBytes(const std::string& to, const std::string& from, const std::string& subject,
                         int conference, std::mt19937& random) {
  std::string text;
  std::size_t target = 3200 + random() % 200;
  while (text.size() < target) {
    int kind = static_cast<int>(random() % 10);
    std::string line = kind == 0 ? "" : kind < 3 ? " > " : "";
    if (kind != 0)
      while (line.size() < 40 + random() % 30) line.append(Word(random)).append(" ");
    text.append(line).push_back('\xE3');
  }
  return wm::bench::MessageWithText("1", to, from, subject, conference, std::move(text));
}

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
  std::size_t subjects = 0, names = 0;  // distinct
};

std::string TempRoot() {
  static const std::string root = wm::bench::MakeTempDir("wrenmail-qt-load-bench");
  return root;
}

const Database& MakeDatabase(int count) {
  static std::map<int, Database> made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  Database db;
  db.dir = TempRoot() + "/work-" + std::to_string(count);
  fsys::create_directories(db.dir);
  db.path = db.dir + "/MESSAGES.DAT";
  std::ofstream out(db.path, std::ios::binary);
  out << wm::bench::Field("Produced by the Qt load benchmark", 128);
  std::mt19937 random(count);
  const std::vector<std::string> names = wm::bench::BoardNames();
  std::vector<std::string> subjects;
  std::set<std::string> distinctSubjects, distinctNames;
  for (int i = 0; i < count; ++i) {
    int conference = i * kConferences / count;
    std::string from = names[random() % names.size()];
    int kind = static_cast<int>(random() % 20);
    std::string to = kind == 0 ? kUser : kind < 7 ? "ALL" : names[random() % names.size()];
    std::string subject;
    if (subjects.empty() || random() % 5 < 2) {
      // "modem upload 12345": new, and short enough for its "Re: " to fit the field.
      subject =
          Word(random).substr(0, 7) + " " + Word(random).substr(0, 7) + " " + std::to_string(i);
      subjects.push_back(subject);
    } else {
      // A reply in one of the threads of late.
      subject =
          "Re: " +
          subjects[subjects.size() - 1 - random() % std::min<std::size_t>(subjects.size(), 10)];
    }
    subject.resize(std::min<std::size_t>(subject.size(), 25));
    distinctSubjects.insert(subject);
    distinctNames.insert(from);
    distinctNames.insert(to);
    out << MessageBytes(to, from, subject, conference, random);
  }
  out.close();
  db.bytes = fsys::file_size(db.path);
  db.subjects = distinctSubjects.size();
  db.names = distinctNames.size();
  return made.emplace(count, db).first->second;
}

// Settings and conference tables of a main window loading the database in its WORK folder.
void Prepare(wm::MainWindow& window, const Database& db) {
  window.Shared().lists.conferenceNumbers.Clear();
  window.Shared().lists.conferenceNames.Clear();
  wm::bench::PrepareInbox(window, db.dir, kUser, kConferences);
}

// Counts the repaints of dialog windows (one paint event of the window per repaint).
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QDialog*>(object)) ++paints;
    return false;
  }
  long paints = 0;
};

struct QtLoader {
  explicit QtLoader(const Database& db)
      : host("", QString::fromStdString(TempRoot() + "/wrenmail.lock")),
        window(host, db.dir),
        view(window, host) {
    Prepare(window, db);
    host.onDialogShown = [this](wm::ui::Dialog& dialog, QDialog& w) {
      if (dialog.Name() != "PARUSE") return;
      QApplication::processEvents();  // what the load left to paint
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == QStringLiteral("OK")) b->click();
      if (!dialog.Ended()) failed = true;
    };
    host.answerMessageBox = [this](std::string_view, std::string_view, wm::ui::Buttons) {
      failed = true;
      return wm::ui::Answer::Ok;
    };
    view.show();
    QApplication::processEvents();
  }
  wm::qt::QtHost host;
  wm::MainWindow window;
  wm::qt::MainView view;
  bool failed = false;
};

std::map<int, double> repaintsPerLoad;

void QtLoad(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  const Database& db = MakeDatabase(count);
  auto loader = std::make_unique<QtLoader>(db);
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  for (auto _ : state) {
    state.PauseTiming();
    wm::bench::ForgetLoad(loader->window);
    QApplication::processEvents();
    counter.paints = 0;
    state.ResumeTiming();
    loader->window.Parts().store.LoadDatabase();
    QApplication::processEvents();  // the main window shows the lists
  }
  qApp->removeEventFilter(&counter);
  if (loader->failed) state.SkipWithError("the dialog did not end as expected");
  if (loader->window.Parts().store.State().messageCount != count)
    state.SkipWithError("wrong message count");
  repaintsPerLoad[count] = static_cast<double>(counter.paints);
  state.counters["repaints"] = static_cast<double>(counter.paints);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

void HeadlessLoad(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  const Database& db = MakeDatabase(count);
  wm::headless::ScriptedHost host;
  host.ConfirmLoads();
  wm::MainWindow window(host, db.dir);
  Prepare(window, db);
  for (auto _ : state) {
    state.PauseTiming();
    wm::bench::ForgetLoad(window);
    host.dialogCanvas.ops.clear();
    state.ResumeTiming();
    window.Parts().store.LoadDatabase();
  }
  if (window.Parts().store.State().messageCount != count)
    state.SkipWithError("wrong message count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

void SequentialRead(benchmark::State& state) {
  const Database& db = MakeDatabase(static_cast<int>(state.range(0)));
  wm::bench::ReadThrough(state, db.dir, db.path, db.bytes);
}

BENCHMARK(QtLoad)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessLoad)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialRead)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.singleRuns = false}) {}

  void PrintSummary(std::ostream& out) const {
    auto time = [&](const char* what, int count) {
      return Time(std::string(what) + "/" + std::to_string(count));
    };
    out << "\nLoads against a sequential read of the same file (medians):\n";
    for (int count : kSizes) {
      const Database& db = MakeDatabase(count);
      double read = time("SequentialRead", count), qt = time("QtLoad", count),
             headless = time("HeadlessLoad", count);
      if (read <= 0 || qt <= 0 || headless <= 0) continue;
      out << "  " << count << " messages (" << db.bytes / 1'000'000 << " MB, " << db.subjects
          << " subjects, " << db.names << " names): Qt load " << qt / read
          << ", scripted-host load " << headless / read << ", Qt / scripted " << qt / headless
          << ", repaints " << repaintsPerLoad[count] << "\n";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Repetitions interleaved, so that the machine's drifts fall on every benchmark alike;
  // flags given on the command line come after these and win.
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"}))
    return 1;
  return wm::bench::RunWithSummary<RatioReporter>(TempRoot);
}
