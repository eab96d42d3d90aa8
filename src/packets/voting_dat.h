#pragma once
// VOTING.DAT, the file some boards add beside MESSAGES.DAT for their polls and votes. Each
// poll, ballot and vote stands in MESSAGES.DAT as a record of one block (its header alone,
// status "V"); VOTING.DAT says what it is in two sections, one right after the other:
//
//   [80]                  the record's header offset in hexadecimal, an empty section
//   [poll:<id>]           a poll, named by its own id: "Subject" the question,
//                         "PollAnswer0", "PollAnswer1" ... the answers, "Comment0" ... lines
//                         about it, "MaxVotes" the answers a voter may choose, "Results"
//                         who may see the results
//   [vote:<id>]           or a ballot ("Votes": a bit an answer, 0x5 chose the first and
//                         the third) or a vote on a message ("UpVote" or "DownVote" true)
//   [close:<id>]          or the closing of a poll
//
// each with "In-Reply-To" (the id of the poll or message it speaks of), "Sender",
// "Conference" and "WhenWritten". A reply packet carries the user's ballots and votes the
// same way: a record of one block in the .MSG and a VOTING.DAT beside it, keyed by that
// record's header offset in the .MSG; the board takes a record whose section is missing, or
// whose section has no "Sender", for nothing.
//
// The reader is the HEADERS.DAT reader's (packets/headers_dat.h): keys without regard to
// case, "Key: value" or "Key = value", CR LF, LF or CR line ends; sections may come in any
// order of pairs, unknown keys and sections are stepped over, and nothing it meets is an
// error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packets/reply_writer.h"
#include "platform/ui/host.h"

namespace wm {

enum class VotingKind { Poll, Ballot, UpVote, DownVote, Closure };

// A board marks the record of a poll, ballot or vote with this status.
constexpr char kVoteStatus = 'V';

// The bits of a ballot are a 16-bit number: a poll has at most this many answers.
constexpr std::size_t kMaxPollAnswers = 16;

struct VotingRecord {
  VotingKind kind = VotingKind::Poll;
  std::uint32_t offset = 0;  // the record's header offset in MESSAGES.DAT
  std::string id;            // its own id (the section's name after "poll:", "vote:", ...)
  std::string replyTo;       // In-Reply-To: the poll or message it speaks of
  std::string sender, subject;
  long conference = -1;  // Conference; -1 when not given
  bool utf8 = false;     // the texts are UTF-8
  // A poll's.
  std::vector<std::string> answers;  // PollAnswer0 on, as long as they run unbroken
  std::vector<std::string> comments;
  int maxAnswers = 1;  // MaxVotes, at least 1 and at most the answers
  int results = 0;     // Results: 0 voters see them, 1 everyone, 2 once closed, 3 the pollster
  // A ballot's: bit i set for answer i (from 0).
  std::uint16_t votes = 0;
};

// Calls `record` for each record of a VOTING.DAT in file order; the record handed on is
// reused for the next one. A value is kept to 512 bytes and up to its first zero byte;
// answers past the sixteenth are dropped.
void ForEachVotingRecord(std::string_view bytes,
                         const std::function<void(const VotingRecord& record)>& record);
// The records, all of them.
std::vector<VotingRecord> ReadVotingDat(std::string_view bytes);

// Ids compared as boards write them: the blanks around them and one pair of angle brackets
// do not count ("<12.general@bbs>" is "12.general@bbs").
std::string_view BareId(std::string_view id);

// A ballot or a vote of the user's, to go into the reply packet.
struct OutgoingVote {
  VotingKind kind = VotingKind::UpVote;  // Ballot, UpVote or DownVote
  std::string replyTo;                   // the id of the poll or message voted on
  std::uint16_t votes = 0;               // a ballot's answers: bit i for answer i (from 0)
  std::string sender;                    // the user, as the board knows him (CONTROL.DAT)
  std::uint16_t conference = 0;          // the conference of the poll or message
  ui::DateTime when;
  // Of the poll or message voted on, for the record's header: its author, subject and
  // message number.
  std::string to, subject, reference;
};

// Why the board would not take this vote, or nothing when it would. `poll`: the poll a
// ballot answers (its answers and MaxVotes), `closed`: that poll is closed.
std::optional<std::string> VoteProblem(const OutgoingVote& vote, const VotingRecord* poll,
                                       bool closed);

// The header fields of the vote's record: status "V", the conference as its number, the
// user as From, the author and subject of what is voted on, no text (one block).
MessageFields VoteRecordFields(const OutgoingVote& vote);
// Its 128 bytes.
std::string VoteRecordHeader(const OutgoingVote& vote);

// The vote's own id: the board's identifier, the time and the record's offset make it one
// no other vote of the user's has ("<20240105093000.80.2001@MYBBS>").
std::string VoteId(const OutgoingVote& vote, std::string_view bbsid, std::uint32_t offset);

// The VOTING.DAT sections of the vote whose record lies at `offset` in the OUTBOX: "[80]", then
// "[vote:<id>]" with every key the board's importer needs (Votes or UpVote or DownVote,
// In-Reply-To, Sender, Conference, WhenWritten; Subject when known). CR LF line ends, an
// empty line after; every value written "Key = value", which the board reads as it stands.
std::string VotingSection(std::uint32_t offset, const OutgoingVote& vote, std::string_view bbsid);

// A VOTING.DAT again with each record's offset section named by the new offset `renumber`
// gives its old one; a record it gives none loses both its sections. Every other byte as it
// was. Used when messages before a vote's record leave the OUTBOX.
std::string RenumberVotingDat(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber);

}  // namespace wm
