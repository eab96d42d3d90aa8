// Appending a reply to the OUTBOX: AppendReply with a reply of 100 lines, on an OUTBOX that
// already holds 10 replies and on one that holds 10,000, against a plain append of the same
// bytes (open, write, fsync, close) in the same run. An append must cost the same whatever
// the OUTBOX holds: nothing before its end is read or rewritten.
//
// The OUTBOXes are made once per run in a temporary folder (TMPDIR) from replies like the
// one appended (about 6 KB each). After every append the file is cut back to its length,
// outside the timed part, so every iteration appends to the same file. At the end the
// medians and their ratios are printed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "packets/qwke.h"
#include "packets/reply_writer.h"
#include "store/message_scanner.h"
#include "store/outbox.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kSizes[] = {10, 10'000};
constexpr int kReplyLines = 100;
const wm::ui::DateTime kWhen{2005, 1, 3, 9, 5, 0};

// A reply as users write them: a few quoted lines, then lines of words, then the closing
// block.
std::vector<std::string> ReplyLines(std::mt19937& random) {
  std::vector<std::string> lines;
  for (int i = 0; i < kReplyLines - 3; ++i) {
    std::string line = i < 10 ? "AO> " : "";
    while (line.size() < 58) line.append(wm::bench::kPlainWords[random() % 12]).append(" ");
    lines.push_back(i % 12 == 11 ? std::string() : line);
  }
  lines.emplace_back("---");
  lines.emplace_back(" \xFE WR 1.10  \xFE Wrenmail: Bicycle not included");
  lines.emplace_back();
  return lines;
}

wm::MessageFields Fields(int conference) {
  wm::MessageFields f;
  f.status = " ";
  f.conference = static_cast<std::uint16_t>(conference);
  f.to = "ALICE ORTEGA             ";
  f.from = "JOHN DOE                 ";
  f.subject = "Re: Door only below found";
  f.reference = "2013";
  f.active = "\xE1";
  return f;
}

std::string TempRoot() {
  static const std::string root = wm::bench::MakeTempDir("wrenmail-reply-bench");
  return root;
}

struct Outbox {
  std::string path;
  std::uint64_t bytes = 0;
};

