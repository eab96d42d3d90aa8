// Reading message files: the walk of a whole database and the reading of one message.
#include <algorithm>
#include <cstring>

#include "app/subsystems.h"
#include "packets/packet_state.h"
#include "packets/qwk.h"
#include "store/message_scanner.h"
#include "store/paruse_dialog.h"

namespace wm {

namespace {

const char* const kHeaderSizeError =
    "Message header size error in database.\r\nExecute database pack on this database.";

}  // namespace

std::string Store::ExistingDatabaseFile() {
  std::string dir = DatabaseDirectory();
  fs.ChangeDir(dir);
  std::string name = DatabaseFileName();
  std::string path = dos::FileSystem::Join(dir, name);
  return !name.empty() && fs.FileExists(path) ? path : std::string();
}

void Store::WalkDatabase(ParuseDialog& progress) {
  state_.messageCount = 0;
  state_.twitsHidden = 0;
  state_.votesHidden = 0;
  state_.shownOffset = -1;
  state_.votes.Clear();
  state_.marks.Clear();
  const bool inbox = settings.Kind() == DatabaseKind::Inbox;
  // A board's messages are known by the board's identifier and their ids or numbers.
  const ReadKeys keys(BBSID(settings.controlInfo.packetId.view()));
  if (state_.buildNameAndSubjectLists) {
    lists.names.Start(lists.nameList);
    lists.subjects.Start(lists.subjectList);
  }
  state_.longFields.Clear();
  std::string path = ExistingDatabaseFile();
  if (!path.empty()) {
    // HEADERS.DAT and VOTING.DAT speak of MESSAGES.DAT's offsets only; the replies' own
    // HEADERS.DAT, of the OUTBOX's.
    if (inbox) {
      ReadHeadersDatIn(fs, DatabaseDirectory(), state_.longFields);
      ReadVotingDatIn(fs, DatabaseDirectory(), state_.votes);
      BeginMarks();
    } else if (settings.Kind() == DatabaseKind::Outbox) {
      ReadHeadersDatIn(fs, dos::FileSystem::Join(DatabaseDirectory(), kReplyHeadersDir),
                       state_.longFields);
    }
    dos::File file = fs.Open(path);
    FileSource source(file);
    state_.previousConference = -1;
    // Where the last message's text lies, to read it into the buffer once the walk is done.
    std::uint64_t lastTextAt = 0;
    std::size_t lastTextBytes = 0;
    ScanCallbacks callbacks;
    callbacks.readText = true;  // for the QWKE and kludge lines at its top
    callbacks.message = [&](const ScannedMessage& m) {
      const auto offset = static_cast<std::uint32_t>(m.headerOffset);
      const WalkedFields walked = TakeWalkedFields(state_.longFields, m);
      // A ballot or a vote is counted on what it answers, never listed itself.
      if (state_.votes.Hides(offset, m.header)) {
        ++state_.votesHidden;
        return;
      }
      // A twit's message stays in the file and out of every list.
      if (IsTwit(twits_, m.header, walked.fields)) {
        ++state_.twitsHidden;
        return;
      }
      std::memcpy(settings.headerBlock, m.header, kBlockSize);
      SplitListFields(m.header, settings.currentHeader);
      currentMessage.blockCount = m.blockCount;
      currentMessage.currentConferenceNumber = HeaderConference(m.header);
      state_.longFields.Supply(offset, walked.own);
      AddToLists(offset, walked.fields);
      if (inbox)
        state_.marks.Add(offset, keys.OfHeader(m.header, walked.fields.id),
                         HeaderConference(m.header));
      ++state_.messageCount;
      lastTextAt = m.headerOffset + kBlockSize;
      lastTextBytes = static_cast<std::size_t>(TextLength(m.blockCount));
    };
    callbacks.badBlocks = [&](std::uint64_t) {
      PlayWave("ohgodamn.wav");
      host.MessageBox(kHeaderSizeError, kCaption, ui::Buttons::Ok);
    };
    callbacks.progress = [&](std::uint64_t position, std::uint64_t size, long messages) {
      progress.Progress(position, size, messages);
    };
    ScanMessages(source, settings.Kind() == DatabaseKind::Inbox, callbacks);
    // The text buffer holds the last message walked, as after reading it.
    if (lastTextBytes > 0) {
      if (currentMessage.text.size() < lastTextBytes) currentMessage.text.resize(lastTextBytes);
      file.Seek(lastTextAt);
      file.Read(currentMessage.text.data(), lastTextBytes);
    }
    file.Close();
  }
  state_.longFields.Finish();
  if (inbox) state_.marks.Resolve(readMarks_);
  MarksShown();
  // The summary line of a UTF-8 message is shown as UTF-8; offsetList runs beside it.
  lists.summaryList.utf8Entry = [this](int i) {
    long offset = 0;
    return i < lists.offsetList.Count() && ParseDecimal(lists.offsetList.Text(i), offset) &&
           offset >= 0 && state_.longFields.Find(static_cast<std::uint32_t>(offset)).utf8;
  };
  std::string count = std::to_string(state_.messageCount);
  progress.Text(105).SetText(count);
  if (state_.twitsHidden > 0) count += " (" + std::to_string(state_.twitsHidden) + " hidden)";
  settings.controlInfo.messages.set(count);
  if (state_.buildNameAndSubjectLists) {
    lists.names.Finish(lists.nameList);
    lists.subjects.Finish(lists.subjectList);
  }
  for (ui::ListControl* list :
       {&lists.summaryList, &lists.offsetList, &lists.nameList, &lists.subjectList,
        &lists.dbConferenceList, &lists.dbConferenceOffsets})
    list->ShrinkToFit();
  state_.buildNameAndSubjectLists = false;
}

void Store::ShowCurrentMessage() {
  edit.Show(false);
  edit.Clear();
  std::string path = ExistingDatabaseFile();
  if (path.empty()) return;
  dos::File file = fs.Open(path);
  ui::ListControl& viewList = ViewList();
  long offset = -1;
  long n = state_.currentNumber;
  if (n < 1 || n > viewList.Count() ||
      !ParseDecimal(viewList.Text(static_cast<int>(n - 1)), offset) || offset < 0) {
    host.MessageBox("Error showing message with seek.", kCaption, ui::Buttons::Ok);
    file.Close();
    return;
  }
  const std::uint64_t size = file.Size();
  const auto start = static_cast<std::uint64_t>(offset);
  file.Seek(start);
  // A file changed since the walk may end early: what is missing reads as zero bytes.
  std::size_t got = file.Read(settings.headerBlock, kBlockSize);
  std::memset(settings.headerBlock + got, 0, kBlockSize - got);
  SplitHeader(settings.headerBlock, settings.currentHeader);
  currentMessage.blockCount = BlockCount(settings.currentHeader.blocks.view());
  currentMessage.currentConferenceNumber = HeaderConference(settings.headerBlock);
  settings.listLine.set(ConferenceNameOf(lists, currentMessage.currentConferenceNumber));
  LongFields found = state_.longFields.Find(static_cast<std::uint32_t>(start));
  currentMessage.longFields = {std::string(found.to),      std::string(found.from),
                               std::string(found.subject), std::string(found.id),
                               std::string(found.replyTo), found.utf8};
  // Long messages are shown whole, but never more than the file holds.
  std::uint64_t left = size > start + kBlockSize ? size - start - kBlockSize : 0;
  auto textBytes = static_cast<std::size_t>(std::min(TextLength(currentMessage.blockCount), left));
  currentMessage.text.assign(std::max(CurrentMessage::kBufferSize, textBytes), ' ');
  file.Read(currentMessage.text.data(), textBytes);
  file.Close();

  // A poll is shown as one, in place of its empty record; whatever is shown is read.
  const auto at = static_cast<std::uint32_t>(start);
  state_.shownOffset = offset;
  if (const VotingRecord* poll = state_.votes.PollAt(at))
    display.PreparePoll(PollLines(*poll, state_.votes.TallyOf(*poll)), poll->utf8);
  else
    display.PrepareText();
  if (state_.marks.MarkRead(readMarks_, at)) {
    readMarksChanged_ = true;
    MarksShown();
  }
  host.RepaintMainWindow();
  display.RefreshMessageArea();
  SyncSelections();
  display.AfterShowCues();
}

}  // namespace wm
