#pragma once
// The ballot on a poll: the question, a check box an answer, what the poll allows. OK with
// answers the board would not take says why and stays open.

#include "packets/voting_dat.h"
#include "platform/ui/dialog.h"
#include "platform/ui/host.h"

namespace wm {

namespace vote_dialog {
constexpr int kQuestion = 101, kAllowed = 102, kFirstAnswer = 110;
}

class VoteDialog : public ui::Dialog {
 public:
  // `ballot`: the vote as the store made it, its answers still to be chosen.
  VoteDialog(ui::Host& host, const VotingRecord& poll, OutgoingVote ballot);
  void SetUp() override;
  void Ok() override;
  const OutgoingVote& Ballot() const { return ballot_; }

 private:
  ui::Host& host_;
  const VotingRecord& poll_;
  OutgoingVote ballot_;
};

}  // namespace wm