// An OUTBOX of n replies, made once.
const Outbox& OutboxOf(int replies) {
  static std::map<int, Outbox> made;
  auto found = made.find(replies);
  if (found != made.end()) return found->second;
  std::mt19937 random(static_cast<unsigned>(replies));
  std::string bytes = wm::BlockZero("MYBBS");
  for (int i = 0; i < replies; ++i) {
    std::vector<std::string> lines = ReplyLines(random);
    bytes += wm::WriteMessageHeader(Fields(i % 40), kWhen, wm::MessageTextLength(lines));
    bytes += wm::WriteMessageText(lines);
  }
  Outbox o;
  o.path = TempRoot() + "/MYBBS-" + std::to_string(replies) + ".MSG";
  std::FILE* out = std::fopen(o.path.c_str(), "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0)
    throw std::runtime_error("cannot write " + o.path);
  o.bytes = bytes.size();
  return made.emplace(replies, o).first->second;
}

// The bytes this process has passed through read and write calls so far (rchar, wchar of
// /proc/self/io); zero where the kernel does not tell.
struct IoBytes {
  double read = 0, written = 0;
};

IoBytes ProcessIo() {
  IoBytes io;
  std::FILE* in = std::fopen("/proc/self/io", "r");
  if (!in) return io;
  char name[32];
  double value = 0;
  while (std::fscanf(in, "%31s %lf", name, &value) == 2) {
    if (std::string_view(name) == "rchar:") io.read = value;
    if (std::string_view(name) == "wchar:") io.written = value;
  }
  std::fclose(in);
  return io;
}

void CutBack(const Outbox& o) {
  if (::truncate(o.path.c_str(), static_cast<off_t>(o.bytes)) != 0)
    throw std::runtime_error("cannot cut " + o.path);
}

void BM_AppendReply(benchmark::State& state) {
  const Outbox& outbox = OutboxOf(static_cast<int>(state.range(0)));
  std::mt19937 random(1);
  const std::vector<std::string> lines = ReplyLines(random);
  wm::dos::FileSystem fs(TempRoot());
  {  // once: the reply reads back as one more message
    wm::AppendOutcome out = wm::AppendReply(fs, outbox.path, "MYBBS", Fields(1), kWhen, lines);
    wm::dos::File file = fs.Open(outbox.path);
    wm::FileSource source(file);
    long messages = wm::ScanMessages(source, false, {});
    CutBack(outbox);
    if (out.status != wm::AppendOutcome::Status::Written || messages != state.range(0) + 1) {
      state.SkipWithError("the reply did not read back");
      return;
    }
  }
  const IoBytes before = ProcessIo();
  for (auto _ : state) {
    wm::AppendOutcome out = wm::AppendReply(fs, outbox.path, "MYBBS", Fields(1), kWhen, lines);
    if (out.status != wm::AppendOutcome::Status::Written) {
      state.SkipWithError("append failed");
      break;
    }
    state.PauseTiming();
    CutBack(outbox);
    state.ResumeTiming();
  }
  const IoBytes after = ProcessIo();
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["outbox_MB"] = static_cast<double>(outbox.bytes) / 1e6;
  // What one append reads and writes: nothing of what the OUTBOX already holds.
  state.counters["read_B"] = (after.read - before.read) / n;
  state.counters["written_B"] = (after.written - before.written) / n;
}

// A Send's whole append with HEADERS.DAT in replies: the OUTBOX's append and the reply's
// section added to a HEADERS.DAT that already holds one for every reply, in a WORK folder of
// its own. The section costs the same whatever the OUTBOX holds: neither file is read.
struct Work {
  std::string dir;
  std::uint64_t outboxBytes = 0, headersBytes = 0;
};

const Work& WorkOf(int replies) {
  static std::map<int, Work> made;
  auto found = made.find(replies);
  if (found != made.end()) return found->second;
  const Outbox& outbox = OutboxOf(replies);
  Work w;
  w.dir = TempRoot() + "/work-" + std::to_string(replies);
  fsys::create_directories(w.dir + "/REPLY");
  fsys::copy_file(outbox.path, w.dir + "/MYBBS.MSG", fsys::copy_options::overwrite_existing);
  std::string headers;
  for (int i = 0; i < replies; ++i) {
    wm::ReplySection section;
    section.offset = static_cast<std::uint32_t>(128 + i * 128);  // one a reply; never read
    section.conference = static_cast<std::uint16_t>(i % 40);
    section.to = "ALICE ORTEGA";
    section.subject = "Re: Door only below found and a subject that goes on";
    section.inReplyTo = "<2013.general@mybbs>";
    headers += wm::ReplyHeadersSection(section);
  }
  std::FILE* out = std::fopen((w.dir + "/REPLY/HEADERS.DAT").c_str(), "wb");
  if (!out || std::fwrite(headers.data(), 1, headers.size(), out) != headers.size() ||
      std::fclose(out) != 0)
    throw std::runtime_error("cannot write " + w.dir);
  w.outboxBytes = outbox.bytes;
  w.headersBytes = headers.size();
  return made.emplace(replies, w).first->second;
}

void BM_OutboxAppendWithSection(benchmark::State& state) {
  const Work& work = WorkOf(static_cast<int>(state.range(0)));
  std::mt19937 random(1);
  wm::OutgoingReply reply;
  reply.fields = Fields(1);
  reply.lines = ReplyLines(random);
  reply.to = "ALICE ORTEGA";
  reply.subject = "Re: Door only below found and a subject that goes on";
  reply.answersId = "<2013.general@mybbs>";
  wm::dos::FileSystem fs(work.dir);
  wm::OutboxFile outbox(fs, work.dir, "MYBBS.MSG", "MYBBS", true);
  auto cutBack = [&] {
    if (::truncate((work.dir + "/MYBBS.MSG").c_str(), static_cast<off_t>(work.outboxBytes)) != 0 ||
        ::truncate((work.dir + "/REPLY/HEADERS.DAT").c_str(),
                   static_cast<off_t>(work.headersBytes)) != 0)
      throw std::runtime_error("cannot cut " + work.dir);
  };
  const IoBytes before = ProcessIo();
  for (auto _ : state) {
    wm::ReplyAppended out = outbox.Append(reply, kWhen);
    if (out.message.status != wm::AppendOutcome::Status::Written || out.headersError) {
      state.SkipWithError("append failed");
      break;
    }
    state.PauseTiming();
    cutBack();
    state.ResumeTiming();
  }
  const IoBytes after = ProcessIo();
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["read_B"] = (after.read - before.read) / n;
  state.counters["written_B"] = (after.written - before.written) / n;
}

// The floor: the same bytes appended by hand, synced, closed.
void BM_PlainAppend(benchmark::State& state) {
  const Outbox& outbox = OutboxOf(static_cast<int>(state.range(0)));
  std::mt19937 random(1);
  const std::vector<std::string> lines = ReplyLines(random);
  const std::string bytes = wm::WriteMessageHeader(Fields(1), kWhen, wm::MessageTextLength(lines)) +
                            wm::WriteMessageText(lines);
  for (auto _ : state) {
    int fd = ::open(outbox.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool ok =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      state.SkipWithError("plain append failed");
      break;
    }
    state.PauseTiming();
    CutBack(outbox);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_AppendReply)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainAppend)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OutboxAppendWithSection)
    ->Arg(10)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Keeps the medians (or the single runs), to print the ratios after the table.
class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary() const {
    auto at = [this](const std::string& name) { return Time(name); };
    double small = at("BM_AppendReply/10"), large = at("BM_AppendReply/10000"),
           plain = at("BM_PlainAppend/10000");
    std::printf("\n");
    if (small > 0 && large > 0)
      std::printf("AppendReply on 10,000 replies against 10: %.3f (the same cost: 1)\n",
                  large / small);
    if (plain > 0 && small > 0)
      std::printf("AppendReply on 10 against the plain append: %.3f\n", small / plain);
    if (plain > 0 && large > 0)
      std::printf("AppendReply on 10,000 against the plain append: %.3f\n", large / plain);
    double withSmall = at("BM_OutboxAppendWithSection/10"),
           withLarge = at("BM_OutboxAppendWithSection/10000");
    if (withSmall > 0 && withLarge > 0)
      std::printf("With its HEADERS.DAT section, 10,000 replies against 10: %.3f\n",
                  withLarge / withSmall);
    if (withLarge > 0 && large > 0)
      std::printf("With its section against AppendReply alone, 10,000 replies: %.3f\n",
                  withLarge / large);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the three take turns, so a slow spell of the disk touches all of them.
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=9"}))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  std::error_code ec;
  fsys::remove_all(TempRoot(), ec);
  return 0;
}
