#pragma once
// The messages of a database as a thread tree: every reply under the message it answers,
// found by the id it names (In-Reply-To, "@REPLY:") or, where it names none that is loaded,
// by its "Re:" subject (under the first message of that subject). Roots and the replies of
// one message keep file order. Pure: the caller hands in the fields.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

struct ThreadMessage {
  std::string_view id, replyTo, subject;
};

struct ThreadTree {
  std::vector<std::uint32_t> order;  // file index of each message, in thread order
  std::vector<std::uint16_t> depth;  // 0 for a root, parallel to order
};

// A subject without its "Re:" prefixes and blanks ("Re: RE:  Hello " gives "Hello").
std::string_view BaseSubject(std::string_view subject);

// Never a cycle: a message whose chain of parents leads back to itself becomes a root. The
// time grows with the messages alone, however deep a chain of replies runs.
ThreadTree BuildThreads(std::span<const ThreadMessage> messages);

// What the thread view puts before a summary line: two blanks a level and a corner before
// each reply, at most 8 levels deep. The corner is written in the line's own character set
// ("  \xC0 " at depth 1 in the DOS set, "  \xE2\x94\x94 " in UTF-8), so it shows as one.
std::string ThreadIndent(std::uint16_t depth, bool utf8 = false);

// The subject of a summary line: what follows the " : " after its " > ".
std::string_view SubjectOfSummary(std::string_view line);

}  // namespace wm
