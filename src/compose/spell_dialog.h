#pragma once
// The Setup SpellCheck dialog (SPELL): the unknown word, its suggestions, and the upkeep of
// the user's word list (Add, Erase), and Use, which puts a suggestion, or a replacement the
// user typed, in place of the word.

#include <string>

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

namespace spell_dialog {
constexpr int kWord = 461, kSuggestions = 460, kAdd = 522, kErase = 523, kUse = 531,
              kWhileTyping = 451, kWhenSending = 452, kWordCount = 450, kHelp = 206,
              kReplacement = 462;
}

class SpellDialog : public ui::Dialog {
 public:
  // The word the check stopped at as the dictionary is asked for it (in capitals) and as
  // written, which the suggestions are made for; both empty from the menu.
  SpellDialog(Compose& owner, std::string unknownWord, std::string written = {});
  void SetUp() override;
  void Command(int id) override;
  // A suggestion chosen after a replacement was typed: Use takes the suggestion.
  void ListSelected(int id) override;

 private:
  void Add();
  void Erase();
  void Use();
  void Tell(std::string_view text);
  void ShowWordCount();

  Compose& owner_;
  std::string unknown_, written_;
  ui::ListControl& suggestions_;
};

}  // namespace wm
