// The Send command: the edit box becomes a reply in the OUTBOX.
#include <cstring>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "compose/quoting.h"
#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "packets/qwke.h"
#include "packets/reply_writer.h"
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
  // A long addressee or subject goes on whole while the dialog left its cut form as it was;
  // whatever the user typed there instead is what the reply says.
  auto whole = [](const std::string& longForm, std::string_view field) {
    std::string_view cut = TrimRightView(field);
    return longForm.size() > kNameWidth &&
                   std::string_view(longForm).substr(0, kNameWidth).starts_with(cut) &&
                   TrimRightView(std::string_view(longForm).substr(0, kNameWidth)) == cut
               ? longForm
               : std::string();
  };
  const std::vector<std::string> top =
      ReplyTopLines(state_.replyAnswersId, whole(state_.replyLongTo, h.to.view()),
                    whole(state_.replyLongSubject, h.subject.view()));

  std::string before = edit.Text();
  {
    EditBusy busy(ctx);
    AppendTearline(edit, settings.currentTagline.view());
  }

  const MessageFields fields =
      FieldsOfHeader(h, static_cast<std::uint16_t>(currentMessage.currentConferenceNumber));
  std::string workDir = settings.pathTable.workDir.str();
  fs.ChangeDir(workDir);
  // The QWKE lines first, then the Internet fields boards that gate mail to the internet
  // read at the top of the text, then the text.
  std::vector<std::string> lines = top;
  for (std::string& line : InternetHeaderLines(internet_)) lines.push_back(std::move(line));
  for (std::string& line : SplitEditBoxText(edit.Text())) lines.push_back(std::move(line));
  // Where the reply's header goes: the end of the OUTBOX, or after block 0 of a new one. A
  // new OUTBOX starts a new HEADERS.DAT for the reply packet too: the old one's offsets were
  // another OUTBOX's.
  const std::string outboxPath = dos::FileSystem::Join(workDir, packets.State().outboxName);
  const std::string headersDir = dos::FileSystem::Join(workDir, kReplyHeadersDir);
  const std::string headersPath = dos::FileSystem::Join(headersDir, "HEADERS.DAT");
  std::uint64_t replyOffset = kBlockSize;
  if (fs.FileExists(outboxPath))
    replyOffset = fs.Open(outboxPath).Size();
  else if (fs.FileExists(headersPath))
    fs.Delete(headersPath);
  AppendOutcome outcome = AppendReply(fs, outboxPath, BBSID(settings.controlInfo.packetId.view()),
                                      fields, host.Now(), lines);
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
  const std::string section = ReplyHeadersSection(
      static_cast<std::uint32_t>(replyOffset), state_.replyAnswersId,
      whole(state_.replyLongTo, h.to.view()), whole(state_.replyLongSubject, h.subject.view()));
  if (display.Switches().replyHeaders && !section.empty()) {
    try {
      if (!fs.Exists(headersDir)) fs.MakeDir(headersDir);
      dos::File file =
          fs.FileExists(headersPath) ? fs.OpenForAppend(headersPath) : fs.Create(headersPath);
      file.Write(section);
      file.Close();
    } catch (const dos::IoError& e) {
      // The reply is in the OUTBOX; the board reads its QWKE lines all the same.
      host.MessageBox("The reply's HEADERS.DAT section could not be written: " +
                          std::string(std::strerror(e.code)) + ".",
                      kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    }
  }
  display.ShowColorText();
}

}  // namespace wm
