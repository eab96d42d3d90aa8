// Unpacking a mail packet: our ExtractFlat (with our ZIP reader and ISA-L, and through
// libarchive alone) and the pkunzip command against Debian's unzip on the same packet in the
// same run. The two commands' peak memory (maximum resident set size) is kept too.
//
// Packets of 10,000, 50,000 and 100,000 messages of about 3 KB are made once per run in a
// temporary folder (TMPDIR): CONTROL.DAT, MESSAGES.DAT in 128-byte blocks, index files and a
// few small text files, zipped by `zip -q -j` (default level) or, without zip, by libarchive's
// writer at its default level. Each iteration unpacks into an emptied folder, the disk synced
// before it (untimed). At the end the
// ratios to unzip and the peak memory are printed. pkunzip is looked for where the build puts
// it beside this benchmark (../lib/wrenmail/pkunzip). UNPACK_BENCH_EARLIER=PATH names another
// pkunzip (an earlier build's) that is measured beside it in the same run.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/qwk_text.h"
#include "support/runs.h"
#include "unarchive.h"

namespace {

using wm::bench::Field;
using wm::bench::WriteFile;
namespace fs = std::filesystem;
using wm::unarchive::ExtractFlat;
using wm::unarchive::ExtractStatus;

// main registers by these counts and PrintRatios looks the times up by them, so a size added here
// shows up in both.
constexpr int kSizes[] = {10'000, 50'000, 100'000};

// MESSAGES.DAT of `count` messages of about 3 KB: a header block and text blocks whose lines
// end in 0xE3, padded with blanks.
std::string MessagesDat(int count, wm::bench::TextMaker& text) {
  static const char* const kNames[] = {"ALL",        "SYSOP",        "JOHN SMITH",
                                       "MARY JONES", "BOB WILLIAMS", "SUSAN BROWN",
                                       "TOM MILLER", "LINDA DAVIS",  "MIKE WILSON"};
  // The file opens with one 128-byte block of the producer's text, ahead of the first message
  // header.
  std::string dat = Field("Produced by the bench packet maker", 128);
  dat.reserve(static_cast<size_t>(count) * 3200);
  std::string previousLine = text.Line(60);
  for (int i = 1; i <= count; ++i) {
    std::string body;
    // The limit is drawn anew before each line: a body under 2600 bytes always gets another one,
    // and a longer one is likelier to stop the more it has grown.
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
      // An empty line is never quoted, and a quoted line can be quoted again, which gives "> > ".
      previousLine = line.empty() ? previousLine : line;
      body += line;
      body += '\xE3';
    }
    body += "--- Wrenmail 1.10\xE3 * Origin: The Bench Board (1:234/567)\xE3";
    // Padding has to come before the header is built, since the header holds the block count with
    // its own block added: 2,900 bytes of text fill 23 blocks, so it says 24.
    const size_t blocks = wm::bench::PadToBlocks(body);

    // The pieces other than the date add up to 115 bytes, so DateOf has to give 13 to fill the
    // 128-byte block; a changed width would shift every later message. The second name is picked
    // from index 1 on, so "ALL" stands only in the first.
    std::string header = " " + Field(std::to_string(i), 7) + wm::bench::DateOf(i) +
                         Field(kNames[text.Below(std::size(kNames))], 25) +
                         Field(kNames[1 + text.Below(std::size(kNames) - 1)], 25) +
                         Field("Re: " + text.Line(12), 25) + Field("", 12) + Field("0", 8) +
                         Field(std::to_string(blocks + 1), 6) + '\xE1';
    // Conferences run from 0 to 16, matching the 17 in ControlDat and the 17 index files, and fit
    // the low byte; the high byte is zero.
    const int conference = i % 17;
    header += static_cast<char>(conference);
    header += '\0';
    header += "   ";
    dat += header;
    dat += body;
  }
  return dat;
}

// The same for every packet size. The trailer names the three text files that PacketOf writes.
std::string ControlDat() {
  return wm::bench::ControlDat({.sysop = "Sysop Name, Sysop",
                                .date = "01-15-1994,21:30:00",
                                .user = "JOHN SMITH",
                                .messages = 0,
                                .conferences = 17,
                                .trailer = "WELCOME\r\nNEWS\r\nGOODBYE\r\n"});
}

// Points to the Spawner in main, which outlives the benchmark runs.
wm::bench::Spawner* spawner = nullptr;

bool Spawn(const std::vector<std::string>& args, long* peakKb = nullptr) {
  return spawner->Run(args, peakKb);
}

class Workspace {
 public:
  Workspace() { root_ = wm::bench::MakeTempDir("unpack_bench"); }
  ~Workspace() { fs::remove_all(root_); }

  struct Packet {
    fs::path zip;
    uint64_t unpackedBytes = 0;
    uint64_t packedBytes = 0;
  };

