#pragma once
// The Setup Taglines dialog (TAGLINES): the list of wr.tag, which Add, Erase and Import
// rewrite at once; the tagline mode and the grabbing options, stored by OK. And the
// Stealing Tagline dialog (STEALTAG), where the user confirms or edits a tagline taken from
// a message.

#include <string>

#include "platform/ui/dialog.h"

namespace wm {

class Taglines;

namespace taglines_dialog {
constexpr int kList = 521, kKeep = 526, kSequence = 527, kRandom = 528, kBestMatch = 529,
              kAutoGrab = 519, kAskGrab = 520, kPerConference = 530, kAdd = 522, kErase = 523,
              kImport = 524, kHelp = 207, kNext = 501, kLast = 502, kCount = 533, kSearch = 513;
}

class TaglinesDialog : public ui::Dialog {
 public:
  explicit TaglinesDialog(Taglines& owner);
  void SetUp() override;
  void Command(int id) override;
  void ListSelected(int id) override;
  void MouseDown(bool rightButton, int x, int y) override;
  void Ok() override;

  // The entry Next and Last move from; -1 for none.
  int Current() const { return current_; }

 private:
  void Act(int id);
  void Add();
  void Erase();
  void Import();
  void Next();
  void Last();
  void Search();
  // Selects the entry (or none), shows it in the field and makes it the current one.
  void Choose(int index);
  void ShowCount();
  void Save();
  void Tell(std::string_view text);

  Taglines& owner_;
  ui::ListControl& list_;
  int current_ = -1;
};

namespace steal_dialog {
constexpr int kText = 101, kStopStealing = 102, kStopAsking = 103;
}

class StealTagDialog : public ui::Dialog {
 public:
  StealTagDialog(Taglines& owner, std::string stolen);
  void SetUp() override;
  void Ok() override;
  // The text as the user left it (after OK), at most 249 characters.
  const std::string& Stolen() const { return stolen_; }

 private:
  Taglines& owner_;
  std::string stolen_;
};

}  // namespace wm
