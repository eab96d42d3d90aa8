// Unpacking a mail packet: our ExtractFlat (with our ZIP reader and ISA-L, and through
// libarchive alone) and the pkunzip command against Debian's unzip on the same packet in the
// same run. The two commands' peak memory (maximum resident set size) is kept too.
//
// Packets of 10,000, 50,000 and 100,000 messages of about 3 KB are made once per run in a
// temporary folder (TMPDIR): CONTROL.DAT, MESSAGES.DAT in 128-byte blocks, index files and a
// few small text files, zipped by `zip -q -j` (default level) or, without zip, by libarchive's
// writer at its default level. Each iteration unpacks into an emptied folder. At the end the
// ratios to unzip and the peak memory are printed. pkunzip is looked for where the build puts
// it beside this benchmark (../lib/wrenmail/pkunzip).

#include <archive.h>
#include <archive_entry.h>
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

#include "unarchive.h"

namespace {

namespace fs = std::filesystem;
using wm::unarchive::ExtractFlat;
using wm::unarchive::ExtractStatus;

constexpr int kSizes[] = {10'000, 50'000, 100'000};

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

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// MESSAGES.DAT of `count` messages of about 3 KB: a header block and text blocks whose lines
// end in 0xE3, padded with blanks.
std::string MessagesDat(int count, TextMaker& text) {
  static const char* const kNames[] = {"ALL",        "SYSOP",        "JOHN SMITH",
                                       "MARY JONES", "BOB WILLIAMS", "SUSAN BROWN",
                                       "TOM MILLER", "LINDA DAVIS",  "MIKE WILSON"};
  std::string dat = Field("Produced by the bench packet maker", 128);
  dat.reserve(static_cast<size_t>(count) * 3200);
  std::string previousLine = text.Line(60);
  for (int i = 1; i <= count; ++i) {
    std::string body;
    while (body.size() < 2600 + static_cast<size_t>(text.Below(800))) {
      std::string line;
      switch (text.Below(10)) {
        case 0:
          line = "> " + previousLine;  // quoting the message replied to
          break;
        case 1:
          line.clear();
          break;
        default:
          line = text.Line(30 + static_cast<size_t>(text.Below(48)));
      }
      previousLine = line.empty() ? previousLine : line;
      body += line;
      body += '\xE3';
    }
    body += "--- Wrenmail 1.10\xE3 * Origin: The Bench Board (1:234/567)\xE3";
    const size_t blocks = (body.size() + 127) / 128;
    body.resize(blocks * 128, ' ');

    char dateTime[40];
    std::snprintf(dateTime, sizeof dateTime, "%02d-%02d-94%02d:%02d", 1 + i % 12, 1 + i % 28,
                  i % 24, i % 60);
    std::string header = " " + Field(std::to_string(i), 7) + dateTime +
                         Field(kNames[text.Below(std::size(kNames))], 25) +
                         Field(kNames[1 + text.Below(std::size(kNames) - 1)], 25) +
                         Field("Re: " + text.Line(12), 25) + Field("", 12) + Field("0", 8) +
                         Field(std::to_string(blocks + 1), 6) + '\xE1';
    const int conference = i % 17;
    header += static_cast<char>(conference);
    header += '\0';
    header += "   ";
    dat += header;
    dat += body;
  }
  return dat;
}

std::string ControlDat() {
  std::string control =
      "The Bench Board\r\nBenchtown, ST\r\n555-555-0100\r\nSysop Name, Sysop\r\n"
      "00000,BENCH\r\n01-15-1994,21:30:00\r\nJOHN SMITH\r\n\r\n0\r\n0\r\n16\r\n";
  for (int c = 0; c < 17; ++c)
    control += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
  return control + "WELCOME\r\nNEWS\r\nGOODBYE\r\n";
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

// Starts the commands from a helper process forked before the packets are made. A child
// starts with the peak memory figure of the process it was spawned from (Linux keeps it
// across exec), and the helper's stays at a few MB, where this process's grows to the size of
// the packets it made.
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

bool Spawn(const std::vector<std::string>& args, long* peakKb = nullptr) {
  return spawner->Run(args, peakKb);
}

// The pkunzip command of this build, or empty.
std::string PkunzipCommand() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path command = self.parent_path().parent_path() / "lib" / "wrenmail" / "pkunzip";
  return !ec && fs::exists(command) ? command.string() : std::string();
}

// Without zip, libarchive's writer at its default deflate level.
void ZipWithLibarchive(const fs::path& zip, const std::vector<fs::path>& files) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, zip.c_str());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, file.filename().c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(a, e);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "unpack_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~Workspace() { fs::remove_all(root_); }

  struct Packet {
    fs::path zip;
    uint64_t unpackedBytes = 0;
    uint64_t packedBytes = 0;
  };

