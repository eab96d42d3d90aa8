#pragma once
// The Setup Paths (SETUP), Setup System (SYSTEM) and Setup Sounds (SOUNDS) dialogs. Each
// hands back what the user chose on OK as a small record; the commands store it.

#include <string>

#include "platform/ui/dialog.h"
#include "setup/sound_switches.h"
#include "setup/system_setup.h"

namespace wm {

class Setup;

namespace setup_dialog {
constexpr int kFirstPath = 601, kDefaults = 529, kHelp = 205;
}

class SetupPathsDialog : public ui::Dialog {
 public:
  explicit SetupPathsDialog(Setup& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  // The ten texts, once the dialog ended with OK.
  const PathTexts& Choice() const { return choice_; }

 private:
  void ShowPaths();
  // True when every working directory exists or was made at the user's word.
  bool DirectoriesReady(const PathTexts& texts);

  Setup& owner_;
  PathTexts choice_;
};

namespace system_dialog {
constexpr int kStartupAsk = 191, kStartupOpen = 192, kRepAsk = 193, kRepKeep = 194,
              kOutboxAsk = 195, kOutboxArc = 196, kInboxAsk = 197, kInboxKeep = 198, kBarLeft = 201,
              kBarRight = 202, kBarHide = 203, kCombosTop = 204, kCombosBottom = 215,
              kCombosHide = 206, kSeparator = 207, kQuoteCharacter = 208, kTearline = 209,
              kLeftMargin = 210, kRightMargin = 211, kDefaults = 529, kHelp = 205;
}

class SystemDialog : public ui::Dialog {
 public:
  explicit SystemDialog(Setup& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  const MarginsChoice& Choice() const { return choice_; }

 private:
  Setup& owner_;
  MarginsChoice choice_;
};

namespace sounds_dialog {
constexpr int kEvents = 102, kFile = 101, kPathFile = 108, kDefaults = 529, kHelp = 205,
              kAllSounds = 109;
}

// What the Setup Sounds dialog showed when it closed with OK, and the switches of every
// event it was closed with.
struct SoundsChoice {
  std::string event;
  std::string file;
  bool pathFile = true;
  SoundSwitches switches;
};

class SoundsDialog : public ui::Dialog {
 public:
  explicit SoundsDialog(Setup& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

  // Another event chosen: the fields shown are kept for the event they showed.
  void ListSelected(int id) override;

  const SoundsChoice& Choice() const { return choice_; }

 private:
  void Keep();               // the fields into the switch of the event they show
  void Show(int listEntry);  // that entry's switch into the fields

  Setup& owner_;
  ui::ListControl& events_;
  SoundSwitches working_;
  int shown_ = -1;  // the event (SoundsDialogEvents order) the fields show
  SoundsChoice choice_;
};

}  // namespace wm
