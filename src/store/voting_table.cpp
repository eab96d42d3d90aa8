// The polls and votes of a loaded packet, by header offset and by the id voted on.
#include "store/voting_table.h"

#include <algorithm>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

void VotingTable::Clear() {
  records_.clear();
  hidden_.clear();
  pollsByOffset_.clear();
  votes_.clear();
}

void VotingTable::Read(std::string_view bytes) {
  Clear();
  records_ = ReadVotingDat(bytes);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const VotingRecord& r = records_[i];
    if (r.kind == VotingKind::Poll)
      pollsByOffset_.emplace_back(r.offset, i);
    else
      hidden_.push_back(r.offset);
  }
  std::sort(hidden_.begin(), hidden_.end());
  hidden_.erase(std::unique(hidden_.begin(), hidden_.end()), hidden_.end());
  // The first of a repeated offset counts, as a board's reader takes the first.
  std::stable_sort(pollsByOffset_.begin(), pollsByOffset_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const VotingRecord& r : records_) {
    if (r.kind != VotingKind::UpVote && r.kind != VotingKind::DownVote) continue;
    if (BareId(r.replyTo).empty()) continue;
    votes_.push_back({std::string(BareId(r.replyTo)), {}});
    (r.kind == VotingKind::UpVote ? votes_.back().votes.up : votes_.back().votes.down) = 1;
  }
  std::sort(votes_.begin(), votes_.end(),
            [](const Counted& a, const Counted& b) { return a.id < b.id; });
  // One entry an id, its votes summed.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < votes_.size(); ++i) {
    if (kept > 0 && votes_[kept - 1].id == votes_[i].id) {
      votes_[kept - 1].votes.up += votes_[i].votes.up;
      votes_[kept - 1].votes.down += votes_[i].votes.down;
    } else {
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
  auto it = std::lower_bound(pollsByOffset_.begin(), pollsByOffset_.end(), offset,
                             [](const auto& p, std::uint32_t o) { return p.first < o; });
  return it != pollsByOffset_.end() && it->first == offset ? &records_[it->second] : nullptr;
}

PollTally VotingTable::TallyOf(const VotingRecord& poll) const {
  PollTally tally;
  tally.answers.assign(poll.answers.size(), 0);
  const std::string_view id = BareId(poll.id);
  if (id.empty()) return tally;
  for (const VotingRecord& r : records_) {
    if (BareId(r.replyTo) != id) continue;
    if (r.kind == VotingKind::Closure) tally.closed = true;
    if (r.kind != VotingKind::Ballot) continue;
    ++tally.ballots;
    for (std::size_t i = 0; i < tally.answers.size(); ++i)
      if (r.votes >> i & 1u) ++tally.answers[i];
  }
  return tally;
}

MessageVotes VotingTable::VotesOn(std::string_view messageId) const {
  const std::string_view id = BareId(messageId);
  if (id.empty()) return {};
  auto it = std::lower_bound(votes_.begin(), votes_.end(), id,
                             [](const Counted& c, std::string_view i) { return c.id < i; });
  return it != votes_.end() && it->id == id ? it->votes : MessageVotes{};
}

void ReadVotingDatIn(const dos::FileSystem& fs, const std::string& directory, VotingTable& table) {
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
