// VOTING.DAT from arbitrary bytes. The reader must not crash and must keep its records within
// their limits; the table must never hide a record that is not a one-block vote record, and
// its tallies must fit its polls; renumbering must keep every record or, asked to drop them
// all, leave none; a vote written from parts of the input must read back as itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "packets/voting_dat.h"
#include "store/voting_table.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "voting_fuzz: %s\n", what);
    std::abort();
  }
}

// A header block of this status and block count.
std::string Header(char status, const char* blocks) {
  std::string h(128, ' ');
  h[0] = status;
  h.replace(116, 6, blocks);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<wm::VotingRecord> records = wm::ReadVotingDat(bytes);
  for (const wm::VotingRecord& r : records) {
    for (const std::string* v : {&r.id, &r.replyTo, &r.sender, &r.subject})
      Check(v->size() <= 512, "value over its limit");
    Check(r.answers.size() <= wm::kMaxPollAnswers, "more answers than a ballot can choose");
    Check(r.maxAnswers >= 1 &&
              static_cast<std::size_t>(r.maxAnswers) <= std::max<std::size_t>(r.answers.size(), 1),
          "MaxVotes out of range");
    Check(r.results >= 0 && r.results <= 3, "Results out of range");
  }

  wm::VotingTable table;
  table.Read(bytes);
  Check(table.RecordCount() == records.size(), "the table read other records");
  const std::string vote = Header('V', "1     "), message = Header(' ', "1     "),
                    longer = Header('V', "2     ");
  auto block = [](const std::string& h) { return reinterpret_cast<const std::uint8_t*>(h.data()); };
  for (const wm::VotingRecord& r : records) {
    Check(!table.Hides(r.offset, block(message)), "a message was hidden");
    Check(!table.Hides(r.offset, block(longer)), "a record with text was hidden");
    if (const wm::VotingRecord* poll = table.PollAt(r.offset)) {
      const wm::PollTally tally = table.TallyOf(*poll);
      Check(tally.answers.size() == poll->answers.size(), "tallies do not fit the poll");
      for (long n : tally.answers) Check(n >= 0 && n <= tally.ballots, "a tally past the ballots");
    } else {
      Check(table.Hides(r.offset, block(vote)) || r.kind == wm::VotingKind::Poll,
            "a ballot or vote was listed");
    }
    (void)table.VotesOn(r.replyTo);
  }

  const std::string same =
      wm::RenumberVotingDat(bytes, [](std::uint32_t o) { return std::optional<std::uint32_t>(o); });
  Check(wm::ReadVotingDat(same).size() == records.size(), "renumbering in place lost records");
  const std::string none = wm::RenumberVotingDat(bytes, [](std::uint32_t) { return std::nullopt; });
  Check(wm::ReadVotingDat(none).empty(), "dropping every record left one");
  Check(none.size() <= bytes.size(), "dropping every record grew the file");

  // A vote made of the input's parts.
  const std::size_t third = size / 3;
  wm::OutgoingVote v;
  v.kind = size % 3 == 0 ? wm::VotingKind::Ballot
                         : (size % 3 == 1 ? wm::VotingKind::UpVote : wm::VotingKind::DownVote);
  v.replyTo = std::string(bytes.substr(0, third));
  v.sender = std::string(bytes.substr(third, third));
  v.subject = std::string(bytes.substr(2 * third));
  v.votes = static_cast<std::uint16_t>(size * 2654435761u);
  v.conference = static_cast<std::uint16_t>(size);
  const auto offset = static_cast<std::uint32_t>(size * 128);
  const std::vector<wm::VotingRecord> back =
      wm::ReadVotingDat(wm::VotingSection(offset, v, v.subject));
  Check(back.size() == 1, "a written vote did not read back as one record");
  Check(back[0].offset == offset && back[0].kind == v.kind, "a written vote read back changed");
  Check(v.kind != wm::VotingKind::Ballot || back[0].votes == v.votes, "a ballot's answers changed");
  Check(back[0].conference == v.conference, "a vote's conference changed");
  Check(wm::VoteRecordHeader(v).size() == 128, "a vote record is not one block");
  return 0;
}
