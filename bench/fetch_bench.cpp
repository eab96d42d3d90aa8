// Fetching a board's packet: FetchBoardPacket (libcurl, written under a temporary name, put
// on the disk, renamed) and File|Fetch through the window (the password asked, the transfer
// under its progress dialog, reporting every 100 ms) against the `curl` command fetching the
// same file from the same server in the same run; and a downloaded packet copied into the
// QWK directory as `wrenmail FILE` does (CopyPacketInto) against `cp`. Repetitions
// interleaved.
//
// The packet, VERT.QWK of 100 MB, is bytes without pattern (a packet is compressed) served by
// the pyftpdlib server of the tests on 127.0.0.1. Each iteration starts with an empty QWK
// directory (emptied outside the timing). At the end the ratios are printed; the target for
// the fetch is at most 1.2.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "packets/board_transfer.h"
#include "platform/headless/scripted_host.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "support/runs.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPacketBytes = 100'000'000;
constexpr const char* kPassword = "bench";

struct Server {
  std::string dir;
  int port = 0;
  pid_t pid = -1;
};
Server* server = nullptr;
wm::bench::Spawner* spawner = nullptr;

std::string Packet(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint64_t x = 0x9E3779B97F4A7C15ULL;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(&bytes[i], &x, 8);
  }
  return bytes;
}

int PickPort() {
  // A port of the dynamic range by the process id, retried by the server's start below.
  return 40000 + static_cast<int>(getpid() % 20000);
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return up;
}

bool StartServer(Server& s) {
  s.dir = wm::bench::MakeTempDir("fetch-bench");
  fs::create_directories(s.dir + "/served");
  fs::create_directories(s.dir + "/QWK");
  wm::bench::WriteFile(s.dir + "/served/VERT.QWK", Packet(kPacketBytes));
  for (int attempt = 0; attempt < 5; ++attempt) {
    s.port = PickPort() + attempt * 7;
    s.pid = fork();
    if (s.pid == 0) {
      const std::string port = std::to_string(s.port), root = s.dir + "/served";
      const std::string script = WRENMAIL_TEST_SOURCE_DIR "/support/servers/ftp_server.py";
      execl("/usr/bin/python3", "python3", script.c_str(), "--port", port.c_str(), "--root",
            root.c_str(), "--user", "sysop", "--password", kPassword, nullptr);
      _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int status = 0;
      if (waitpid(s.pid, &status, WNOHANG) == s.pid) break;  // the port was taken
      if (Answers(s.port)) return true;
    }
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  return false;
}

void EmptyQwk() {
  for (const fs::directory_entry& e : fs::directory_iterator(server->dir + "/QWK"))
    fs::remove(e.path());
}

std::string Url() {
  return "ftp://127.0.0.1:" + std::to_string(server->port) + "/";
}

void FetchOurs(benchmark::State& state) {
  const wm::Board board{"Bench", "VERT", Url(), "sysop"};
  wm::net::Options options;
  for (auto _ : state) {
    wm::FetchedPacket fetched =
        wm::FetchBoardPacket(board, kPassword, server->dir + "/QWK", options);
    if (fetched.outcome.result != wm::net::Result::Done) {
      state.SkipWithError(fetched.outcome.message.c_str());
      break;
    }
    state.PauseTiming();
    EmptyQwk();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPacketBytes));
}

// File|Fetch as the user waits for it, less the painting: the board of wr.brd, the password
// typed (no keyring here), the fetch with its progress reports, the packet not opened.
void FetchWindow(benchmark::State& state) {
  const std::string home = server->dir + "/home";
  fs::create_directories(home);
  wm::headless::ScriptedHost host;
  wm::MainWindow window(host, home);
  host.answerAll = true;  // the first start's questions and boxes, answered as they come
  window.SetUp();
  host.answerAll = false;
  window.Shared().settings.pathTable.qwkDir.set(server->dir + "/QWK");
  wm::SaveBoards(window.Shared().fs, home, {{"Bench", "VERT", Url(), "sysop"}});
  for (auto _ : state) {
    host.ExpectPassword(std::string(kPassword));
    host.ExpectProgress("Fetch");
    host.ExpectMessageContaining("Open it now?", wm::ui::Answer::No);
    window.Command(wm::menu::kFetch);
    if (!host.Unused().empty() || !fs::exists(server->dir + "/QWK/VERT.QWK")) {
      state.SkipWithError("the fetch through the window failed");
      break;
    }
    state.PauseTiming();
    EmptyQwk();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPacketBytes));
}

void CopyOurs(benchmark::State& state) {
  for (auto _ : state) {
    wm::CopiedPacket copied =
        wm::CopyPacketInto(server->dir + "/served/VERT.QWK", server->dir + "/QWK");
    if (copied.name.empty()) {
      state.SkipWithError(copied.message.c_str());
      break;
    }
    state.PauseTiming();
    EmptyQwk();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPacketBytes));
}

// cp as a user would copy the download, and sync so the copy is on the disk as ours is.
void CopyCp(benchmark::State& state) {
  const std::vector<std::string> command{"sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"",
                                         server->dir + "/served/VERT.QWK",
                                         server->dir + "/QWK/VERT.QWK"};
  for (auto _ : state) {
    if (!spawner->Run(command)) {
      state.SkipWithError("cp failed");
      break;
    }
    state.PauseTiming();
    EmptyQwk();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPacketBytes));
}

void FetchCurl(benchmark::State& state) {
  const std::vector<std::string> command{"curl",
                                         "-s",
                                         "-S",
                                         "-u",
                                         std::string("sysop:") + kPassword,
                                         "-o",
                                         server->dir + "/QWK/VERT.QWK",
                                         Url() + "VERT.QWK"};
  for (auto _ : state) {
    if (!spawner->Run(command)) {
      state.SkipWithError("curl failed");
      break;
    }
    state.PauseTiming();
    EmptyQwk();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPacketBytes));
}

}  // namespace

int main(int argc, char** argv) {
  wm::bench::Spawner commands;
  spawner = &commands;
  Server s;
  server = &s;
  if (!StartServer(s)) {
    std::cerr << "the FTP server (python3-pyftpdlib) did not start\n";
    return 1;
  }
  benchmark::RegisterBenchmark("fetch/ours", FetchOurs)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fetch/curl", FetchCurl)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fetch/window", FetchWindow)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy/ours", CopyOurs)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy/cp", CopyCp)->UseRealTime()->Unit(benchmark::kMillisecond);
  if (!wm::bench::Initialize(argc, argv,
                             {"--benchmark_repetitions=5", "--benchmark_min_time=0.5",
                              "--benchmark_enable_random_interleaving=true"}))
    return 1;
  benchmark::AddCustomContext("packet bytes", std::to_string(kPacketBytes));
  wm::bench::RatioReporter reporter({.singleRuns = true, .withArgs = false});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double curl = reporter.Time("fetch/curl");
  if (curl > 0)
    std::cout << "\nFetchBoardPacket as a ratio to the curl command (target at most 1.2): "
              << reporter.Time("fetch/ours") / curl
              << "\nFile|Fetch through the window as a ratio to the curl command: "
              << reporter.Time("fetch/window") / curl << '\n';
  const double cp = reporter.Time("copy/cp");
  if (cp > 0)
    std::cout << "CopyPacketInto as a ratio to cp and sync: " << reporter.Time("copy/ours") / cp
              << '\n';
  benchmark::Shutdown();
  kill(s.pid, SIGTERM);
  waitpid(s.pid, nullptr, 0);
  std::error_code ignored;
  fs::remove_all(s.dir, ignored);
  return 0;
}
