#pragma once
// The spell checker's judge of words: a real dictionary (Hunspell with the system's en_US
// dictionary) where both are installed, and the user's own word list, wr.spl, held in the
// dictionary list that Add and Erase change. With the real dictionary a word is known when
// Hunspell knows it as written or wr.spl holds it whole, letter case aside; "Teh" is then
// unknown though TEHRAN is listed. Without it the word list alone judges as it always did:
// a word is known when some entry begins with it.
//
// Also here: which lines of a reply are the user's own (the check passes over the rest),
// and the walk from a place in the edit box to the next unknown word.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "compose/spelling.h"
#include "platform/ui/controls.h"

namespace wm {

// The dictionary files are this path with ".aff" and ".dic" added (Debian's hunspell-en-us).
inline constexpr std::string_view kSystemDictionary = "/usr/share/hunspell/en_US";

class Speller {
 public:
  Speller();
  ~Speller();
  Speller(Speller&&) noexcept;
  Speller& operator=(Speller&&) noexcept;

  // Reads BASE.aff and BASE.dic. False, leaving the word list alone to judge, when either
  // file is missing or the program was built without Hunspell.
  bool Load(std::string_view base = kSystemDictionary);
  bool HasDictionary() const { return engine_ != nullptr; }

  // Whether the word (as the edit box holds it) is known; a word that is empty once one
  // leading and one trailing apostrophe are off is known.
  bool IsKnown(const ui::ListControl& wordList, std::string_view word) const;

  // The suggestions for an unknown word as the edit box holds it: Hunspell's, in DOS text,
  // nearest first by the typing slips that lead from one to the other (see TypoDistance),
  // Hunspell's own order among equals; so "Teh" offers "The" first and "speling"
  // "spelling". Without the real dictionary, the word list's (Suggestions, spelling.h).
  std::vector<std::string> Suggest(const ui::ListControl& wordList, std::string_view word) const;

  // Adds the word to the word list in capitals, in its sorted place, unless it is known
  // already; its index, or -1 when it was known (or empty). The caller rewrites wr.spl.
  int AddWord(ui::ListControl& wordList, std::string_view word) const;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

// The entry of the word list that is the word itself, letter case aside; -1 when none is.
int FindWholeWord(const ui::ListControl& wordList, std::string_view word);

// How far a typed word is from a suggestion, in typing slips, letter case aside: a letter
// missed, added or mistyped costs 2, two letters swapped ("teh" for "the") 1, and a doubled
// letter typed once or a letter typed twice ("speling", "spellling") 1.
int TypoDistance(std::string_view typed, std::string_view suggestion);

// ---- the user's own lines ----

// The quote prefix that Quote puts before each line it takes: the initials and "> ".
std::string QuotePrefix(std::string_view initials);

// Whether a line of a reply is the user's own text, to be checked. Not so:
// - a quoted line: one that begins with the reply's quote prefix (empty: none known), or
//   that looks quoted: at most one blank, up to three characters of initials, at most one
//   blank and ">" (" BJ> ", "S > ", "> ", ">> ", "-=> Bob wrote to Al <=-");
// - a tagline line: 0xFE as its first character after blanks (" \xFE WR 1.10 \xFE ..."), in
//   UTF-8 its character U+25A0;
// - a tear line ("---" alone or followed by a blank) and an origin line (" * Origin:");
// - a kludge line (IsKludgeLine, packets/qwke.h).
bool IsOwnLine(std::string_view line, std::string_view quotePrefix);

// ---- the check ----

// A place in the edit box: a line and a byte of it.
struct SpellPlace {
  int line = 0;
  std::size_t column = 0;
};

struct UnknownWord {
  int line = 0;
  WordSpan word;     // in the line's bytes
  std::string text;  // the word as written
};

// Where a walk of the check ended.
struct SpellWalk {
  // The first word at or after the place that the speller does not know; none when the
  // rest is known.
  std::optional<UnknownWord> unknown;
  // Right after the last word looked at (the unknown one, when there is one); none when the
  // walk met no word. The check leaves the caret there.
  std::optional<SpellPlace> after;
};

// The walk from `from` to the next unknown word, through the user's own lines of the edit
// box (IsOwnLine), each read with its first 255 characters and with its colour codes blanked
// (WithoutCodes, viewer/painters.h), so a word's place is its place in the line. A word that
// begins before `from.column` of the first line is passed over.
SpellWalk NextUnknownWord(const ui::EditControl& edit, SpellPlace from, const Speller& speller,
                          const ui::ListControl& wordList, std::string_view quotePrefix);

}  // namespace wm
