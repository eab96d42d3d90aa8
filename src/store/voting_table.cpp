// The polls and votes of a loaded packet, by header offset and by the id voted on.
#include "store/voting_table.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

// Indexes a packet's voting records so that the walk can skip ballots and the display can show
// polls with their counts. Read fills sorted vectors once, and the lookups then binary search
// them, by header offset for polls and hidden records and by bare id for message votes. polls_ and
// tallies_ run in parallel, so entry i of one belongs to entry i of the other. Clear or another
// Read invalidates the pointers PollAt has given out.
void VotingTable::Clear() {
  records_ = 0;
  hidden_.clear();
  polls_.clear();
  tallies_.clear();
  votes_.clear();
}

void VotingTable::Read(std::string_view bytes) {
  Clear();
  // What ballots and closings say of the polls they name, counted once every poll is known:
  // a ballot may come before its poll.
  struct Ballot {
    // Held as a string of its own, so it does not depend on the record once the callback has
    // returned.
    std::string poll;  // its bare id
    std::uint16_t votes;
    bool closing;
  };
  std::vector<Ballot> ballots;
  ForEachVotingRecord(bytes, [&](const VotingRecord& r) {
    ++records_;
    const std::string_view target = BareId(r.replyTo);
    switch (r.kind) {
      case VotingKind::Poll:
        polls_.push_back(r);
        // Returning here skips the hidden_ entry below: a poll stays in the message lists, while
        // the other kinds break out of the switch and are hidden.
        return;
      case VotingKind::Ballot:
      case VotingKind::Closure:
        // A ballot or closing that names no poll is not counted, but its record is still hidden.
        if (!target.empty())
          ballots.push_back({std::string(target), r.votes, r.kind == VotingKind::Closure});
        break;
      case VotingKind::UpVote:
      case VotingKind::DownVote:
        if (!target.empty())
          votes_.push_back({std::string(target), r.kind == VotingKind::UpVote
                                                     ? MessageVotes{1, 0}
                                                     : MessageVotes{0, 1}});
        break;
    }
    hidden_.push_back(r.offset);
  });
  std::sort(hidden_.begin(), hidden_.end());
  // One offset named by several records is kept once, so HiddenCount counts distinct offsets.
  hidden_.erase(std::unique(hidden_.begin(), hidden_.end()), hidden_.end());
  // The first of a repeated offset counts, as a board's reader takes the first.
  std::stable_sort(polls_.begin(), polls_.end(), [](const VotingRecord& a, const VotingRecord& b) {
    return a.offset < b.offset;
  });
  polls_.erase(std::unique(polls_.begin(), polls_.end(),
                           [](const VotingRecord& a, const VotingRecord& b) {
                             return a.offset == b.offset;
                           }),
               polls_.end());
  // The polls by bare id (the first of an id), and the ballots counted on theirs.
  std::vector<std::pair<std::string_view, std::size_t>> byId;
  // The keys are views into the ids in polls_, so polls_ must not change from here until the
  // ballots are counted. Polls without an id are left out, as no ballot can name them.
  for (std::size_t i = 0; i < polls_.size(); ++i)
    if (!BareId(polls_[i].id).empty()) byId.emplace_back(BareId(polls_[i].id), i);
  std::stable_sort(byId.begin(), byId.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sized only after the duplicates are gone, so that the indexes match polls_. A poll nobody
  // answered still gets a zero for each answer.
  tallies_.resize(polls_.size());
  for (std::size_t i = 0; i < polls_.size(); ++i)
    tallies_[i].answers.assign(polls_[i].answers.size(), 0);
  for (const Ballot& ballot : ballots) {
    auto it = std::lower_bound(byId.begin(), byId.end(), std::string_view(ballot.poll),
                               [](const auto& p, std::string_view id) { return p.first < id; });
    for (; it != byId.end() && it->first == ballot.poll; ++it) {
      PollTally& tally = tallies_[it->second];
      if (ballot.closing) {
        tally.closed = true;
        // A closing marks the poll but is not counted as a ballot.
        continue;
      }
      ++tally.ballots;
      // Bit a stands for answer a + 1: votes of 5 (binary 101) add one to the first and third
      // answers. Bits beyond the poll's answers are ignored, though the ballot itself has been
      // counted.
      for (std::size_t a = 0; a < tally.answers.size(); ++a)
        if (ballot.votes >> a & 1u) ++tally.answers[a];
    }
  }
  // Sorting brings equal ids together for the merge below; their order among themselves does not
  // matter, since the votes are summed.
  std::sort(votes_.begin(), votes_.end(),
            [](const Counted& a, const Counted& b) { return a.id < b.id; });
  // One entry an id, its votes summed.
  std::size_t kept = 0;
  // Merges in place, with `kept` as the length of the finished front part. Entries a +1, a -1, b
  // +1 become a +1 -1, b +1 with kept at 2, and the resize drops the leftover third.
  for (std::size_t i = 0; i < votes_.size(); ++i) {
    if (kept > 0 && votes_[kept - 1].id == votes_[i].id) {
      votes_[kept - 1].votes.up += votes_[i].votes.up;
      votes_[kept - 1].votes.down += votes_[i].votes.down;
    } else {
      // The test avoids moving an entry onto itself while no duplicate has been met yet.
      if (kept != i) votes_[kept] = std::move(votes_[i]);
      ++kept;
    }
  }
  votes_.resize(kept);
}

bool VotingTable::HidesVoteRecord(std::uint32_t offset, const std::uint8_t* header) const {
  return BlockCount(HeaderField(header, header::Blocks)) == 1 &&
         std::binary_search(hidden_.begin(), hidden_.end(), offset);
}

const VotingRecord* VotingTable::PollAt(std::uint32_t offset) const {
  auto it = std::lower_bound(polls_.begin(), polls_.end(), offset,
                             [](const VotingRecord& p, std::uint32_t o) { return p.offset < o; });
  return it != polls_.end() && it->offset == offset ? &*it : nullptr;
}

PollTally VotingTable::TallyOf(const VotingRecord& poll) const {
  // A poll of this table's is one of its own records; any other has no ballots here.
  const std::less<> before;
  if (polls_.empty() || before(&poll, polls_.data()) ||
      !before(&poll, polls_.data() + polls_.size())) {
    PollTally none;
    none.answers.assign(poll.answers.size(), 0);
    return none;
  }
  return tallies_[static_cast<std::size_t>(&poll - polls_.data())];
}

MessageVotes VotingTable::VotesOn(std::string_view messageId) const {
  const std::string_view id = BareId(messageId);
  // Records without a target were never stored in votes_, so an empty id has nothing to find.
  if (id.empty()) return {};
  auto it = std::lower_bound(votes_.begin(), votes_.end(), id,
                             [](const Counted& c, std::string_view i) { return c.id < i; });
  return it != votes_.end() && it->id == id ? it->votes : MessageVotes{};
}

std::vector<std::string> PollLines(const VotingRecord& poll, const PollTally& tally) {
  constexpr std::size_t kAnswerWidth = 40;
  std::vector<std::string> lines;
  lines.push_back("Poll: " + poll.subject);
  for (const std::string& comment : poll.comments) lines.push_back(comment);
  for (std::size_t i = 0; i < poll.answers.size(); ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%2zu. ", i + 1);
    std::string line = number + poll.answers[i];
    // Pads the number and answer to 40 columns so the counts line up; a longer answer is not cut,
    // and its count simply follows one space later.
    if (line.size() < kAnswerWidth) line.append(kAnswerWidth - line.size(), ' ');
    // A tally with fewer entries than the poll has answers reads as 0 for the rest.
    const long n = i < tally.answers.size() ? tally.answers[i] : 0;
    line += " " + std::to_string(n) + (n == 1 ? " vote" : " votes");
    lines.push_back(std::move(line));
  }
  std::string last =
      std::to_string(tally.ballots) + (tally.ballots == 1 ? " ballot." : " ballots.");
  // Closed takes precedence: a closed poll no longer says how many answers may be chosen.
  if (tally.closed)
    last += " Closed.";
  else if (poll.maxAnswers > 1)
    last += " Choose up to " + std::to_string(poll.maxAnswers) + " answers.";
  else
    last += " Choose one answer.";
  lines.push_back(std::move(last));
  return lines;
}

std::string VotesText(const MessageVotes& votes) {
  // Only when both are zero is the text empty; two up-votes alone give "+2 -0".
  if (votes.up == 0 && votes.down == 0) return {};
  return "+" + std::to_string(votes.up) + " -" + std::to_string(votes.down);
}

void ReadVotingDatIn(const dos::FileSystem& fs, const std::string& directory, VotingTable& table) {
  // Cleared before the file is looked for, so a packet without one does not keep the previous
  // packet's polls and votes.
  table.Clear();
  const std::string path = dos::FileSystem::Join(directory, "VOTING.DAT");
  if (!fs.FileExists(path)) return;
  try {
    if (std::optional<std::string> bytes = fs.ReadAll(path)) table.Read(*bytes);
  } catch (const dos::IoError&) {
    table.Clear();
  }
}

}  // namespace wm