  // The packet of `count` messages, made on first use.
  const Packet& PacketOf(int count) {
    auto [it, added] = packets_.try_emplace(count);
    if (!added) return it->second;
    Packet& packet = it->second;
    const fs::path source = root_ / ("source-" + std::to_string(count));
    fs::create_directories(source);
    TextMaker text(static_cast<unsigned>(count));
    WriteFile(source / "CONTROL.DAT", ControlDat());
    WriteFile(source / "MESSAGES.DAT", MessagesDat(count, text));
    WriteFile(source / "DOOR.ID", "DOOR = BENCHDOOR\r\nVERSION = 1.0\r\nSYSTEM = Bench\r\n");
    for (const char* name : {"WELCOME", "NEWS", "GOODBYE"}) {
      std::string body;
      for (int l = 0; l < 40; ++l) body += text.Line(70) + "\r\n";
      WriteFile(source / name, body);
    }
    // One index of 5-byte records per conference.
    for (int c = 0; c < 17; ++c) {
      char name[40];
      std::snprintf(name, sizeof name, "%03d.NDX", c);
      WriteFile(source / name, std::string(static_cast<size_t>(count / 17) * 5, '\x01'));
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source)) {
      files.push_back(entry.path());
      packet.unpackedBytes += entry.file_size();
    }
    packet.zip = root_ / ("BENCH" + std::to_string(count) + ".QWK");
    std::vector<std::string> zipArgs = {"zip", "-q", "-j", packet.zip.string()};
    for (const auto& f : files) zipArgs.push_back(f.string());
    if (!Spawn(zipArgs)) {
      fs::remove(packet.zip);
      ZipWithLibarchive(packet.zip, files);
      packer_ = "libarchive zip writer, default level";
    }
    fs::remove_all(source);
    packet.packedBytes = fs::file_size(packet.zip);
    return packet;
  }

  // An empty folder to unpack into.
  fs::path EmptyOut() {
    const fs::path out = root_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    return out;
  }

  const char* packer() const { return packer_; }

 private:
  fs::path root_;
  std::map<int, Packet> packets_;
  const char* packer_ = "zip -q -j (Info-ZIP, default level 6)";
};

Workspace* workspace = nullptr;

enum class Unpacker { kOurs, kOursLibarchiveOnly, kCommand, kUnzip };

void Unpack(benchmark::State& state, Unpacker who, int count) {
  static const std::string command = PkunzipCommand();
  if (who == Unpacker::kCommand && command.empty()) {
    state.SkipWithError("no pkunzip beside the benchmark");
    return;
  }
  const auto& packet = workspace->PacketOf(count);
  long peakKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = workspace->EmptyOut();
    state.ResumeTiming();
    bool ok = false;
    long runPeakKb = 0;
    if (who == Unpacker::kUnzip) {
      ok = Spawn({"unzip", "-joq", packet.zip.string(), "-d", out.string()}, &runPeakKb);
    } else if (who == Unpacker::kCommand) {
      ok = Spawn({command, packet.zip.string(), out.string()}, &runPeakKb);
    } else {
      std::ostringstream err;
      const auto result = ExtractFlat(packet.zip.string(), out.string(), err,
                                      {.zipFastPath = who == Unpacker::kOurs});
      ok = result.status == ExtractStatus::kOk;
    }
    if (!ok) {
      state.SkipWithError("unpacking failed");
      break;
    }
    peakKb = std::max(peakKb, runPeakKb);
  }
  if (who == Unpacker::kCommand || who == Unpacker::kUnzip) {
    state.counters["peak_RSS_MB"] = static_cast<double>(peakKb) / 1024;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.unpackedBytes));
  state.counters["packed_MB"] = static_cast<double>(packet.packedBytes) / 1e6;
  state.counters["unpacked_MB"] = static_cast<double>(packet.unpackedBytes) / 1e6;
}

const char* NameOf(Unpacker who) {
  switch (who) {
    case Unpacker::kOurs:
      return "ours";
    case Unpacker::kOursLibarchiveOnly:
      return "ours_libarchive_only";
    case Unpacker::kCommand:
      return "pkunzip_command";
    case Unpacker::kUnzip:
      return "unzip";
  }
  return "";
}

// Console output as usual; keeps each unpacker's time (the median when repeated) per packet.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        const auto peak = run.counters.find("peak_RSS_MB");
        if (peak != run.counters.end()) {
          double& kept = peaks_[run.run_name.function_name];
          kept = std::max(kept, static_cast<double>(peak->second));
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(std::ostream& out) const {
    out << "\nratio to unzip -joq (lower is faster):\n";
    for (const int count : kSizes) {
      const auto time = [&](Unpacker who) {
        const auto it =
            times_.find(std::string("unpack/") + NameOf(who) + "/" + std::to_string(count));
        return it != times_.end() ? it->second : 0.0;
      };
      const double unzip = time(Unpacker::kUnzip);
      if (unzip == 0) continue;
      out << "  " << count << " messages: ours " << time(Unpacker::kOurs) / unzip
          << ", ours through libarchive only " << time(Unpacker::kOursLibarchiveOnly) / unzip
          << ", the pkunzip command " << time(Unpacker::kCommand) / unzip << '\n';
    }
    out << "peak memory (maximum resident set size, MB):\n";
    for (const int count : kSizes) {
      const auto peak = [&](Unpacker who) {
        const auto it =
            peaks_.find(std::string("unpack/") + NameOf(who) + "/" + std::to_string(count));
        return it != peaks_.end() ? it->second : 0.0;
      };
      out << "  " << count << " messages: pkunzip " << peak(Unpacker::kCommand) << ", unzip "
          << peak(Unpacker::kUnzip) << '\n';
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> peaks_;
};

}  // namespace

int main(int argc, char** argv) {
  Spawner commands;
  spawner = &commands;
  Workspace space;
  workspace = &space;
  for (const int count : kSizes) {
    for (const Unpacker who :
         {Unpacker::kOurs, Unpacker::kOursLibarchiveOnly, Unpacker::kCommand, Unpacker::kUnzip}) {
      const std::string name = std::string("unpack/") + NameOf(who) + "/" + std::to_string(count);
      benchmark::RegisterBenchmark(name.c_str(), Unpack, who, count)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("ISA-L path",
                              wm::unarchive::HaveZipFastPath() ? "built" : "not built");
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(std::cout);
  std::cout << "packets zipped by " << space.packer() << '\n';
  benchmark::Shutdown();
}
