#include "store/outbox.h"

#include "packets/packet_state.h"
#include "packets/qwke.h"
#include "store/message_scanner.h"

namespace wm {

OutboxFile::OutboxFile(dos::FileSystem& fs, std::string workDir, std::string outboxName,
                       std::string bbsid, bool withHeaders)
    : fs_(fs),
      workDir_(std::move(workDir)),
      outboxName_(std::move(outboxName)),
      bbsid_(std::move(bbsid)),
      withHeaders_(withHeaders) {}

std::string OutboxFile::Path() const {
  return dos::FileSystem::Join(workDir_, outboxName_);
}

std::string OutboxFile::HeadersPath() const {
  return dos::FileSystem::Join(dos::FileSystem::Join(workDir_, kReplyHeadersDir), "HEADERS.DAT");
}

std::string OutboxFile::VotingPath() const {
  return dos::FileSystem::Join(dos::FileSystem::Join(workDir_, kReplyHeadersDir), "VOTING.DAT");
}

void OutboxFile::ForgetOldRecords() {
  if (fs_.FileExists(Path())) return;
  for (const std::string& path : {HeadersPath(), VotingPath()})
    if (fs_.FileExists(path)) fs_.Delete(path);
}

void OutboxFile::AppendSection(const std::string& path, std::string_view section) {
  const std::string dir = dos::FileSystem::Join(workDir_, kReplyHeadersDir);
  if (!fs_.Exists(dir)) fs_.MakeDir(dir);
  dos::File file = fs_.FileExists(path) ? fs_.OpenForAppend(path) : fs_.Create(path);
  file.Write(section);
  file.Close();
}

ReplyAppended OutboxFile::Append(const OutgoingReply& reply, const ui::DateTime& when) {
  ReplyAppended out;
  try {
    ForgetOldRecords();
  } catch (const dos::IoError& e) {
    out.message.error = e;
    return out;
  }
  out.message = AppendReply(fs_, Path(), bbsid_, reply.fields, when, reply.lines);
  if (out.message.status != AppendOutcome::Status::Written || !withHeaders_) return out;
  // Keyed by where the append put the header, which a file of an invalid size moves on.
  const std::string section =
      ReplyHeadersSection(static_cast<std::uint32_t>(out.message.headerOffset), reply.answersId,
                          reply.longTo, reply.longSubject);
  if (section.empty()) return out;
  try {
    AppendSection(HeadersPath(), section);
  } catch (const dos::IoError& e) {
    out.headersError = e;
  }
  return out;
}

AppendOutcome OutboxFile::AppendVote(const OutgoingVote& vote) {
  AppendOutcome out;
  try {
    ForgetOldRecords();
  } catch (const dos::IoError& e) {
    out.error = e;
    return out;
  }
  out = AppendReply(fs_, Path(), bbsid_, VoteRecordFields(vote), vote.when, {});
  if (out.status != AppendOutcome::Status::Written) return out;
  try {
    AppendSection(VotingPath(),
                  VotingSection(static_cast<std::uint32_t>(out.headerOffset), vote, bbsid_));
  } catch (const dos::IoError& e) {
    // A record without its section is no vote to the board, and would be one empty message
    // more: it goes again.
    try {
      Remove(out.headerOffset, {});
    } catch (const dos::IoError&) {  // the board then takes it for nothing, as said above
    }
    out.status = AppendOutcome::Status::Failed;
    out.error = e;
  }
  return out;
}

std::vector<std::uint64_t> OutboxFile::List() {
  std::vector<std::uint64_t> offsets;
  if (!fs_.FileExists(Path())) return offsets;
  dos::File file = fs_.Open(Path());
  FileSource source(file);
  ScanCallbacks callbacks;
  callbacks.message = [&](const ScannedMessage& m) { offsets.push_back(m.headerOffset); };
  ScanMessages(source, false, callbacks);
  file.Close();
  return offsets;
}

RemoveResult OutboxFile::Remove(std::uint64_t headerOffset, const BadBlocksFound& badBlocks) {
  return RemoveMessage(fs_, workDir_, outboxName_, false, headerOffset, badBlocks,
                       OutboxRecords(fs_, workDir_));
}

PackResult OutboxFile::Rewrite(PackOptions options, const BadBlocksFound& badBlocks,
                               const PackProgress& progress) {
  options.kept = OutboxRecords(fs_, workDir_);
  return PackDatabase(fs_, workDir_, outboxName_, false, options, badBlocks, progress);
}

}  // namespace wm
