#include "support/loads.h"

#include <vector>

#include "platform/dos/dos.h"

namespace wm::bench {

void PrepareInbox(MainWindow& window, const std::string& dir, const std::string& user,
                  int conferences) {
  auto& s = window.Shared().settings;
  s.homeDir.set(dir);
  s.pathTable.workDir.set(dir);
  s.controlInfo.userName.set(user);
  s.SetKind(DatabaseKind::Inbox);
  s.databaseFile.set("MESSAGES.DAT");
  for (int c = 0; c < conferences; ++c) {
    window.Shared().lists.conferenceNumbers.Append(std::to_string(c));
    window.Shared().lists.conferenceNames.Append("Conference " + std::to_string(c) + " - " +
                                                 std::to_string(c));
  }
}

void ForgetLoad(MainWindow& window) {
  window.Parts().store.ResetLists();
  window.Shared().lists.nameList.Clear();
  window.Shared().lists.subjectList.Clear();
  window.Parts().store.CollectNamesAgain();
}

void ReadThrough(benchmark::State& state, const std::string& dir, const std::string& path,
                 std::uint64_t bytes) {
  dos::FileSystem fs(dir);
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    dos::File file = fs.Open(path);
    std::uint64_t sum = 0;
    while (std::size_t got = file.Read(buffer.data(), buffer.size())) sum += buffer[got - 1];
    file.Close();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace wm::bench
