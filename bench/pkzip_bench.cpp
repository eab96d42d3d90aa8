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
#include <stdlib.h>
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
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

using wm::bench::Field;
using wm::bench::WriteFile;
namespace fs = std::filesystem;

constexpr size_t kOutboxBytes = 10'000'000;
constexpr size_t kOldOutboxBytes = 8'000'000;

// An OUTBOX of at least `size` bytes: block 0, then replies of a header block and text
// blocks whose lines end in 0xE3, padded with blanks.
std::string Outbox(size_t size, unsigned seed) {
  static const char* const kNames[] = {"ALL",        "SYSOP",        "JOHN SMITH",
                                       "MARY JONES", "BOB WILLIAMS", "SUSAN BROWN"};
  wm::bench::TextMaker text(seed);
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
    const size_t blocks = wm::bench::PadToBlocks(body);
    std::string header = " " + Field(std::to_string(i % 17), 7) + wm::bench::DateOf(i) +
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

wm::bench::Spawner* spawner = nullptr;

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
    root_ = wm::bench::MakeTempDir("pkzip_bench");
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
  static const std::string command = wm::bench::BuiltCommand("pkzip");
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
class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false, .tabularWhenPiped = true}) {}

  void Keep(const Run& run, const std::string& name) override {
    for (const auto& [counter, into] :
         {std::pair{"packet_MB", &sizes_}, std::pair{"peak_RSS_MB", &peaks_}}) {
      const auto it = run.counters.find(counter);
      if (it != run.counters.end()) (*into)[name] = static_cast<double>(it->second);
    }
  }

  void PrintRatios(std::ostream& out) const {
    const auto of = [](const std::map<std::string, double>& values, Packer who, Case c) {
      const auto it = values.find(std::string("pack/") + NameOf(who) + "/" + NameOf(c));
      return it != values.end() ? it->second : 0.0;
    };
    const auto time = [this](Packer who, Case c) {
      return Time(std::string("pack/") + NameOf(who) + "/" + NameOf(c));
    };
    out << "\ntime as a ratio to zip -jq (lower is faster; target at most 1.0):\n";
    for (const Case c : {Case::kNew, Case::kReplace}) {
      const double zip = time(Packer::kZip, c);
      if (zip == 0) continue;
      out << "  " << NameOf(c) << ": the pkzip command " << time(Packer::kCommand, c) / zip
          << ", ours " << time(Packer::kOurs, c) / zip << ", ours with zlib "
          << time(Packer::kOursZlib, c) / zip << '\n';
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
  std::map<std::string, double> sizes_;
  std::map<std::string, double> peaks_;
};

}  // namespace

int main(int argc, char** argv) {
  wm::bench::Spawner commands;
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
