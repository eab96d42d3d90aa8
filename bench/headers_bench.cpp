// Loading a packet with HEADERS.DAT: LoadDatabase on 100,000 messages with a HEADERS.DAT of
// about 80 MB (one section of about 800 bytes a message: long names and subjects, ids, the
// id answered for half of them, and the keys boards add that the reader steps over) against
// the same load without it, in the same run; and the memory the long fields take a message,
// beside the bytes of their own values.
//
// Both WORK folders hold the same MESSAGES.DAT (one file, linked into both); the HEADERS.DAT
// names each message's header offset. Repetitions are interleaved.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "platform/dos/dos.h"
#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"
#include "store/long_fields.h"
#include "support/loads.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

// Also the seed of the generator, the divisor of the per-message figures and the count the loads
// are checked against, so a change here moves all of them together.
constexpr int kCount = 100'000;
constexpr int kConferences = 40;
const char* const kUser = "JOHN DOE";

// Filled once by MakePacket and then only read: by the benchmarks for the folders, by the summary
// for the sizes.
struct Packet {
  std::string plainDir, headersDir;
  std::uint64_t messagesBytes = 0, headersBytes = 0;
  double valueBytesPerMessage = 0;  // the long values HEADERS.DAT gives, as kept
};

// The folder is made at the first call and every later call gets the same path, so main can remove
// all of it by this one name.
std::string TempRoot() {
  static const std::string root = wm::bench::MakeTempDir("wrenmail-headers-bench");
  return root;
}

