/*
 * Prepares and replays the steps of a database load so that they can be timed. PrepareInbox and
 * ForgetLoad change the shared settings and lists of a window, while ReadThrough times bare file
 * reads inside the benchmark loop. The rest works without a window: WalkMessages turns a database
 * into WalkedMessage values, ReadVotesAndMarks fills the two tables, and MarkWalkedMessages joins
 * both results, so it comes last.
 */
#include "support/loads.h"

#include <cstring>
#include <vector>

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/long_fields.h"
#include "store/message_scanner.h"

namespace wm::bench {

void PrepareInbox(MainWindow& window, const std::string& dir, const std::string& user,
                  int conferences) {
  auto& s = window.Shared().settings;
  s.homeDir.set(dir);
  s.pathTable.workDir.set(dir);
  s.controlInfo.userName.set(user);
  s.SetKind(DatabaseKind::Inbox);
  s.databaseFile.set("MESSAGES.DAT");
  // Both lists grow in step, so a number and its name are added at the same turn. Entries are
  // appended: a second call on the same window adds them again.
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
    // One byte of each block goes into the sum, which ties the result to the reads without timing
    // a pass over the data.
    std::uint64_t sum = 0;
    while (std::size_t got = file.Read(buffer.data(), buffer.size())) sum += buffer[got - 1];
    file.Close();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

std::vector<WalkedMessage> WalkMessages(const std::string& dir, const std::string& file) {
  dos::FileSystem fs(dir);
  LongFieldsTable fields;
  // The callback below takes fields from this table, so it is filled before the scan starts.
  ReadHeadersDatIn(fs, dir, fields);
  dos::File in = fs.Open(dos::FileSystem::Join(dir, file));
  FileSource source(in);
  std::vector<WalkedMessage> out;
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    WalkedMessage w;
    w.offset = static_cast<std::uint32_t>(m.headerOffset);
    std::memcpy(w.header.data(), m.header, kBlockSize);
    w.id = std::string(TakeWalkedFields(fields, m).fields.id);
    out.push_back(std::move(w));
  };
  ScanMessages(source, true, callbacks);
  in.Close();
  return out;
}

void ReadVotesAndMarks(const std::string& dir, const std::string& home, VotingTable& votes,
                       ReadMarks& marks) {
  dos::FileSystem fs(dir);
  ReadVotingDatIn(fs, dir, votes);
  marks.Load(fs, home);
}

long MarkWalkedMessages(const std::string& bbsid, const std::vector<WalkedMessage>& messages,
                        const VotingTable& votes, ReadMarks& marks, LoadedMarks& loaded) {
  const ReadKeys keys(bbsid);
  marks.BeginLoad();
  loaded.Clear();
  long listed = 0;
  for (const WalkedMessage& m : messages) {
    if (votes.Hides(m.offset, m.header.data())) continue;
    loaded.Add(m.offset, keys.OfHeader(m.header.data(), m.id), HeaderConference(m.header.data()));
    ++listed;
  }
  // Runs once, after the last Add. Hidden messages never got that far: 5 walked with 2 hidden make
  // 3 entries and return 3.
  loaded.Resolve(marks);
  return listed;
}

}  // namespace wm::bench
