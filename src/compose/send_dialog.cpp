// The Send Message dialog.
#include "compose/send_dialog.h"

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

constexpr std::uint32_t kCombo = ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll;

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
  to_.SetEditText(TrimRight(s.currentHeader.to.view()));
  subject_.SetEditText(TrimRight(s.currentHeader.subject.view()));
  Button(send_dialog::kPublic).SetChecked(true);
  Button(send_dialog::kPrivate).SetChecked(false);
  for (int i = 0; i < lists.conferenceNames.Count() && i <= owner_.packets.State().lastConference;
       ++i)
    if (!lists.conferenceNames.Text(i).empty()) conference_.Add(lists.conferenceNames.Text(i));
  for (int i = 0; i < lists.nameList.Count(); ++i) to_.Add(lists.nameList.Text(i));
  for (int i = 0; i < lists.subjectList.Count(); ++i) subject_.Add(lists.subjectList.Text(i));
  conference_.Select(s.listLine.empty() ? -1 : conference_.FindPrefix(s.listLine.view()));
  Text(send_dialog::kTagline).SetText(s.currentTagline.view());
}

void SendDialog::Command(int id) {
  switch (id) {
    case send_dialog::kNext:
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

void SendDialog::Ok() {
  Settings& s = owner_.settings;
  s.entryTo.set(std::string_view(to_.EditText()).substr(0, 25));
  s.entrySubject.set(std::string_view(subject_.EditText()).substr(0, 25));
  int chosen = conference_.Selection();
  s.entryConference.set(chosen >= 0 ? conference_.Text(chosen).substr(0, 25) : std::string_view());
  owner_.state_.replyIsPublic = !Button(send_dialog::kPrivate).Checked();
  End(ui::kDialogOk);
}

}  // namespace wm
