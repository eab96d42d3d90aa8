// The Setup Paths, Setup System and Setup Sounds dialogs.
#include "setup/setup_dialogs.h"

#include <algorithm>
#include <cstring>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "resources/dialogs.h"
#include "setup/sound_table.h"

namespace wm {

// ---- SETUP ----

SetupPathsDialog::SetupPathsDialog(Setup& owner)
    : ui::Dialog(resources::SetupDialog()), owner_(owner) {}

void SetupPathsDialog::ShowPaths() {
  PathTexts texts = PathTextsOf(owner_.settings.pathTable);
  for (int k = 0; k < 10; ++k)
    Text(setup_dialog::kFirstPath + k).SetText(texts[static_cast<std::size_t>(k)]);
}

void SetupPathsDialog::SetUp() {
  ShowPaths();
}

void SetupPathsDialog::Command(int id) {
  switch (id) {
    case setup_dialog::kDefaults:
      // The reset is made at once and stays, even when the dialog is then cancelled.
      if (owner_.AskYesNo("Reset all paths to defaults?")) {
        owner_.packets.SetDefaultPaths();
        ShowPaths();
      }
      break;
    case setup_dialog::kHelp:
      owner_.files.ShowHelp({"Right now the program is using the QWK, REP, and WORK paths.",
                             "Make sure these important paths are setup correctly.",
                             "Also now using the zip and unzip paths.", "", ""});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

// Each directory in turn, so the user answers for one before being asked about the next.
bool SetupPathsDialog::DirectoriesReady(const PathTexts& texts) {
  return std::ranges::all_of(kWorkingDirectoryFields, [&](int field) {
    const std::string& dir = texts[static_cast<std::size_t>(field)];
    if (dir.empty() || owner_.fs.Exists(dir)) return true;
    if (!owner_.AskYesNo("The directory\r\n" + dir + "\r\nfor " + std::string(PathLabel(field)) +
                         " does not exist.\r\nCreate it?"))
      return false;
    if (int error = owner_.fs.MakeDir(dir); error != 0) {
      owner_.host.MessageBox(
          "The directory\r\n" + dir + "\r\ncould not be created: " + std::strerror(error) + ".",
          kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
      return false;
    }
    return true;
  });
}

// A path cut to its field would send every file step to the wrong place, and a WORK
// directory that does not exist ends the program at the next Send: both keep the dialog
// open for the user to mend.
void SetupPathsDialog::Ok() {
  PathTexts texts;
  for (int k = 0; k < 10; ++k)
    texts[static_cast<std::size_t>(k)] = Text(setup_dialog::kFirstPath + k).Text();
  if (std::optional<int> tooLong = FirstTooLongPath(texts)) {
    owner_.host.MessageBox(std::string(PathLabel(*tooLong)) + " is longer than " +
                               std::to_string(PathText::capacity()) +
                               " characters.\r\nPlease give a shorter path.",
                           kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  if (!DirectoriesReady(texts)) return;
  choice_ = texts;
  End(ui::kDialogOk);
}

// ---- SYSTEM ----

SystemDialog::SystemDialog(Setup& owner) : ui::Dialog(resources::SystemDialog()), owner_(owner) {}

void SystemDialog::SetUp() {
  namespace sd = system_dialog;
  // The fixed options show the same states at every opening, whatever was chosen before.
  for (int id : {sd::kStartupAsk, sd::kRepAsk, sd::kOutboxAsk, sd::kInboxAsk, sd::kBarRight,
                 sd::kCombosBottom, sd::kTearline})
    Button(id).SetChecked(true);
  for (int id : {sd::kStartupOpen, sd::kRepKeep, sd::kOutboxArc, sd::kInboxKeep, sd::kBarLeft,
                 sd::kBarHide, sd::kCombosTop, sd::kCombosHide})
    Button(id).SetChecked(false);
  Text(sd::kSeparator).SetText("254");
  Text(sd::kQuoteCharacter).SetText("16");
  for (int id : {sd::kLeftMargin, sd::kRightMargin}) Text(id).SetLimit(kMarginFieldLength);
  Text(sd::kLeftMargin).SetText(std::to_string(owner_.settings.leftMargin));
  Text(sd::kRightMargin).SetText(std::to_string(owner_.settings.rightMargin));
}

void SystemDialog::Command(int id) {
  switch (id) {
    case system_dialog::kDefaults:
      // Only asks: what the fixed options would be reset to is theirs already.
      owner_.AskYesNo("Reset system to defaults?");
      break;
    case system_dialog::kHelp:
      owner_.files.ShowHelp({"With this dialog you can setup the behavior and appearance of",
                             "various attributes of Wrenmail.",
                             "The default settings are recommended, but you may change them.",
                             "The left and right margin settings are used by word wrap feature.",
                             "Click on default to reset all system settings to defaults."});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

// With the left margin at or right of the right one every character typed would start a
// new line: refused, and the dialog stays open.
void SystemDialog::Ok() {
  const Settings& s = owner_.settings;
  MarginsChoice m =
      MarginsFromFields(Text(system_dialog::kLeftMargin).Text(),
                        Text(system_dialog::kRightMargin).Text(), {s.leftMargin, s.rightMargin});
  if (!MarginsUsable(m)) {
    owner_.host.MessageBox("The left margin (" + std::to_string(m.left) +
                               ") must be less than the right margin (" + std::to_string(m.right) +
                               ").",
                           kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  choice_ = m;
  End(ui::kDialogOk);
}

// ---- SOUNDS ----

SoundsDialog::SoundsDialog(Setup& owner)
    : ui::Dialog(resources::SoundsDialog()),
      owner_(owner),
      events_(AddList({sounds_dialog::kEvents,
                       ui::ControlKind::ComboBox,
                       "",
                       {16, 46, 358, 232},
                       ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll})) {}

void SoundsDialog::SetUp() {
  working_ = owner_.sounds.Switches();
  for (std::string_view event : kSoundsDialogEvents) events_.Add(event);
  events_.Select(0);
  Show(0);
  Button(sounds_dialog::kAllSounds).SetChecked(working_.allOn);
}

void SoundsDialog::ListSelected(int id) {
  if (id != sounds_dialog::kEvents) return;
  Keep();
  Show(events_.Selection());
}

void SoundsDialog::Keep() {
  if (shown_ < 0 || static_cast<std::size_t>(shown_) >= working_.events.size()) return;
  SoundSwitch& s = working_.events[static_cast<std::size_t>(shown_)];
  std::string file = TrimRight(Text(sounds_dialog::kFile).Text().substr(0, kSoundFileNameLimit));
  // A sound is a bare name of the home directory.
  if (file == " " || file.find_first_of("/\\") != std::string::npos) file.clear();
  s.file = file;
  s.on = Button(sounds_dialog::kPathFile).Checked();
}

void SoundsDialog::Show(int listEntry) {
  shown_ = listEntry >= 0 ? SoundEventIndex(events_.Text(listEntry)) : -1;
  if (shown_ < 0 || static_cast<std::size_t>(shown_) >= working_.events.size()) return;
  const SoundSwitch& s = working_.events[static_cast<std::size_t>(shown_)];
  Text(sounds_dialog::kFile).SetText(s.file);
  Button(sounds_dialog::kPathFile).SetChecked(s.on);
}

void SoundsDialog::Command(int id) {
  switch (id) {
    case sounds_dialog::kDefaults:
      if (owner_.AskYesNo("Reset all sound paths/names to defaults?")) {
        working_.events = DefaultSoundSwitches().events;
        Show(events_.Selection());
      }
      break;
    case sounds_dialog::kHelp:
      owner_.files.ShowHelp(
          {"", "This dialog lets you have a little fun by associating .wav sound files",
           "with any of the dialogs and events in Wrenmail.",
           "You can selectively turn individual sounds on and off with the checkbox.", ""});
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void SoundsDialog::Ok() {
  Keep();
  working_.allOn = Button(sounds_dialog::kAllSounds).Checked();
  choice_.switches = working_;
  int chosen = events_.Selection();
  choice_.event = chosen >= 0 ? events_.TextCopy(chosen) : std::string();
  choice_.file = Text(sounds_dialog::kFile).Text();
  choice_.pathFile = Button(sounds_dialog::kPathFile).Checked();
  End(ui::kDialogOk);
}

}  // namespace wm
