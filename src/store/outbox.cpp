#include "store/outbox.h"

#include <set>
#include <span>

#include "packets/headers_dat.h"
#include "packets/packet_state.h"
#include "packets/qwk.h"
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

namespace {

// The section of a reply that was written without one (before HEADERS.DAT was asked for, or
// by a version that wrote sections only for long fields): what its header and the top of its
// text say.
std::string SectionOf(const ScannedMessage& m) {
  const std::string_view to = HeaderFieldText(m.header, header::To);
  const std::string_view subject = HeaderFieldText(m.header, header::Subject);
  const TextTop top = ReadTextTop(m.text, to, HeaderFieldText(m.header, header::From), subject);
  ReplySection section;
  section.offset = static_cast<std::uint32_t>(m.headerOffset);
  section.conference = HeaderConference(m.header);
  section.to = top.to.empty() ? TrimRightView(to) : top.to;
  section.subject = top.subject.empty() ? TrimRightView(subject) : top.subject;
  section.inReplyTo = top.replyTo;
  return ReplyHeadersSection(section);
}

}  // namespace

std::string OutboxFile::MissingSections(std::uint64_t except) {
  std::set<std::uint32_t> have;
  if (std::optional<std::string> bytes = fs_.ReadAll(HeadersPath()))
    ForEachHeadersSection(
        *bytes, [&](std::uint32_t offset, std::span<const HeadersField>) { have.insert(offset); });
  std::string missing;
  if (!fs_.FileExists(Path())) return missing;
  dos::File file = fs_.Open(Path());
  FileSource source(file);
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    if (m.headerOffset != except && !have.contains(static_cast<std::uint32_t>(m.headerOffset)))
      missing += SectionOf(m);
  };
  ScanMessages(source, false, callbacks);
  file.Close();
  return missing;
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
  bool sections = withHeaders_, backfill = false;
  try {
    const bool outbox = fs_.FileExists(Path());
    ForgetOldRecords();
    // Once the replies have a HEADERS.DAT, every reply gets its section: a board that reads
    // the file takes a message without one for a damaged packet. The replies before the
    // file was made get theirs with the first one; the file is read no further, so a Send
    // costs the same whatever the OUTBOX holds.
    const bool headers = fs_.FileExists(HeadersPath());
    backfill = sections && !headers && outbox;
    sections = sections || headers;
  } catch (const dos::IoError& e) {
    out.message.error = e;
    return out;
  }
  out.message = AppendReply(fs_, Path(), bbsid_, reply.fields, when, reply.lines, reply.LineEnd());
  if (out.message.status != AppendOutcome::Status::Written || !sections) return out;
  try {
    // Keyed by where the append put the header, which a file of an invalid size moves on;
    // replies written before the file was asked for get theirs first.
    ReplySection section;
    section.offset = static_cast<std::uint32_t>(out.message.headerOffset);
    section.conference = reply.fields.conference;
    section.utf8 = reply.utf8;
    section.to = reply.to;
    section.subject = reply.subject;
    section.inReplyTo = reply.answersId;
    AppendSection(HeadersPath(),
                  (backfill ? MissingSections(out.message.headerOffset) : std::string()) +
                      ReplyHeadersSection(section));
  } catch (const dos::IoError& e) {
    out.headersError = e;
  }
  return out;
}

std::optional<dos::IoError> OutboxFile::CompleteHeaders() {
  try {
    if (fs_.FileExists(HeadersPath())) {
      const std::string missing = MissingSections(kNoOffset);
      if (!missing.empty()) AppendSection(HeadersPath(), missing);
    }
  } catch (const dos::IoError& e) {
    return e;
  }
  return std::nullopt;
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