  // The packet of `count` messages, made on first use.
  const Packet& PacketOf(int count) {
    // References into a std::map stay valid when other sizes are added later, so callers may hold
    // the one returned.
    auto [it, added] = packets_.try_emplace(count);
    if (!added) return it->second;
    Packet& packet = it->second;
    const fs::path source = root_ / ("source-" + std::to_string(count));
    fs::create_directories(source);
    // Made anew from the count, so a packet's text does not depend on which sizes were made before
    // it.
    wm::bench::TextMaker text(static_cast<unsigned>(count));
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
      // Filler, not real index records; only the size matters. For 10,000 messages, 10,000 / 17
      // gives 588 records, or 2,940 bytes a file.
      WriteFile(source / name, std::string(static_cast<size_t>(count / 17) * 5, '\x01'));
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source)) {
      files.push_back(entry.path());
      packet.unpackedBytes += entry.file_size();
    }
    packet.zip = root_ / ("BENCH" + std::to_string(count) + ".QWK");
    // False where zip is absent or fails; what it may have left is removed before libarchive
    // writes to the same path.
    if (!Spawn(wm::bench::ZipCommand(packet.zip, files))) {
      fs::remove(packet.zip);
      wm::bench::ZipWithLibarchive(packet.zip, files);
      packer_ = "libarchive zip writer, default level";
    }
    fs::remove_all(source);
    packet.packedBytes = fs::file_size(packet.zip);
    return packet;
  }

  // An empty folder to unpack into, on a disk that has written everything before: an
  // unarchiver that leaves its files for the disk to write later would otherwise make the
  // next one, which waits for its own to be written, wait for those too.
  fs::path EmptyOut() {
    const fs::path out = root_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    sync();
    return out;
  }

  const char* packer() const { return packer_; }

 private:
  fs::path root_;
  std::map<int, Packet> packets_;
  const char* packer_ = "zip -q -j (Info-ZIP, default level 6)";
};

Workspace* workspace = nullptr;

enum class Unpacker { kOurs, kOursLibarchiveOnly, kCommand, kEarlierCommand, kUnzip };

// The pkunzip of an earlier build, when named.
std::string EarlierCommand() {
  const char* path = std::getenv("UNPACK_BENCH_EARLIER");
  return path != nullptr ? path : "";
}

void Unpack(benchmark::State& state, Unpacker who, int count) {
  static const std::string command = wm::bench::BuiltCommand("pkunzip");
  static const std::string earlier = EarlierCommand();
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
    } else if (who == Unpacker::kCommand || who == Unpacker::kEarlierCommand) {
      ok = Spawn({who == Unpacker::kCommand ? command : earlier, packet.zip.string(), out.string()},
                 &runPeakKb);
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
  if (who == Unpacker::kCommand || who == Unpacker::kEarlierCommand || who == Unpacker::kUnzip) {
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
    case Unpacker::kEarlierCommand:
      return "pkunzip_earlier";
    case Unpacker::kUnzip:
      return "unzip";
  }
  return "";
}

// Console output as usual; keeps each unpacker's time (the median when repeated) per packet.
class RatioReporter : public wm::bench::RatioReporter {
 public:
  // The count is already in the registered name and is no benchmark argument, so withArgs is off.
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false, .tabularWhenPiped = true}) {}

  void Keep(const Run& run, const std::string& name) override {
    const auto peak = run.counters.find("peak_RSS_MB");
    if (peak != run.counters.end()) {
      // A new entry starts at 0, so the highest peak of the repetitions is kept in whatever order
      // they come.
      double& kept = peaks_[name];
      kept = std::max(kept, static_cast<double>(peak->second));
    }
  }

  void PrintRatios(std::ostream& out) const {
    out << "\nratio to unzip -joq (lower is faster):\n";
    for (const int count : kSizes) {
      const auto time = [&](Unpacker who) {
        return Time(std::string("unpack/") + NameOf(who) + "/" + std::to_string(count));
      };
      const double unzip = time(Unpacker::kUnzip);
      if (unzip == 0) continue;
      out << "  " << count << " messages: ours " << time(Unpacker::kOurs) / unzip
          << ", ours through libarchive only " << time(Unpacker::kOursLibarchiveOnly) / unzip
          << ", the pkunzip command " << time(Unpacker::kCommand) / unzip;
      if (const double earlier = time(Unpacker::kEarlierCommand); earlier != 0) {
        out << ", the earlier pkunzip " << earlier / unzip << " (this one takes "
            << time(Unpacker::kCommand) / earlier << " of its time)";
      }
      out << '\n';
    }
    out << "peak memory (maximum resident set size, MB):\n";
    for (const int count : kSizes) {
      const auto peak = [&](Unpacker who) {
        const auto it =
            peaks_.find(std::string("unpack/") + NameOf(who) + "/" + std::to_string(count));
        return it != peaks_.end() ? it->second : 0.0;
      };
      out << "  " << count << " messages: pkunzip " << peak(Unpacker::kCommand);
      if (const double earlier = peak(Unpacker::kEarlierCommand); earlier != 0) {
        out << ", the earlier pkunzip " << earlier;
      }
      out << ", unzip " << peak(Unpacker::kUnzip) << '\n';
    }
  }

 private:
  std::map<std::string, double> peaks_;
};

}  // namespace

int main(int argc, char** argv) {
  wm::bench::Spawner commands;
  spawner = &commands;
  Workspace space;
  workspace = &space;
  const bool withEarlier = !EarlierCommand().empty();
  for (const int count : kSizes) {
    for (const Unpacker who : {Unpacker::kOurs, Unpacker::kOursLibarchiveOnly, Unpacker::kCommand,
                               Unpacker::kEarlierCommand, Unpacker::kUnzip}) {
      if (who == Unpacker::kEarlierCommand && !withEarlier) continue;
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
