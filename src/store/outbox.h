#pragma once
// The replies waiting in WORK for the reply packet: the OUTBOX (<BBSID>.MSG) and the records
// a board reads beside it (the replies' HEADERS.DAT and the votes' VOTING.DAT, under REPLY).
// Every change goes through here, so the records never go out of step with the OUTBOX: a
// reply or a vote appended with its section, one removed, all rewritten by a pack or a sort.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packets/reply_writer.h"
#include "packets/voting_dat.h"
#include "platform/dos/dos.h"
#include "platform/ui/host.h"
#include "store/folders.h"

namespace wm {

// What an append did: the reply in the OUTBOX (or not, and why), and a failed write of its
// HEADERS.DAT section, which leaves the reply in the OUTBOX (its QWKE lines say the same).
struct ReplyAppended {
  AppendOutcome message;
  std::optional<dos::IoError> headersError;
};

class ReplyPacket {
 public:
  virtual ~ReplyPacket() = default;
  virtual ReplyAppended Append(const OutgoingReply& reply, const ui::DateTime& when) = 0;
  // The header offsets of the replies, in the order of the file.
  virtual std::vector<std::uint64_t> List() = 0;
  virtual RemoveResult Remove(std::uint64_t headerOffset, const BadBlocksFound& badBlocks) = 0;
  virtual PackResult Rewrite(PackOptions options, const BadBlocksFound& badBlocks,
                             const PackProgress& progress) = 0;
};

class OutboxFile final : public ReplyPacket {
 public:
  // `withHeaders`: the replies get a HEADERS.DAT section (View|HEADERS.DAT in Replies in
  // force); once they have one, each later reply gets its section whatever the switch says.
  OutboxFile(dos::FileSystem& fs, std::string workDir, std::string outboxName, std::string bbsid,
             bool withHeaders);

  ReplyAppended Append(const OutgoingReply& reply, const ui::DateTime& when) override;
  std::vector<std::uint64_t> List() override;
  RemoveResult Remove(std::uint64_t headerOffset, const BadBlocksFound& badBlocks) override;
  PackResult Rewrite(PackOptions options, const BadBlocksFound& badBlocks,
                     const PackProgress& progress) override;
  // A ballot or a vote: its record of one block (VoteRecordFields) and its two sections in
  // VOTING.DAT (VotingSection), keyed by where the record went. Both or neither: a section
  // that cannot be written takes the record out again, and the failure is returned.
  AppendOutcome AppendVote(const OutgoingVote& vote);

  std::string Path() const;
  std::string HeadersPath() const;  // the replies' HEADERS.DAT
  std::string VotingPath() const;   // the votes' VOTING.DAT

  // Gives every reply in the OUTBOX a section when the replies have a HEADERS.DAT, as the
  // reply packet is made: an OUTBOX kept from before (sections only for long fields) is
  // whole again. Returns the failed file step, if any; the file is then as it was or holds
  // some of the sections, each whole.
  std::optional<dos::IoError> CompleteHeaders();

 private:
  static constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};
  // The sections of the replies that have none in HEADERS.DAT, but the one at `except`.
  std::string MissingSections(std::uint64_t except);
  // A new OUTBOX starts the records beside it anew: the old ones' offsets were another
  // OUTBOX's. Throws dos::IoError.
  void ForgetOldRecords();
  // Appends a section to a file under REPLY, made with its folder when missing.
  void AppendSection(const std::string& path, std::string_view section);

  dos::FileSystem& fs_;
  std::string workDir_, outboxName_, bbsid_;
  bool withHeaders_;
};

}  // namespace wm
