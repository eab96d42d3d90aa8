// Packing the OUTBOX into the reply packet: the pkzip command (and the library behind it, with
// ISA-L and with zlib) against Info-ZIP's `zip -jq` on the same OUTBOX in the same run.
//
// The OUTBOX, MYBBS.MSG of 10 MB, is made once per run in a temporary folder (TMPDIR): block
// 0 with the board's id, then replies of a header block and text blocks of 128 bytes, lines
// of mail-like words ending in 0xE3 (some quoted, some blank), padded with blanks. Two cases:
// "new", where each iteration makes the reply packet afresh, and "replace", where the packet
// is there already, made by zip, holding an older OUTBOX of 8 MB and a small TODOOR.DAT, and
// the OUTBOX takes the old one's place. Each iteration starts from the same packet (restored
// outside the timing). At the end the ratios to zip, the packets' sizes and the commands'
// peak memory are printed. pkzip is looked for where the build puts it beside this benchmark
// (../lib/wrenmail/pkzip).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "add_files.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kOutboxBytes = 10'000'000;
constexpr size_t kOldOutboxBytes = 8'000'000;

const char* const kWords[] = {
    "the",      "of",       "and",      "to",         "a",       "in",      "is",      "it",
    "you",      "that",     "he",       "was",        "for",     "on",      "are",     "with",
    "as",       "I",        "his",      "they",       "be",      "at",      "one",     "have",
    "this",     "from",     "or",       "had",        "by",      "not",     "but",     "what",
    "some",     "we",       "can",      "out",        "other",   "were",    "all",     "there",
    "when",     "up",       "use",      "your",       "how",     "said",    "an",      "each",
    "she",      "which",    "do",       "their",      "time",    "if",      "will",    "way",
    "about",    "many",     "then",     "them",       "would",   "write",   "like",    "so",
    "these",    "her",      "long",     "make",       "thing",   "see",     "him",     "two",
    "has",      "look",     "more",     "day",        "could",   "go",      "come",    "did",
    "number",   "sound",    "no",       "most",       "people",  "my",      "over",    "know",
    "water",    "than",     "call",     "first",      "who",     "may",     "down",    "side",
    "been",     "now",      "find",     "any",        "new",     "work",    "part",    "take",
    "get",      "place",    "made",     "live",       "where",   "after",   "back",    "little",
    "only",     "round",    "man",      "year",       "came",    "show",    "every",   "good",
    "board",    "sysop",    "message",  "reply",      "packet",  "modem",   "baud",    "upload",
    "download", "file",     "area",     "conference", "echo",    "netmail", "node",    "caller",
    "door",     "game",     "BBS",      "QWK",        "offline", "reader",  "mail",    "zip",
    "thanks",   "anyone",   "know",     "where",      "driver",  "card",    "printer", "disk",
    "drive",    "megabyte", "computer", "program",    "version", "update",  "release", "patch",
    "weekend",  "tonight",  "tomorrow", "Friday",     "meeting", "club",    "users",   "group",
    "question", "answer",   "problem",  "works",      "fine",    "again",   "system",  "memory",
    "DOS",      "Windows",  "config",   "autoexec",   "batch",   "setup",   "install", "screen",
    "colour",   "ANSI",     "terminal", "phone",      "line",    "busy",    "connect", "speed",
};

