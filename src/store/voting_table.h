#pragma once
// The polls and votes of a loaded packet, from its VOTING.DAT (read once at load): which
// records of MESSAGES.DAT are ballots, votes and closings (not messages: they are neither
// listed nor counted), each poll with the tallies of the ballots the board sent, and each
// message's up and down votes, found by the message's id.
//
// The board sends no tallies of its own: a poll's are counted here from the ballots in the
// packet, so a poll answered before the packet's new mail shows only the ballots sent with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packets/voting_dat.h"

namespace wm {

namespace dos {
class FileSystem;
}

struct PollTally {
  std::vector<long> answers;  // a count an answer, as many as the poll has
  long ballots = 0;           // ballots that answer the poll
  bool closed = false;        // a closing of the poll came with the packet
};

struct MessageVotes {
  long up = 0, down = 0;
};

class VotingTable {
 public:
  void Clear();
  // Takes a VOTING.DAT (the table is emptied first).
  void Read(std::string_view bytes);

  // The walk's test for a record of MESSAGES.DAT at `offset` with this header block: true
  // for a ballot, a vote or a closing that VOTING.DAT names, which is then no message; a
  // header of another status than "V", of more than one block, or one VOTING.DAT does not
  // name, is a message as ever. For any other header it costs one comparison.
  bool Hides(std::uint32_t offset, const std::uint8_t* header) const {
    return header[0] == kVoteStatus && !hidden_.empty() && HidesVoteRecord(offset, header);
  }

  // The poll whose record lies at `offset` (its question, answers, the answers a ballot may
  // choose), or none.
  const VotingRecord* PollAt(std::uint32_t offset) const;
  // The tallies of that poll (one PollAt gave).
  PollTally TallyOf(const VotingRecord& poll) const;
  // The up and down votes on the message with this id (its Message-ID); none for an empty id.
  MessageVotes VotesOn(std::string_view messageId) const;

  std::size_t RecordCount() const { return records_; }
  std::size_t HiddenCount() const { return hidden_.size(); }

 private:
  bool HidesVoteRecord(std::uint32_t offset, const std::uint8_t* header) const;

  std::size_t records_ = 0;
  std::vector<std::uint32_t> hidden_;  // offsets of ballots, votes and closings, sorted
  // The polls whole, sorted by offset (the first of an offset counts), each with its tallies.
  std::vector<VotingRecord> polls_;
  std::vector<PollTally> tallies_;
  struct Counted {
    std::string id;  // the bare id voted on
    MessageVotes votes;
  };
  std::vector<Counted> votes_;  // sorted by id
};

// A poll as the message area shows it in place of its empty record: the question, the lines
// about it, each answer numbered with its tally, and what a ballot may choose.
//   Poll: Best editor?
//   Pick up to two.
//    1. vi                                      1 vote
//    2. emacs                                   2 votes
//   2 ballots. Choose up to 2 answers.
std::vector<std::string> PollLines(const VotingRecord& poll, const PollTally& tally);

// A message's votes as its header panel shows them: "+3 -1"; empty when it has none.
std::string VotesText(const MessageVotes& votes);

// Empties the table and reads the VOTING.DAT of this directory into it. A missing, damaged
// or unreadable one leaves it empty, with no message: the packet still loads, its polls and
// ballots as plain records.
void ReadVotingDatIn(const dos::FileSystem& fs, const std::string& directory, VotingTable& table);

}  // namespace wm
