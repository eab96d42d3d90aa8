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
  taglines.PickTagline();
  SendDialog dialog(*this);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  edit.Show(false);
  auto& h = settings.currentHeader;
  h.status.set(state_.replyIsPublic ? " " : "+");
  h.from.set(Padded(settings.controlInfo.userName.view()));
  h.to.set(Padded(settings.entryTo.view()));
  h.subject.set(Padded(settings.entrySubject.view()));
  std::string_view to = h.to.view(), from = h.from.view();
  if ((to.find(from) != std::string_view::npos || from.find(to) != std::string_view::npos) &&
      !AskYesNo("Send a message to yourself??"))
    return;
  // No conference chosen: the reply goes to the conference of the message read.
  if (!settings.entryConference.empty()) store.ConferenceNumberOf(settings.entryConference.view());
  // Sent without Quote or Clear, the reply answers the message shown.
  if (!state_.replyStarted) {
    h.reference.set(TrimRight(HeaderField(settings.headerBlock, header::Number)));
    state_.replyLongTo = currentMessage.longFields.from;
    state_.replyLongSubject = currentMessage.longFields.subject;
    state_.replyAnswersId = currentMessage.longFields.id;
  }
  std::string before = edit.Text();
  {
    EditBusy busy(ctx);
    AppendTearline(edit, settings.currentTagline.view());
  }
  ReplyInput input;
  input.header = h;
  input.conference = static_cast<std::uint16_t>(currentMessage.currentConferenceNumber);
  input.answersId = state_.replyAnswersId;
  input.answeredFrom = state_.replyLongTo;
  input.answeredSubject = state_.replyLongSubject;
  input.internet = internet_;
  input.textLines = SplitEditBoxText(edit.Text());
  const std::string workDir = settings.pathTable.workDir.str();
  fs.ChangeDir(workDir);
  OutboxFile outbox(fs, workDir, packets.State().outboxName,
                    BBSID(settings.controlInfo.packetId.view()), display.Switches().replyHeaders);
  const ReplyAppended appended = outbox.Append(ComposeReply(input), host.Now());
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
  if (!outcome.validSize) {
    PlayWave("ohgodamn.wav");
    host.MessageBox(kInvalidSizeMessage, kCaption, ui::Buttons::Ok);
  }
  packets.ReplyWritten();
  // The reply is in the OUTBOX; the board reads its QWKE lines all the same.
  if (appended.headersError)
    host.MessageBox("The reply's HEADERS.DAT section could not be written: " +
                        std::string(std::strerror(appended.headersError->code)) + ".",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
  display.ShowColorText();
}

}  // namespace wm
