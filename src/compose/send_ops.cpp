// The Send command: the edit box becomes a reply in the OUTBOX.
#include <cstring>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "compose/quoting.h"
#include "compose/reply.h"
#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "packets/qwke.h"
#include "packets/reply_writer.h"
#include "platform/ui/cp437.h"
#include "store/outbox.h"
#include "viewer/message_text.h"

namespace wm {

namespace {

constexpr std::size_t kNameWidth = 25;

std::string Padded(std::string_view text) {
  std::string out(text.substr(0, kNameWidth));
  out.resize(kNameWidth, ' ');
  return out;
}

}  // namespace

void Compose::SendReply() {
  sounds.PlayEventSound("+ Send Button");  // silent unless Setup Sounds gives it a file
  // Without a packet read there is no board to name the OUTBOX after.
  if (packets.State().outboxName.empty()) {
    host.MessageBox(
        "There is no OUTBOX yet: it comes with the first mail packet read.\r\n"
        "Open a packet (File|Open QWK) before you send a reply.",
        kCaption, ui::Buttons::Ok);
    return;
  }
  // Sent without Quote or Clear, the reply answers the message shown (the dialog shows its
  // long fields and its privacy).
  if (!state_.replyStarted) AnswerMessageShown();
  taglines.PickTagline();
  SendDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  edit.Show(false);
  auto& h = settings.currentHeader;
  h.status.set(state_.replyIsPublic ? " " : "+");
  h.from.set(Padded(settings.controlInfo.userName.view()));
  // A field left as the dialog showed it keeps the header's own bytes: the cut form of the
  // message answered, as its board wrote it.
  if (state_.typedTo != state_.shownTo) h.to.set(Padded(settings.entryTo.view()));
  h.to.set(Padded(h.to.view()));
  if (state_.typedSubject != state_.shownSubject)
    h.subject.set(Padded(settings.entrySubject.view()));
  h.subject.set(Padded(h.subject.view()));
  std::string_view to = h.to.view(), from = h.from.view();
  if ((to.find(from) != std::string_view::npos || from.find(to) != std::string_view::npos) &&
      !AskYesNo("Send a message to yourself??"))
    return;
  // No conference chosen: the reply goes to the conference of the message read.
  if (!settings.entryConference.empty()) store.ConferenceNumberOf(settings.entryConference.view());
  if (!state_.replyStarted)
    h.reference.set(TrimRight(HeaderField(settings.headerBlock, header::Number)));
  std::string before = edit.Text();
  const bool utf8 = state_.replyUtf8;
  {
    EditBusy busy(ctx);
    const std::string closing = ClosingBlock(settings.currentTagline.view());
    edit.AppendText(utf8 ? DosTextAsUtf8(closing) : closing);
  }
  ReplyInput input;
  input.header = h;
  input.conference = static_cast<std::uint16_t>(currentMessage.currentConferenceNumber);
  input.answersId = state_.replyAnswersId;
  input.reads = BoardReadsNow();
  input.utf8 = utf8;
  // The long forms of the message answered, in the reply's character set.
  const ui::TextEncoding answered =
      state_.replyAnswersUtf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437;
  auto inReply = [&](const std::string& longForm) {
    if (utf8) return answered == ui::TextEncoding::Utf8 ? longForm : DosTextAsUtf8(longForm);
    return ui::AsCp437(longForm, answered);
  };
  input.to = WholeField(state_.typedTo, state_.shownTo, inReply(state_.replyLongTo), utf8);
  input.subject =
      WholeField(state_.typedSubject, state_.shownSubject, inReply(state_.replyLongSubject), utf8);
  input.internet = internet_;
  input.textLines = SplitEditBoxText(edit.Text());
  const std::string workDir = settings.pathTable.workDir.str();
  fs.ChangeDir(workDir);
  OutboxFile outbox(fs, workDir, packets.State().outboxName,
                    BBSID(settings.controlInfo.packetId.view()), input.reads.headersDat);
  const OutgoingReply reply = ComposeReply(input);
  const ReplyAppended appended = outbox.Append(reply, host.Now());
  const AppendOutcome& outcome = appended.message;
  if (outcome.status != AppendOutcome::Status::Written) {
    // The OUTBOX is as it was; the reply stays in the edit box to be sent again.
    {
      EditBusy busy(ctx);
      edit.SetText(before);
    }
    edit.Show(true);
    std::string why = outcome.error ? std::string(std::strerror(outcome.error->code)) : "";
    host.MessageBox("The reply could not be written to the OUTBOX " + packets.State().outboxName +
                        (why.empty() ? "." : ": " + why + ".") + "\r\nNothing was added to it.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  h.number.set(outcome.header.number);
  h.date.set(outcome.header.date);
  h.time.set(outcome.header.time);
  h.blocks.set(outcome.header.blocks);
  h.netTag.set(outcome.header.netTag);
  // Kept as the OUTBOX holds it, for Mess+ while the edit box still shows it.
  state_.sentMessage = outcome.header.Write() + WriteMessageText(reply.lines, reply.LineEnd());
  state_.sentEditText = edit.Text();
  if (!outcome.validSize) {
    PlayWave("ohgodamn.wav");
    host.MessageBox(kInvalidSizeMessage, kCaption, ui::Buttons::Ok);
  }
  packets.ReplyWritten();
  // The reply is in the OUTBOX; a board that reads HEADERS.DAT finds it damaged until the
  // section is there, which the reply packet's making puts right.
  if (appended.headersError)
    host.MessageBox("The reply's HEADERS.DAT section could not be written: " +
                        std::string(std::strerror(appended.headersError->code)) +
                        ".\r\nIt is written when the reply packet is made.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
  display.ShowColorText();
}

std::optional<std::string_view> Compose::SentReplyShown() const {
  if (state_.sentMessage.empty() || edit.Text() != state_.sentEditText) return std::nullopt;
  return std::string_view(state_.sentMessage);
}

}  // namespace wm
