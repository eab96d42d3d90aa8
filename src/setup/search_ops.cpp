// Search Query and Results: the query asked for, evaluated over the summary lines and the
// message texts of the loaded database (or of every database), and the jump to the message
// chosen.
#include <optional>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "setup/body_search.h"
#include "setup/search_dialogs.h"
#include "store/long_fields.h"
#include "store/message_scanner.h"

namespace wm {

namespace {

struct DatabaseFile {
  DatabaseKind kind = DatabaseKind::Folder;
  std::string directory, file;
};

// The file a name of the database list stands for, as choosing it loads it; none for the
// OUTBOX before a packet was read.
std::optional<DatabaseFile> EntryFile(const Settings& settings, const std::string& outboxName,
                                      std::string_view entry) {
  std::string name(entry.substr(0, 25));
  if (name.find("INBOX") != std::string::npos)
    return DatabaseFile{DatabaseKind::Inbox, settings.pathTable.workDir.str(), "MESSAGES.DAT"};
  if (name.find("OUTBOX") != std::string::npos) {
    if (outboxName.empty()) return std::nullopt;
    return DatabaseFile{DatabaseKind::Outbox, settings.pathTable.workDir.str(), outboxName};
  }
  return DatabaseFile{DatabaseKind::Folder, settings.homeDir.str(), FolderFileName(name)};
}

// The messages of one database that the query finds, by their number in its all-messages
// view. The body is read only for the lines whose verdict waits for it.
std::vector<long> MatchingNumbers(dos::FileSystem& fs, const Settings& s, const SetupState& setup,
                                  int count, const std::function<std::string_view(int)>& line,
                                  const std::function<std::uint64_t(int)>& offset,
                                  const std::string& path) {
  SearchTexts texts{s.entryFrom.view(), s.entryTo.view(), s.entrySubject.view()};
  std::vector<Verdict> verdicts = JudgeSummaryLines(count, line, texts, setup.query);
  std::vector<std::uint64_t> asked;
  for (int i = 0; i < count; ++i)
    if (verdicts[static_cast<std::size_t>(i)] == Verdict::AskTheBody) asked.push_back(offset(i));
  std::vector<std::uint8_t> hits;
  if (!asked.empty() && !path.empty())
    hits = FindInBodies(fs, path, asked, BodyPattern(setup.bodyText));
  std::vector<long> numbers;
  std::size_t next = 0;
  for (int i = 0; i < count; ++i) {
    Verdict v = verdicts[static_cast<std::size_t>(i)];
    bool yes = v == Verdict::Yes;
    if (v == Verdict::AskTheBody) {
      yes = next < hits.size() && hits[next] != 0;
      ++next;
    }
    if (yes) numbers.push_back(i + 1);
  }
  return numbers;
}

// Another database's summary lines and header offsets, by a walk of its file that reports
// nothing: its bad blocks are told when it is loaded. The lines and the twit filter take the
// long fields as a load does (HEADERS.DAT beside an INBOX, the tops of the texts), so a
// result's number is its place in the lists once loaded, and its line is theirs.
struct WalkedLines {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> offsets;
};

WalkedLines WalkLines(const dos::FileSystem& fs, const DatabaseFile& database,
                      const TwitFilter& twits) {
  WalkedLines out;
  const bool inbox = database.kind == DatabaseKind::Inbox;
  LongFieldsTable longFields;
  if (inbox) ReadHeadersDatIn(fs, database.directory, longFields);
  dos::File file = fs.Open(dos::FileSystem::Join(database.directory, database.file));
  FileSource source(file);
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    const WalkedFields walked = TakeWalkedFields(longFields, m);
    if (IsTwit(twits, m.header, walked.fields)) return;
    const auto [from, to, subject] = ListedFieldsOf(m.header, walked.fields);
    out.lines.push_back(SummaryLine(from, to, subject));
    out.offsets.push_back(m.headerOffset);
  };
  ScanMessages(source, inbox, callbacks);
  file.Close();
  return out;
}

std::uint64_t OffsetOf(std::string_view text) {
  long value = 0;
  return ParseDecimal(text, value) && value >= 0 ? static_cast<std::uint64_t>(value) : 0;
}

}  // namespace

void Search::AskSearchQuery() {
  sounds.PlayEventSound("DB Query");  // trekdoor.wav unless Setup Sounds says otherwise
  SearchDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  host.RepaintMainWindow();
  ShowSearchResults();
}

void Search::ShowSearchResults() {
  PlayWave("you_rang.wav");
  std::vector<SearchResult> results = EvaluateSearch();
  ResultsDialog dialog(*this, results);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  // OK on an empty list chooses nothing, as Cancel does.
  int chosen = dialog.Chosen();
  if (chosen < 0 || chosen >= static_cast<int>(results.size())) return;
  OpenSearchResult(results[static_cast<std::size_t>(chosen)]);
}

std::vector<SearchResult> Search::EvaluateSearch() {
  std::vector<SearchResult> results;
  if (!state_.query.searchAll) {
    std::string path = dos::FileSystem::Join(store.DatabaseDirectory(), store.DatabaseFileName());
    if (store.DatabaseFileName().empty() || !fs.FileExists(path)) path.clear();
    const ui::ListControl& summary = lists.summaryList;
    const ui::ListControl& offsets = lists.offsetList;
    for (long n : MatchingNumbers(
             fs, settings, state_, summary.Count(), [&](int i) { return summary.Text(i); },
             [&](int i) { return OffsetOf(offsets.Text(i)); }, path))
      results.push_back({summary.TextCopy(static_cast<int>(n - 1)), {}, n});
    return results;
  }
  for (int d = 0; d < lists.databaseList.Count(); ++d) {
    std::string name = lists.databaseList.TextCopy(d);
    std::optional<DatabaseFile> file = EntryFile(settings, packets.State().outboxName, name);
    if (!file) continue;
    std::string path = dos::FileSystem::Join(file->directory, file->file);
    WalkedLines walked;
    try {
      if (!fs.FileExists(path)) continue;
      walked = WalkLines(fs, *file, store.Twits());
      for (long n : MatchingNumbers(
               fs, settings, state_, static_cast<int>(walked.lines.size()),
               [&](int i) { return std::string_view(walked.lines[static_cast<std::size_t>(i)]); },
               [&](int i) { return walked.offsets[static_cast<std::size_t>(i)]; }, path))
        results.push_back(
            {TrimRight(name) + ": " + walked.lines[static_cast<std::size_t>(n - 1)], name, n});
    } catch (const dos::IoError&) {
      // A database that cannot be read is left out of the search; loading it says why.
    }
  }
  return results;
}

void Search::OpenSearchResult(const SearchResult& result) {
  if (!result.database.empty()) {
    std::optional<DatabaseFile> file =
        EntryFile(settings, packets.State().outboxName, result.database);
    if (!file) return;
    bool loaded =
        settings.Kind() == file->kind && dos::EqualNoCase(store.DatabaseFileName(), file->file);
    if (!loaded) {
      store.ResetLists();
      settings.SetKind(file->kind);
      settings.databaseFile.set(file->file);
      edit.Clear();
      store.LoadDatabase();
    }
    int at = FindExact(lists.databaseList, result.database);
    if (at >= 0) {
      lists.databaseList.Select(at);
      store.RememberDatabasePosition(at);
    }
  }
  store.GoTo(ViewMode::AllMessages, result.number);
  if (store.State().messageCount > 0) store.ShowCurrentMessage();
}

}  // namespace wm
