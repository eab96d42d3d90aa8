// The user's ballots and votes: into the OUTBOX as the board's importer reads them.
#include <cstring>
#include <string>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/vote_dialog.h"

namespace wm {

// Turns the message on display into an outgoing ballot or vote and appends it to the OUTBOX. The
// three commands differ only in the kind they pass to CastVote, which fills the vote from the
// shown message's header, checks it with VoteProblem and, for a ballot, has VoteDialog collect the
// answers. It depends on ShowCurrentMessage having set state_.shownOffset and the current header
// first.
void Store::VoteOnPoll() {
  const VotingRecord* poll = ShownPoll();
  if (poll == nullptr) {
    host.MessageBox("The message shown is no poll: Up-vote or Down-vote votes on a message.",
                    kCaption, ui::Buttons::Ok);
    return;
  }
  CastVote(VotingKind::Ballot);
}

void Store::UpVote() {
  CastVote(VotingKind::UpVote);
}

void Store::DownVote() {
  CastVote(VotingKind::DownVote);
}

void Store::CastVote(VotingKind kind) {
  // The walk resets shownOffset to -1, so until a message is shown again the header and ids read
  // below need not belong to the loaded database.
  if (state_.shownOffset < 0 || settings.Kind() != DatabaseKind::Inbox) {
    host.MessageBox("Votes are cast on the messages and polls of the INBOX.", kCaption,
                    ui::Buttons::Ok);
    return;
  }
  const VotingRecord* poll = ShownPoll();
  const auto& h = settings.currentHeader;
  OutgoingVote vote;
  vote.kind = kind;
  // A ballot answers the poll by the poll's own id; a vote the message by its Message-ID.
  vote.replyTo = kind == VotingKind::Ballot && poll ? poll->id : currentMessage.longFields.id;
  vote.sender = TrimRight(settings.controlInfo.userName.view());
  vote.conference = static_cast<std::uint16_t>(currentMessage.currentConferenceNumber);
  vote.when = host.Now();
  vote.to = TrimRight(h.from.view());
  vote.subject = TrimRight(h.subject.view());
  vote.reference = TrimRight(HeaderField(settings.headerBlock, header::Number));
  const bool closed = poll && state_.votes.TallyOf(*poll).closed;
  // What the board would refuse before any answer is chosen: the answers are the dialog's.
  OutgoingVote asked = vote;
  if (kind == VotingKind::Ballot) asked.votes = 1;
  if (std::optional<std::string> problem = VoteProblem(asked, poll, closed)) {
    host.MessageBox(*problem, kCaption, ui::Buttons::Ok);
    return;
  }
  if (kind == VotingKind::Ballot) {
    // Dereferencing the poll relies on VoteOnPoll, which starts a ballot only when ShownPoll gives
    // one.
    VoteDialog dialog(host, *poll, vote);
    // Leaving the dialog any other way than by OK ends here, before anything is written.
    if (host.RunDialog(dialog) != ui::kDialogOk) return;
    vote = dialog.Ballot();
  }
  const std::string workDir = settings.pathTable.workDir.str();
  fs.ChangeDir(workDir);
  const AppendOutcome outcome = Replies().AppendVote(vote);
  if (outcome.status != AppendOutcome::Status::Written) {
    // The system's reason is added only when the outcome carries an error code; otherwise the
    // sentence ends after the file name.
    const std::string why = outcome.error ? std::string(std::strerror(outcome.error->code)) : "";
    host.MessageBox("The vote could not be written to the OUTBOX " + packets.State().outboxName +
                        (why.empty() ? "." : ": " + why + ".") + "\r\nNothing was added to it.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  packets.ReplyWritten();
  host.MessageBox(kind == VotingKind::Ballot ? "Your ballot is in the OUTBOX: it goes to the "
                                               "board with the reply packet."
                                             : "Your vote is in the OUTBOX: it goes to the board "
                                               "with the reply packet.",
                  kCaption, ui::Buttons::Ok);
}

}  // namespace wm
