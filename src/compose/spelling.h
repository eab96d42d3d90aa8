#pragma once
// The spell checker's rules: the words of a line, the lookup in the dictionary, the
// suggestions for an unknown word, and the dictionary read from wr.spl. The dictionary is a
// sorted list (letters compared without regard to case); a word is known when some entry
// begins with it, so with THEATER listed, THE and THEA pass. Lookups are binary searches on
// the sorted entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace wm {

inline constexpr std::string_view kDictionaryFile = "wr.spl";
inline constexpr std::string_view kNoDictionaryFile = "No spellcheck file found!";
inline constexpr std::string_view kCheckQuestion = "Check spelling of this message?";
// A line of the edit box is checked up to here.
constexpr std::size_t kMaxCheckedLine = 255;
// The texts the dialog's buttons take from its fields.
constexpr std::size_t kMaxAddedWord = 24, kMaxErasedWord = 29, kMaxUsedWord = 24;
constexpr int kSuggestionCount = 9;

// Letters A to Z and a to z and the apostrophe; everything else, digits and accented
// letters included, separates words ("R2D2" holds the words R and D).
constexpr bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
}

struct WordSpan {
  std::size_t start = 0, length = 0;
};

// The first word of the line at or after `from`; none when only separators are left.
std::optional<WordSpan> NextWord(std::string_view line, std::size_t from);

// The word as the dictionary is asked for it: one leading and one trailing apostrophe
// taken off, letters in capitals ("'quoted'" is QUOTED, "don't" DON'T).
std::string LookupKey(std::string_view word);

// Whether the dictionary knows the word; a word that is empty once its apostrophes are off
// is known.
bool IsKnownWord(const ui::ListControl& dictionary, std::string_view word);

// The suggestions for an unknown word (as LookupKey gives it): the nine entries from the
// first one that begins with the word's first p characters, for the longest p from
// length / 2 + 1 down to 2 that finds one; none when only its first letter, or nothing,
// is found.
std::vector<std::string> Suggestions(const ui::ListControl& dictionary, std::string_view unknown);

// Fills the dictionary with the lines of wr.spl, empty ones too. A file in the dictionary's
// order is appended as it stands; lines out of order go to their sorted places.
void FillDictionary(ui::ListControl& dictionary, std::string_view fileBytes);

// Letters a to z in capitals, or in small letters; other bytes as they are.
std::string ToCapitals(std::string_view text);
std::string ToSmallLetters(std::string_view text);

}  // namespace wm
