// The Setup SpellCheck dialog.
#include "compose/spell_dialog.h"

#include "app/subsystems.h"
#include "compose/speller.h"
#include "compose/spelling.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// Shows the word a spell check stopped at with its suggestions, and lets the user extend or trim
// the dictionary or replace the word. SetUp fills the controls from the dictionary list held by
// the main window, and Command passes each button to its handler. Add and Erase change that shared
// list first and then have the window write it to wr.spl. Use works on the main window's edit box
// instead and relies on a selection already made there.
const std::vector<std::string> kSpellHelp = {
    "If you know the unknown word is correct, click on ADD.",
    "If you see the correct word in the list, click on it.",
    "To delete a word from dictionary, type it and then ERASE",
    "To skip the operation and leave the word unchanged, just click OK.",
    "Click on USE to replace your word with suggested word."};

// The field's text, at most `limit` characters, ending before any line break: a word of
// the dictionary is one line of wr.spl.
std::string FieldWord(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  return std::string(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

// The suggestions stand nearest first, as the speller gives them: the list keeps that order.
SpellDialog::SpellDialog(Compose& owner, std::string unknownWord, std::string written)
    : ui::Dialog(resources::SpellDialog()),
      owner_(owner),
      unknown_(std::move(unknownWord)),
      written_(written.empty() ? unknown_ : std::move(written)),
      suggestions_(AddList({spell_dialog::kSuggestions,
                            ui::ControlKind::ListBox,
                            "",
                            {16, 78, 134, 152},
                            ui::style::kPixels | ui::style::kVScroll})) {}

void SpellDialog::SetUp() {
  Text(spell_dialog::kWord).SetText(unknown_);
  Button(spell_dialog::kWhileTyping).SetChecked(owner_.settings.spellWhileTyping == 1);
  Button(spell_dialog::kWhenSending).SetChecked(owner_.settings.spellWhenSending == 1);
  ShowWordCount();
  suggestions_.Clear();
  if (!written_.empty())
    for (const std::string& s : owner_.state_.speller.Suggest(owner_.state_.dictionary, written_))
      suggestions_.Append(s);
  if (suggestions_.Count() > 0) suggestions_.Select(0);
}

void SpellDialog::ListSelected(int id) {
  if (id == spell_dialog::kSuggestions) Text(spell_dialog::kReplacement).SetText({});
}

void SpellDialog::Command(int id) {
  switch (id) {
    case spell_dialog::kAdd:
      owner_.Guarded([&] { Add(); });
      break;
    case spell_dialog::kErase:
      owner_.Guarded([&] { Erase(); });
      break;
    case spell_dialog::kUse:
      Use();
      break;
    case spell_dialog::kHelp:
      owner_.files.ShowHelp(kSpellHelp);
      break;
    default:
      ui::Dialog::Command(id);
      break;
  }
}

void SpellDialog::Tell(std::string_view text) {
  owner_.host.MessageBox(text, kCaption, ui::Buttons::Ok);
}

void SpellDialog::ShowWordCount() {
  Text(spell_dialog::kWordCount).SetText(std::to_string(owner_.state_.dictionary.Count()));
}

void SpellDialog::Add() {
  std::string typed = FieldWord(Text(spell_dialog::kWord).Text(), kMaxAddedWord);
  if (typed.empty()) return Tell("Nothing to add!");
  // A word counts as in the dictionary when the speller knows it: with Hunspell, TEH goes in
  // though TEHRAN is listed.
  const int added = owner_.state_.speller.AddWord(owner_.state_.dictionary, typed);
  if (added < 0) return Tell(typed + " is already in the dictionary!");
  suggestions_.Select(suggestions_.Append(owner_.state_.dictionary.Text(added)));
  ShowWordCount();
  owner_.SaveDictionary();
}

void SpellDialog::Erase() {
  std::string typed = FieldWord(Text(spell_dialog::kWord).Text(), kMaxErasedWord);
  if (typed.empty()) return Tell("Nothing to delete!");
  ui::ListControl& dictionary = owner_.state_.dictionary;
  // The word itself, never a longer one it begins: "bea" erases no BEAR.
  int found = FindWholeWord(dictionary, typed);
  if (found < 0) return Tell("Not found in dictionary!");
  dictionary.Delete(found);
  ShowWordCount();
  owner_.SaveDictionary();
}

// The check selects the word it stopped at in the edit box, in either view, so Use puts
// the replacement typed, else the suggestion chosen, in place of that word. Hunspell's
// suggestion goes in as it gives it ("The" for "Teh"); the word list's, in capitals, in
// small letters.
void SpellDialog::Use() {
  ui::EditControl& edit = owner_.edit;
  if (edit.SelectionStart() == edit.SelectionEnd())
    return Tell("No text selected in edit window to replace!");
  std::string word = FieldWord(Text(spell_dialog::kReplacement).Text(), kMaxCheckedLine);
  if (word.empty()) {
    int chosen = suggestions_.Selection();
    if (chosen < 0) return;
    std::string_view suggestion = suggestions_.Text(chosen);
    word = owner_.state_.speller.HasDictionary()
               ? std::string(suggestion)
               : ToSmallLetters(suggestion.substr(0, kMaxUsedWord));
  }
  // The word's own place in its line: word wrap stays out of the change.
  EditBusy busy(owner_.ctx);
  edit.ReplaceSelection(word);
}

}  // namespace wm