// Built at the first call and kept, since interleaved repetitions enter the benchmark functions
// many times. The callers ask for it before their timed loops, so the building is not measured.
const Packet& MakePacket() {
  static std::unique_ptr<Packet> made;
  if (made) return *made;
  made = std::make_unique<Packet>();
  Packet& p = *made;
  p.plainDir = TempRoot() + "/plain";
  p.headersDir = TempRoot() + "/headers";
  fsys::create_directories(p.plainDir);
  fsys::create_directories(p.headersDir);
  // A fixed seed, so the messages are the same in every run. The names, the receivers and the
  // message texts draw from this one sequence; an extra draw anywhere changes all that follows.
  std::mt19937 random(kCount);
  std::string messages = wm::bench::Field("Produced by the headers benchmark", 128);
  std::string headers;
  // 85 << 20 is 89,128,960 bytes, more than the roughly 80 MB expected, which spares the string
  // from growing by copies.
  headers.reserve(std::size_t{85} << 20);
  std::uint64_t valueBytes = 0;
  // Gives 3,000 different names: n = 1234 becomes "Firstname4 Middle Surname-Of-Some-Length123".
  // The first 25 characters hold only the last digit of n; the rest of the number is seen in the
  // long value alone.
  auto name = [&] {
    auto n = random() % 3000;
    return "Firstname" + std::to_string(n % 10) + " Middle Surname-Of-Some-Length" +
           std::to_string(n / 10);
  };
  for (int i = 0; i < kCount; ++i) {
    // Taken before the message is appended, so it is where this message's header starts; the
    // section name below is this number in hex.
    const auto offset = static_cast<std::uint32_t>(messages.size());
    std::string from = name(), to = random() % 3 == 0 ? std::string("All") : name();
    // Told apart in their first 25 characters too, as subjects mostly are.
    std::string subject = (i % 2 ? "Re: " : "") + std::string("Change ") + std::to_string(i / 2) +
                          ": git commit to main/sbbs/master of the long subjects";
    std::string id = "<" + std::to_string(i) + ".general@board.example.org>";
    // Messages go in pairs: 6 has the subject "Change 3" and no reply id, 7 has "Re: Change 3" and
    // answers the id of 6. An empty reply writes no In-Reply-To line and adds nothing to
    // valueBytes.
    std::string reply = i % 2 ? "<" + std::to_string(i - 1) + ".general@board.example.org>" : "";
    // The conference never goes down as i rises, 2,500 messages to each: i = 2499 gives 99,960 /
    // 100,000 = 0, i = 2500 gives 1, and the last message gives 39.
    messages += wm::bench::PlainMessage("1", to, from, subject, i * kConferences / kCount, random);
    // The longest name, eight hex digits with brackets, CR LF and the closing zero, takes 13 of
    // the 16 bytes.
    char section[16];
    std::snprintf(section, sizeof section, "[%x]\r\n", offset);
    headers += section;
    headers += "Utf8 = false\r\nMessage-ID: " + id + "\r\n";
    if (!reply.empty()) headers += "In-Reply-To: " + reply + "\r\n";
    headers +=
        "WhenWritten: 20260701024415+0000  1000\r\nWhenImported: 20260701024416+0000  1000\r\n"
        "WhenExported: 20260701030000+0000  1000\r\nExportedFrom: BOARD general 1234\r\n"
        "Sender: " +
        from +
        "\r\nSenderNetAddr: 1:103/705\r\nSenderIpAddr: 192.0.2.1\r\n"
        "SenderHostName: host.example.org\r\nSenderProtocol: Telnet\r\n"
        "Organization: The Example Board, somewhere on the net\r\n"
        "Subject: " +
        subject + "\r\nTo: " + to +
        "\r\n"
        "X-FTN-PID: Board 3.19c-Linux\r\nX-FTN-TID: SBBSecho 3.20-Linux\r\n"
        "X-FTN-MSGID: 1:103/705 " +
        std::to_string(i * 7919u) +
        "\r\n"
        "X-FTN-PATH: 103/705 104/57 280/464 123/755 3634/12 396/45 154/10\r\n"
        "X-FTN-SEEN-BY: 103/705 104/57 280/464 123/755 3634/12 396/45 154/10 "
        "203/0 221/0 229/426\r\nConference: 2010\r\nColumns: 80\r\n\r\n";
    // Only the five values are counted, without their keys, line ends or the other keys' values;
    // the summary subtracts this from the memory the load gained.
    valueBytes += to.size() + from.size() + subject.size() + id.size() + reply.size();
  }
  p.messagesBytes = messages.size();
  p.headersBytes = headers.size();
  p.valueBytesPerMessage = static_cast<double>(valueBytes) / kCount;
  // One file under two names: both loads read the same pages of the page cache, so a page
  // the machine drops from it slows both alike.
  wm::bench::WriteFile(p.headersDir + "/MESSAGES.DAT", messages);
  std::error_code linked;
  // The link needs the file written just above. A failure lands in `linked` instead of throwing,
  // and a second copy with the same bytes takes the link's place.
  fsys::create_hard_link(p.headersDir + "/MESSAGES.DAT", p.plainDir + "/MESSAGES.DAT", linked);
  if (linked) wm::bench::WriteFile(p.plainDir + "/MESSAGES.DAT", messages);
  // Written to one folder only: this file is the whole difference between the two loads.
  wm::bench::WriteFile(p.headersDir + "/HEADERS.DAT", headers);
  return p;
}

struct Loader {
  explicit Loader(const std::string& dir) : window(host, dir) {
    host.ConfirmLoads();
    wm::bench::PrepareInbox(window, dir, kUser, kConferences);
  }
  // The long fields' table and the lists are summed alike for both folders, so the difference of
  // two results is what HEADERS.DAT costs.
  std::size_t Bytes() const {
    const auto& l = window.Shared().lists;
    std::size_t sum = window.Parts().store.State().longFields.MemoryBytes();
    for (const wm::ui::ListControl* list :
         {&l.dbConferenceList, &l.summaryList, &l.dbConferenceOffsets, &l.offsetList, &l.nameList,
          &l.subjectList, &l.personalList, &l.toAllList})
      sum += list->MemoryBytes();
    return sum;
  }
  // Declared before the window, which is built on it: members are made in this order and destroyed
  // in reverse, so the host outlives the window.
  wm::headless::ScriptedHost host;
  wm::MainWindow window;
};

// Carry the memory figures from the benchmarks to the summary. Each run overwrites them, so the
// last repetition's values are printed.
double bytesPlain = 0, bytesHeaders = 0, tableBytes = 0;

