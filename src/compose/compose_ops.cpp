// Quote, Clear and word wrap: the edit box turned into a reply and kept within the margins.
#include <string>

#include "compose/quoting.h"
#include "compose/word_wrap.h"
#include "packets/qwk.h"
#include "platform/ui/cp437.h"
#include "setup/system_setup.h"
#include "shell/main_window.h"

namespace wm {

void MainWindow::QuoteMessage() {
  compose.editBusy = true;
  QuotePlan plan = PlanQuote(edit);
  if (plan.askWholeMessage &&
      host.MessageBox(kQuoteWholeQuestion, kCaption, ui::Buttons::OkCancel) != ui::Answer::Ok) {
    host.MessageBox(kSelectTextToQuote, kCaption, ui::Buttons::Ok);
    compose.editBusy = false;
    return;
  }
  edit.Show(false);
  // A reply is written in the DOS character set: a message written in UTF-8 is quoted in it,
  // and its author's initials too (his first letter may be two bytes there).
  const ui::TextEncoding shown = edit.Encoding();
  std::string quoted = ui::AsCp437(edit.Range(plan.start, plan.end), shown);
  // Kludge lines the view hides are the board's, not the author's words: not quoted.
  if (!view.showKludges) quoted = WithoutKludgeLines(quoted);
  // The initials are the author's: taken before the reply is addressed to him.
  std::string initials = AuthorInitials(ui::AsCp437(settings.currentHeader.from.view(), shown));
  edit.SetEncoding(ui::TextEncoding::Cp437);
  edit.SetText(quoted + "\r\n\r\n");
  PrefixQuotedLines(edit, initials);
  // The number answered is the message's own, as its header block holds it (after a Send
  // the record's Number text holds the reply's).
  AddressReplyToAuthor(settings.currentHeader, settings.controlInfo.userName.view(),
                       HeaderField(settings.headerBlock, header::Number));
  compose.replyStarted = true;
  // The reply answers the message shown: its author and subject whole, and its id.
  compose.replyLongTo = currentMessage.longFields.from;
  compose.replyLongSubject = currentMessage.longFields.subject;
  compose.replyAnswersId = currentMessage.longFields.id;
  edit.SetSelection(edit.Length(), edit.Length());
  view.colorTextView = false;
  edit.Show(true);
  host.RepaintMainWindow();
  host.FocusEditBox();
  compose.editBusy = false;
}

void MainWindow::ClearEditBox() {
  if (!AskYesNo(kClearQuestion)) return;
  compose.editBusy = true;
  view.colorTextView = false;
  edit.Show(true);
  edit.Clear();
  AddressNewMessage(settings.currentHeader, settings.controlInfo.userName.view());
  compose.replyStarted = true;
  // A new message answers nothing.
  compose.replyLongTo.clear();
  compose.replyLongSubject.clear();
  compose.replyAnswersId.clear();
  host.RepaintMainWindow();
  host.FocusEditBox();
  compose.editBusy = false;
}

void MainWindow::WrapTypedLine() {
  MarginsChoice inForce = MarginsInForce(settings.leftMargin, settings.rightMargin);
  Margins margins{inForce.left, inForce.right};
  std::optional<WrapPlan> plan =
      wm::WrapTypedLine(edit, compose.editBusy, compose.wrapping, margins);
  if (!plan) return;
  compose.wrapping = true;
  ApplyWrap(edit, *plan);
  compose.wrapping = false;
}

}  // namespace wm