// Words drawn with a skew toward the common ones, as in real mail.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  std::string Line(size_t width) {
    std::string line;
    while (line.size() < width) {
      const double u = unit_(random_);
      line += kWords[static_cast<size_t>(u * u * std::size(kWords))];
      line += ' ';
    }
    line.pop_back();
    return line;
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// An OUTBOX of at least `size` bytes: block 0, then replies of a header block and text
// blocks whose lines end in 0xE3, padded with blanks.
std::string Outbox(size_t size, unsigned seed) {
  static const char* const kNames[] = {"ALL",        "SYSOP",        "JOHN SMITH",
                                       "MARY JONES", "BOB WILLIAMS", "SUSAN BROWN"};
  TextMaker text(seed);
  std::string outbox = Field("MYBBS", 128);
  outbox.reserve(size + 8192);
  std::string previousLine = text.Line(60);
  for (int i = 1; outbox.size() < size; ++i) {
    std::string body;
    while (body.size() < 1200 + static_cast<size_t>(text.Below(2400))) {
      std::string line;
      switch (text.Below(10)) {
        case 0:
        case 1:
          line = " > " + previousLine;  // quoting the message replied to
          break;
        case 2:
          line.clear();
          break;
        default:
          line = text.Line(30 + static_cast<size_t>(text.Below(45)));
      }
      previousLine = line.empty() ? previousLine : line;
      body += line;
      body += '\xE3';
    }
    body += "\xE3---\xE3 * Wrenmail 1.10 * The reader of the bench\xE3";
    const size_t blocks = (body.size() + 127) / 128;
    body.resize(blocks * 128, ' ');
    char dateTime[40];
    std::snprintf(dateTime, sizeof dateTime, "%02d-%02d-94%02d:%02d", 1 + i % 12, 1 + i % 28,
                  i % 24, i % 60);
    std::string header = " " + Field(std::to_string(i % 17), 7) + dateTime +
                         Field(kNames[text.Below(std::size(kNames))], 25) + Field("JOHN DOE", 25) +
                         Field("Re: " + text.Line(12), 25) + Field("", 12) +
                         Field(std::to_string(1000 + i), 8) + Field(std::to_string(blocks + 1), 6) +
                         '\xE1';
    header += static_cast<char>(i % 17);
    header += '\0';
    header += "   ";
    outbox += header;
    outbox += body;
  }
  return outbox;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Starts the commands from a helper process forked before the OUTBOX is made. A child starts
// with the peak memory figure of the process it was spawned from (Linux keeps it across
// exec), and the helper's stays at a few MB.
class Spawner {
 public:
  Spawner() {
    int request[2];
    int reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) std::abort();
    helper_ = fork();
    if (helper_ == 0) {
      close(request[1]);
      close(reply[0]);
      Serve(request[0], reply[1]);
      _exit(0);
    }
    close(request[0]);
    close(reply[1]);
    to_ = request[1];
    from_ = reply[0];
  }
  ~Spawner() {
    close(to_);
    close(from_);
    waitpid(helper_, nullptr, 0);
  }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  // Runs a command to its end; `peakKb` gets its maximum resident set size.
  bool Run(const std::vector<std::string>& args, long* peakKb = nullptr) {
    std::string message;
    for (const auto& a : args) message += a + '\0';
    const auto size = static_cast<uint32_t>(message.size());
    long answer[2] = {0, 0};
    if (!WriteAll(to_, &size, sizeof size) || !WriteAll(to_, message.data(), size) ||
        !ReadAll(from_, answer, sizeof answer)) {
      return false;
    }
    if (peakKb != nullptr) *peakKb = answer[1];
    return answer[0] != 0;
  }

 private:
  static void Serve(int in, int out) {
    for (uint32_t size = 0; ReadAll(in, &size, sizeof size);) {
      std::string message(size, '\0');
      if (!ReadAll(in, message.data(), size)) return;
      std::vector<char*> argv;
      for (size_t at = 0; at < message.size(); at = message.find('\0', at) + 1) {
        argv.push_back(&message[at]);
      }
      argv.push_back(nullptr);
      long answer[2] = {0, 0};
      pid_t pid = 0;
      if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        answer[0] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        answer[1] = usage.ru_maxrss;
      }
      if (!WriteAll(out, answer, sizeof answer)) return;
    }
  }

  pid_t helper_ = -1;
  int to_ = -1;
  int from_ = -1;
};

Spawner* spawner = nullptr;

// The pkzip command of this build, or empty.
std::string PkzipCommand() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path command = self.parent_path().parent_path() / "lib" / "wrenmail" / "pkzip";
  return !ec && fs::exists(command) ? command.string() : std::string();
}

enum class Packer { kCommand, kOurs, kOursZlib, kZip };
enum class Case { kNew, kReplace };

const char* NameOf(Packer who) {
  switch (who) {
    case Packer::kCommand:
      return "pkzip_command";
    case Packer::kOurs:
      return "ours";
    case Packer::kOursZlib:
      return "ours_zlib";
    case Packer::kZip:
      return "zip";
  }
  return "";
}

const char* NameOf(Case c) {
  return c == Case::kNew ? "new" : "replace";
}

class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "pkzip_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    fs::create_directories(root_ / "WORK");
    fs::create_directories(root_ / "OLD");
    fs::create_directories(root_ / "REP");
    outbox_ = root_ / "WORK" / "MYBBS.MSG";
    const std::string bytes = Outbox(kOutboxBytes, 1);
    outboxBytes_ = bytes.size();
    WriteFile(outbox_, bytes);
    // Last time's reply packet: an older, shorter OUTBOX and a small file beside it.
    WriteFile(root_ / "OLD" / "MYBBS.MSG", Outbox(kOldOutboxBytes, 2));
    WriteFile(root_ / "OLD" / "TODOOR.DAT", "ADD 1\r\nDROP 7\r\n");
    oldPacket_ = root_ / "OLD.REP";
    if (!spawner->Run({"zip", "-jq", oldPacket_.string(), (root_ / "OLD" / "MYBBS.MSG").string(),
                       (root_ / "OLD" / "TODOOR.DAT").string()})) {
      std::ostringstream err;
      wm::pkzip::AddToArchive(
          oldPacket_.string(),
          {(root_ / "OLD" / "MYBBS.MSG").string(), (root_ / "OLD" / "TODOOR.DAT").string()}, err);
      zipMissing_ = true;
    }
  }
  ~Workspace() { fs::remove_all(root_); }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The reply packet as the case starts it: none, or last time's.
  fs::path Prepare(Case c) const {
    const fs::path packet = root_ / "REP" / "MYBBS.REP";
    fs::remove(packet);
    if (c == Case::kReplace) fs::copy_file(oldPacket_, packet);
    return packet;
  }

  const fs::path& outbox() const { return outbox_; }
  size_t outboxBytes() const { return outboxBytes_; }
  bool zipMissing() const { return zipMissing_; }

 private:
  fs::path root_;
  fs::path outbox_;
  fs::path oldPacket_;
  size_t outboxBytes_ = 0;
  bool zipMissing_ = false;
};

