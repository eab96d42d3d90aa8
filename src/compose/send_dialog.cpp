// The Send Message dialog.
#include "compose/send_dialog.h"

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "packets/qwke.h"
#include "platform/ui/cp437.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

constexpr std::uint32_t kCombo = ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll;

// Without kEditable the user can only choose from the list, as for the conference; addressee and
// subject also take free text.
ui::ControlTemplate Combo(int id, int y, bool editable) {
  return {id,
          ui::ControlKind::ComboBox,
          "",
          {82, y, 181, 250},
          kCombo | (editable ? ui::style::kEditable : 0u)};
}

}  // namespace

SendDialog::SendDialog(Compose& owner)
    : ui::Dialog(resources::MessageDialog()),
      owner_(owner),
      to_(AddList(Combo(send_dialog::kTo, 12, true))),
      conference_(AddList(Combo(send_dialog::kConference, 52, false))),
      subject_(AddList(Combo(send_dialog::kSubject, 92, true))) {}

void SendDialog::SetUp() {
  const Settings& s = owner_.settings;
  const MessageLists& lists = owner_.lists;
  ComposeState& state = owner_.state_;
  // The addressee and subject whole where the board reads them so, else as the header holds
  // them; in the DOS set the box shows and takes either way.
  const bool whole = owner_.BoardReadsNow().LongFields();
  const ui::TextEncoding answered =
      state.replyAnswersUtf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437;
  auto shown = [&](const std::string& longForm, std::string_view field) {
    return ui::AsCp437(whole && !longForm.empty() ? longForm : TrimRight(field), answered);
  };
  // Kept exactly as put in the boxes: SendReply compares them with the typed text, and a match
  // keeps the header's own bytes and the long form.
  state.shownTo = shown(state.replyLongTo, s.currentHeader.to.view());
  state.shownSubject = shown(state.replyLongSubject, s.currentHeader.subject.view());
  to_.SetEditText(state.shownTo);
  subject_.SetEditText(state.shownSubject);
  // A private message is answered privately unless the user says otherwise.
  Button(send_dialog::kPublic).SetChecked(!state.replyAnswersPrivate);
  Button(send_dialog::kPrivate).SetChecked(state.replyAnswersPrivate);
  // The bound includes lastConference itself, and conferences without a name are skipped. The list
  // is sorted as well, so a position in it is no conference number; Ok therefore hands on the
  // chosen text.
  for (int i = 0; i < lists.conferenceNames.Count() && i <= owner_.packets.State().lastConference;
       ++i)
    if (!lists.conferenceNames.Text(i).empty()) conference_.Add(lists.conferenceNames.Text(i));
  for (int i = 0; i < lists.nameList.Count(); ++i) to_.Add(lists.nameList.Text(i));
  for (int i = 0; i < lists.subjectList.Count(); ++i) subject_.Add(lists.subjectList.Text(i));
  // With -1 nothing is chosen, and a reply sent so stays in the conference of the message read.
  conference_.Select(s.listLine.empty() ? -1 : conference_.FindPrefix(s.listLine.view()));
  // SendReply picks a tagline before it opens the dialog, so one is normally there to show; the
  // closing block takes the same setting.
  Text(send_dialog::kTagline).SetText(s.currentTagline.view());
}

void SendDialog::Command(int id) {
  switch (id) {
    case send_dialog::kNext:
      // The picker leaves its choice in settings.currentTagline, so the box is filled from there
      // again afterwards.
      owner_.Guarded([&] { owner_.taglines.PickTagline(); });
      Text(send_dialog::kTagline).SetText(owner_.settings.currentTagline.view());
      break;
    case send_dialog::kTaglines:
      owner_.Guarded([&] { owner_.taglines.RunTaglinesDialog(); });
      Text(send_dialog::kTagline).SetText(owner_.settings.currentTagline.view());
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

// Changes the caller's string only after a Yes. With a limit of 25, a 30-character subject is
// asked about and loses its last 5 characters; one of exactly 25 passes without a question.
bool SendDialog::FitsTheBoard(std::string& text, std::string_view what) {
  const std::size_t most = LongestFieldBoardReads(owner_.BoardReadsNow());
  if (text.size() <= most) return true;
  // Shown before anything is sent: the user sends it cut so, or goes back to change it.
  const std::string seen = text.substr(0, most);
  if (owner_.host.MessageBox(FieldCutQuestion(what, most, seen), kCaption, ui::Buttons::YesNo,
                             ui::Icon::Question) != ui::Answer::Yes)
    return false;
  text = seen;
  return true;
}

void SendDialog::Ok() {
  Settings& s = owner_.settings;
  ComposeState& state = owner_.state_;
  std::string to = to_.EditText(), subject = subject_.EditText();
  // Both checks come before any state is written, so a No to either leaves the settings and state
  // as they were. A cut already agreed to for the addressee is then lost with the local copy, and
  // the next OK asks again.
  if (!FitsTheBoard(to, "addressee") || !FitsTheBoard(subject, "subject")) return;
  state.typedTo = to;
  state.typedSubject = subject;
  // The header's fields hold 25 characters, so the entry settings get the cut form while typedTo
  // and typedSubject keep the whole text for WholeField.
  s.entryTo.set(std::string_view(to).substr(0, 25));
  s.entrySubject.set(std::string_view(subject).substr(0, 25));
  int chosen = conference_.Selection();
  // An empty entry tells SendReply not to look up another conference.
  s.entryConference.set(chosen >= 0 ? conference_.Text(chosen).substr(0, 25) : std::string_view());
  state.replyIsPublic = !Button(send_dialog::kPrivate).Checked();
  // SendReply goes on only with this result; any other ends it before the header or edit box is
  // touched.
  End(ui::kDialogOk);
}

std::string FieldCutQuestion(std::string_view what, std::size_t most, std::string_view seen) {
  return "This board reads the first " + std::to_string(most) + " characters of the " +
         std::string(what) + ":\r\n\"" + std::string(seen) + "\"\r\nSend it so?";
}

}  // namespace wm
