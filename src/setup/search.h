#pragma once
// The search over the summary lines of a database: each line split into sender, addressee
// and subject parts, each test a substring in its part (letter case counts), the tests
// combined by And or Or. The body test (body_search.h) is the fourth, combined the same way.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_state.h"

namespace wm {

// Texts longer than this are cut when the Search Query dialog stores them.
inline constexpr std::size_t kSearchTextLength = 24;
// The body text is kept for the run up to this length.
inline constexpr std::size_t kBodyTextLength = 250;

// The three parts of "FROM > TO : SUBJECT": the sender before the first ">", the addressee
// from that ">" up to the first ":", the subject from that ":" to the end. A ":" before
// the ">" leaves the addressee running to the end and the subject empty.
struct SummaryParts {
  std::string_view sender, addressee, subject;
};
SummaryParts SplitSummaryLine(std::string_view line);

struct SearchTexts {
  std::string_view from, to, subject;
};

// What the summary tests say of one line, before the body is looked at.
enum class Verdict : std::uint8_t {
  No,         // the line does not match, whatever its text holds
  Yes,        // it matches, whatever its text holds
  AskTheBody  // it matches exactly when the message text holds the body text
};

// An empty text never occurs, so a test with an empty text never holds. With And and no
// test switched on, every line matches; with Or, none.
Verdict JudgeSummaryLine(std::string_view line, const SearchTexts& texts, const SearchQuery& q);

// The verdict of every line, in order.
std::vector<Verdict> JudgeSummaryLines(int count, const std::function<std::string_view(int)>& line,
                                       const SearchTexts& texts, const SearchQuery& q);

}  // namespace wm

namespace wm {

// One line of the Search Results dialog and the message it stands for: its number in the
// all-messages view of its database. database is empty for the loaded database, else the
// database list's name of the one it comes from (Search ALL).
struct SearchResult {
  std::string line;
  std::string database;
  long number = 0;
};

}  // namespace wm