Workspace* workspace = nullptr;

void Pack(benchmark::State& state, Packer who, Case c) {
  static const std::string command = PkzipCommand();
  if (who == Packer::kCommand && command.empty()) {
    state.SkipWithError("no pkzip beside the benchmark");
    return;
  }
  if (who == Packer::kZip && workspace->zipMissing()) {
    state.SkipWithError("no zip on PATH");
    return;
  }
  if (who == Packer::kOursZlib && !wm::pkzip::HaveCompressor(wm::pkzip::Compressor::kZlib)) {
    state.SkipWithError("built without zlib");
    return;
  }
  long peakKb = 0;
  uint64_t packetBytes = 0;
  const std::string outbox = workspace->outbox().string();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path packet = workspace->Prepare(c);
    state.ResumeTiming();
    bool ok = false;
    long runPeakKb = 0;
    switch (who) {
      case Packer::kCommand:
        ok = spawner->Run({command, packet.string(), outbox}, &runPeakKb);
        break;
      case Packer::kZip:
        ok = spawner->Run({"zip", "-jq", packet.string(), outbox}, &runPeakKb);
        break;
      case Packer::kOurs:
      case Packer::kOursZlib: {
        std::ostringstream err;
        const auto compressor =
            who == Packer::kOurs ? wm::pkzip::DefaultCompressor() : wm::pkzip::Compressor::kZlib;
        ok = wm::pkzip::AddToArchive(packet.string(), {outbox}, err, {.compressor = compressor})
                 .status == wm::pkzip::AddStatus::kOk;
        break;
      }
    }
    if (!ok) {
      state.SkipWithError("packing failed");
      return;
    }
    peakKb = std::max(peakKb, runPeakKb);
    state.PauseTiming();
    packetBytes = fs::file_size(packet);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * workspace->outboxBytes()));
  state.counters["packet_MB"] = static_cast<double>(packetBytes) / 1e6;
  if (peakKb > 0) state.counters["peak_RSS_MB"] = static_cast<double>(peakKb) / 1024.0;
}

// Console output as usual; keeps each packer's time (the median when repeated), packet size
// and peak memory per case.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        const std::string& name = run.run_name.function_name;
        times_[name] = run.GetAdjustedRealTime();
        for (const auto& [counter, into] :
             {std::pair{"packet_MB", &sizes_}, std::pair{"peak_RSS_MB", &peaks_}}) {
          const auto it = run.counters.find(counter);
          if (it != run.counters.end()) (*into)[name] = static_cast<double>(it->second);
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(std::ostream& out) const {
    const auto of = [](const std::map<std::string, double>& values, Packer who, Case c) {
      const auto it = values.find(std::string("pack/") + NameOf(who) + "/" + NameOf(c));
      return it != values.end() ? it->second : 0.0;
    };
    out << "\ntime as a ratio to zip -jq (lower is faster; target at most 1.0):\n";
    for (const Case c : {Case::kNew, Case::kReplace}) {
      const double zip = of(times_, Packer::kZip, c);
      if (zip == 0) continue;
      out << "  " << NameOf(c) << ": the pkzip command " << of(times_, Packer::kCommand, c) / zip
          << ", ours " << of(times_, Packer::kOurs, c) / zip << ", ours with zlib "
          << of(times_, Packer::kOursZlib, c) / zip << '\n';
    }
    out << "packet size (MB):\n";
    for (const Case c : {Case::kNew, Case::kReplace}) {
      out << "  " << NameOf(c) << ": pkzip " << of(sizes_, Packer::kCommand, c) << ", zip "
          << of(sizes_, Packer::kZip, c) << ", ours with zlib " << of(sizes_, Packer::kOursZlib, c)
          << '\n';
    }
    out << "peak memory (maximum resident set size, MB):\n";
    for (const Case c : {Case::kNew, Case::kReplace}) {
      out << "  " << NameOf(c) << ": pkzip " << of(peaks_, Packer::kCommand, c) << ", zip "
          << of(peaks_, Packer::kZip, c) << '\n';
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> sizes_;
  std::map<std::string, double> peaks_;
};

}  // namespace

int main(int argc, char** argv) {
  Spawner commands;
  spawner = &commands;
  Workspace space;
  workspace = &space;
  for (const Case c : {Case::kNew, Case::kReplace}) {
    for (const Packer who : {Packer::kCommand, Packer::kOurs, Packer::kOursZlib, Packer::kZip}) {
      const std::string name = std::string("pack/") + NameOf(who) + "/" + NameOf(c);
      benchmark::RegisterBenchmark(name.c_str(), Pack, who, c)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("deflate", wm::pkzip::NameOf(wm::pkzip::DefaultCompressor()));
  benchmark::AddCustomContext("OUTBOX bytes", std::to_string(space.outboxBytes()));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(std::cout);
  benchmark::Shutdown();
}
