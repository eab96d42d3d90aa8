// The router's rules and the copying of routed messages.
#include "store/router.h"

#include <map>

#include "packets/qwk.h"
#include "packets/reply_writer.h"
#include "store/folders.h"
#include "store/message_scanner.h"
#include "store/text_records.h"

namespace wm {

std::vector<RouteRule> ParseRouterRules(std::string_view bytes) {
  std::vector<RouteRule> rules;
  for (TextRecord& r : ParseRecords(bytes, 3, 3)) {
    long number = 0;
    // A conference is either the mark for every conference or a number from 0 to 65535. A record
    // that fails a check is dropped alone; the others still count.
    if (r[1] != kEveryConference &&
        !(ParseDecimal(r[1], number) && number >= 0 && number <= 0xFFFF))
      continue;
    if (TrimRight(r[2]).empty() || TrimRight(r[2]) == " " || r[0].empty()) continue;
    rules.push_back({std::move(r[0]), std::move(r[1]), TrimRight(r[2])});
  }
  return rules;
}

// Writes the fields in the order ParseRouterRules reads them: board, conference, folder.
std::string RouterRulesText(const std::vector<RouteRule>& rules) {
  std::vector<TextRecord> records;
  records.reserve(rules.size());
  for (const RouteRule& r : rules) records.push_back({r.board, r.conference, r.folder});
  return FormatRecords(records);
}

const RouteRule* RouteFor(const std::vector<RouteRule>& rules, std::string_view board,
                          int conference) {
  // A rule for the exact conference wins wherever it stands; the first rule for every conference
  // is only the fallback. With "every" to MAIN listed before 5 to FIVE, conference 5 goes to FIVE
  // and 7 to MAIN. The result points into rules, and is null when nothing matches.
  const RouteRule* every = nullptr;
  for (const RouteRule& r : rules) {
    if (!dos::EqualNoCase(r.board, board)) continue;
    long number = -1;
    if (r.conference == kEveryConference) {
      if (!every) every = &r;
    } else if (ParseDecimal(r.conference, number) && number == conference) {
      return &r;
    }
  }
  return every;
}

std::vector<RoutedFolder> RouteMessages(dos::FileSystem& fs, const std::string& home,
                                        const std::string& inboxPath, std::string_view board,
                                        const std::vector<RouteRule>& rules) {
  std::vector<RoutedFolder> routed;
  if (rules.empty() || !fs.FileExists(inboxPath)) return routed;
  // By folder file: two display names that give one file share it.
  std::map<std::string, std::pair<std::size_t, std::string>> bytesByFile;
  {
    dos::File in = fs.Open(inboxPath);
    FileSource source(in);
    ScanCallbacks callbacks;
    callbacks.readText = true;
    callbacks.message = [&](const ScannedMessage& m) {
      const RouteRule* rule = RouteFor(rules, board, HeaderConference(m.header));
      if (!rule) return;
      // The index stored is routed.size() before the push below, so it names the entry about to be
      // added. A second display name that gives the same file adds no entry: its messages count
      // under the first name.
      auto [it, added] =
          bytesByFile.try_emplace(FolderFileName(rule->folder), routed.size(), std::string());
      if (added) routed.push_back({rule->folder});
      it->second.second.append(reinterpret_cast<const char*>(m.header), kBlockSize);
      it->second.second.append(m.text);
      ++routed[it->second.first].messages;
    };
    ScanMessages(source, true, callbacks);
    in.Close();
  }
  fs.ChangeDir(home);
  for (auto& [file, entry] : bytesByFile) {
    RoutedFolder& folder = routed[entry.first];
    // Each folder file gets its messages in one append, after the inbox is closed. A failure marks
    // that folder and the loop goes on; its messages count still tells what was collected, not
    // what was written.
    AppendOutcome outcome = AppendMessageCopy(fs, dos::FileSystem::Join(home, file),
                                              FolderBlockZero(folder.folder), entry.second);
    folder.created = outcome.created;
    folder.failed = outcome.status != AppendOutcome::Status::Written;
  }
  return routed;
}

}  // namespace wm
