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

ReplyAppended OutboxFile::Append(const OutgoingReply& reply, const ui::DateTime& when) {
  ReplyAppended out;
  // A new OUTBOX starts a new HEADERS.DAT too: the old one's offsets were another OUTBOX's.
  try {
    if (!fs_.FileExists(Path()) && fs_.FileExists(HeadersPath())) fs_.Delete(HeadersPath());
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
    const std::string dir = dos::FileSystem::Join(workDir_, kReplyHeadersDir);
    if (!fs_.Exists(dir)) fs_.MakeDir(dir);
    dos::File file = fs_.FileExists(HeadersPath()) ? fs_.OpenForAppend(HeadersPath())
                                                   : fs_.Create(HeadersPath());
    file.Write(section);
    file.Close();
  } catch (const dos::IoError& e) {
    out.headersError = e;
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