// One window serves all iterations of a run. With the clock stopped, the previous load and the
// recorded drawing are dropped, so each timed LoadDatabase starts from the same state.
void Load(benchmark::State& state, bool withHeaders) {
  const Packet& p = MakePacket();
  auto loader = std::make_unique<Loader>(withHeaders ? p.headersDir : p.plainDir);
  for (auto _ : state) {
    state.PauseTiming();
    wm::bench::ForgetLoad(loader->window);
    loader->host.dialogCanvas.ops.clear();
    state.ResumeTiming();
    loader->window.Parts().store.LoadDatabase();
  }
  // Checked once, on what the last load left: a load that stopped early or missed sections would
  // look fast, so its time is reported as an error.
  if (loader->window.Parts().store.State().messageCount != kCount)
    state.SkipWithError("wrong message count");
  if (withHeaders && loader->window.Parts().store.State().longFields.Count() != kCount)
    state.SkipWithError("long fields missing");
  // The conditional below picks which of the two globals is assigned.
  double perMessage = static_cast<double>(loader->Bytes()) / kCount;
  (withHeaders ? bytesHeaders : bytesPlain) = perMessage;
  if (withHeaders)
    tableBytes =
        static_cast<double>(loader->window.Parts().store.State().longFields.MemoryBytes()) / kCount;
  state.counters["bytes_per_message"] = perMessage;
}

void LoadWithoutHeaders(benchmark::State& state) {
  Load(state, false);
}
void LoadWithHeaders(benchmark::State& state) {
  Load(state, true);
}

// The HEADERS.DAT read alone, as the load reads it: what of the difference is the file's.
void ReadHeadersAlone(benchmark::State& state) {
  const Packet& p = MakePacket();
  wm::dos::FileSystem fs(p.headersDir);
  wm::LongFieldsTable table;
  for (auto _ : state) {
    // Without this the sections of the previous iteration would still be in the table when the
    // next reading starts.
    table.Clear();
    wm::dos::File file = fs.Open("HEADERS.DAT");
    // The reader asks for pieces by their place in the file. The lambda holds the file by
    // reference, so Close comes after the call; opening and closing are part of the time.
    table.ReadHeadersDatAt(
        [&](std::uint64_t at, char* out, std::size_t n) { return file.ReadAt(at, out, n); },
        file.Size());
    file.Close();
  }
  if (table.Count() != kCount) state.SkipWithError("sections missing");
}

// The summary looks the times up by these function names, so a renamed function needs its string
// in PrintSummary changed too.
BENCHMARK(LoadWithoutHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWithHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHeadersAlone)->Unit(benchmark::kMillisecond);

class Reporter : public wm::bench::RatioReporter {
 public:
  Reporter() : wm::bench::RatioReporter({true, false, false}) {}
  void PrintSummary(std::ostream& out) const {
    const Packet& p = MakePacket();
    double plain = Time("LoadWithoutHeaders"), headers = Time("LoadWithHeaders");
    out << "\n"
        << kCount << " messages, MESSAGES.DAT " << p.messagesBytes / 1'000'000
        << " MB, HEADERS.DAT " << p.headersBytes / 1'000'000 << " MB\n";
    // A benchmark left out by a filter has no time to divide by, so the ratio needs both.
    if (plain > 0 && headers > 0)
      out << "  load with HEADERS.DAT against without: ratio " << headers / plain
          << " (target <= 1.5)\n";
    if (double alone = Time("ReadHeadersAlone"); alone > 0)
      out << "  HEADERS.DAT read alone: " << alone << " ms\n";
    out << "  memory a message: " << bytesPlain << " bytes without, " << bytesHeaders
        << " with (the long fields' table " << tableBytes << "); the values themselves "
        << p.valueBytesPerMessage << " bytes\n";
    // With 500 bytes a message against 100 without, and values of 320, this prints 80: what the
    // table spends on keeping the values, beyond the values themselves.
    out << "  the long fields add " << bytesHeaders - bytesPlain - p.valueBytesPerMessage
        << " bytes a message beyond their own length (target <= 100)\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"}))
    return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Before the removal below, since the summary calls MakePacket, which writes the packet if no
  // benchmark has done so.
  reporter.PrintSummary(std::cout);
  benchmark::Shutdown();
  // Takes the error of the removal, so a folder that cannot be deleted neither throws nor changes
  // the exit code.
  std::error_code ignored;
  fsys::remove_all(TempRoot(), ignored);
  return 0;
}
