// Quote, Clear and word wrap: the edit box turned into a reply and kept within the margins.
#include <string>

#include "app/subsystems.h"
#include "compose/quoting.h"
#include "compose/word_wrap.h"
#include "packets/qwk.h"
#include "platform/ui/cp437.h"
#include "setup/system_setup.h"

namespace wm {

void Compose::QuoteMessage() {
  EditBusy busy(ctx);
  QuotePlan plan = PlanQuote(edit);
  if (plan.askWholeMessage &&
      host.MessageBox(kQuoteWholeQuestion, kCaption, ui::Buttons::OkCancel) != ui::Answer::Ok) {
    host.MessageBox(kSelectTextToQuote, kCaption, ui::Buttons::Ok);
    return;
  }
  edit.Show(false);
  // What the reply answers, taken while the edit box still shows the message.
  AnswerMessageShown();
  // A reply is written in the DOS character set: a message written in UTF-8 is quoted in it,
  // and its author's initials too (his first letter may be two bytes there). Where the user
  // asked for UTF-8 replies and the board reads them, it stays UTF-8.
  const ui::TextEncoding shown = edit.Encoding();
  const ui::TextEncoding reply =
      state_.replyUtf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437;
  auto inReply = [&](std::string_view text) {
    return reply == ui::TextEncoding::Utf8 ? std::string(text) : ui::AsCp437(text, shown);
  };
  std::string quoted = inReply(edit.Range(plan.start, plan.end));
  // Kludge lines the view hides are the board's, not the author's words: not quoted.
  if (!display.Switches().kludgeLines) quoted = WithoutKludgeLines(quoted);
  quoted = WithoutCodesQuoted(quoted, display.State().codes);  // his words, not his colours
  // The initials are the author's: taken before the reply is addressed to him.
  std::string initials =
      AuthorInitials(inReply(settings.currentHeader.from.view()), reply == ui::TextEncoding::Utf8);
  edit.SetEncoding(reply);
  // Long lines re-flowed to the right margin, as the user's own lines wrap.
  const MarginsChoice margins = MarginsInForce(settings.leftMargin, settings.rightMargin);
  const FittedQuote fitted =
      QuoteForEditBox(quoted, initials, static_cast<std::size_t>(margins.right),
                      static_cast<std::size_t>(ui::EditControl::kUserLimit));
  edit.SetText(fitted.text);
  // The number answered is the message's own, as its header block holds it (after a Send
  // the record's Number text holds the reply's).
  AddressReplyToAuthor(settings.currentHeader, settings.controlInfo.userName.view(),
                       HeaderField(settings.headerBlock, header::Number));
  state_.replyStarted = true;
  edit.SetSelection(edit.Length(), edit.Length());
  display.ShowEditBox();
  host.RepaintMainWindow();
  if (fitted.linesLeftOut > 0)
    host.MessageBox(QuoteCutMessage(fitted.linesLeftOut), kCaption, ui::Buttons::Ok);
  host.FocusEditBox();
}

void Compose::ClearEditBox() {
  if (!AskYesNo(kClearQuestion)) return;
  EditBusy busy(ctx);
  display.ShowEditBox();
  edit.Clear();
  AddressNewMessage(settings.currentHeader, settings.controlInfo.userName.view());
  state_.replyStarted = true;
  // A new message answers nothing: public, in the DOS set.
  state_.replyLongTo.clear();
  state_.replyLongSubject.clear();
  state_.replyAnswersId.clear();
  state_.replyAnswersUtf8 = state_.replyAnswersPrivate = state_.replyUtf8 = false;
  host.RepaintMainWindow();
  host.FocusEditBox();
}

void Compose::AnswerMessageShown() {
  state_.replyLongTo = currentMessage.longFields.from;
  state_.replyLongSubject = currentMessage.longFields.subject;
  state_.replyAnswersId = currentMessage.longFields.id;
  state_.replyAnswersUtf8 = edit.Encoding() == ui::TextEncoding::Utf8;
  state_.replyAnswersPrivate = PrivateStatus(static_cast<char>(settings.headerBlock[0]));
  state_.replyUtf8 = RepliesInUtf8(edit.Encoding());
}

bool Compose::RepliesInUtf8(ui::TextEncoding answered) const {
  return answered == ui::TextEncoding::Utf8 && display.Switches().utf8Replies &&
         display.ReplyHeadersInForce();
}

BoardReads Compose::BoardReadsNow() const {
  BoardReads reads;
  reads.headersDat = display.ReplyHeadersInForce();
  // A board sends TOREADER.EXT to the users it gives QWKE lines, and reads theirs back.
  reads.qwkeLines =
      fs.FileExists(dos::FileSystem::Join(settings.pathTable.workDir.view(), "TOREADER.EXT"));
  return reads;
}

void Compose::WrapTypedLine() {
  MarginsChoice inForce = MarginsInForce(settings.leftMargin, settings.rightMargin);
  Margins margins{inForce.left, inForce.right};
  std::optional<WrapPlan> plan =
      wm::WrapTypedLine(edit, ctx.EditBusyNow(), state_.wrapping, margins);
  if (!plan) return;
  state_.wrapping = true;
  ApplyWrap(edit, *plan);
  state_.wrapping = false;
}

}  // namespace wm
