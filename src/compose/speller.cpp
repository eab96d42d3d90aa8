// The spell checker's judge of words, the user's own lines and the walk to an unknown word.
#include "compose/speller.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "packets/qwke.h"
#include "platform/ui/cp437.h"
#include "viewer/painters.h"

#ifdef WRENMAIL_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace wm {

namespace {

// One leading and one trailing apostrophe off, as the lookup takes a word.
std::string_view WithoutOuterApostrophes(std::string_view word) {
  // A lone apostrophe is taken off here and leaves the word empty, which ends_with then answers
  // with false, so nothing is removed twice. Of several apostrophes at one end only the outermost
  // goes.
  if (word.starts_with('\'')) word.remove_prefix(1);
  if (word.ends_with('\'')) word.remove_suffix(1);
  return word;
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsInitial(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// At most one blank, up to three letters or digits, at most one blank, then ">".
bool LooksQuoted(std::string_view line) {
  std::size_t i = 0;
  // " BJ> hi" passes one blank, two initials and stops on ">", so it is quoted. "ABCD> hi" stops
  // on the D after three initials and is not.
  if (i < line.size() && line[i] == ' ') ++i;
  std::size_t initials = 0;
  while (i < line.size() && initials < 3 && IsInitial(line[i])) ++i, ++initials;
  // The second blank is allowed only after an initial, so two blanks before ">" do not count as a
  // quote.
  if (initials > 0 && i < line.size() && line[i] == ' ') ++i;
  return i < line.size() && line[i] == '>';
}

}  // namespace

#ifdef WRENMAIL_HUNSPELL
struct Speller::Engine {
  Engine(const std::string& aff, const std::string& dic) : hunspell(aff.c_str(), dic.c_str()) {}
  Hunspell hunspell;
};
#else
struct Speller::Engine {};
#endif

// These are defaulted here, not in the header, because unique_ptr needs the complete Engine to
// destroy it, and the header only declares that type.
Speller::Speller() = default;
Speller::~Speller() = default;
Speller::Speller(Speller&&) noexcept = default;
Speller& Speller::operator=(Speller&&) noexcept = default;

bool Speller::Load(std::string_view base) {
  // The old engine goes first, so a failed load leaves none and the word list judges by its prefix
  // rule.
  engine_.reset();
#ifdef WRENMAIL_HUNSPELL
  const std::string aff = std::string(base) + ".aff", dic = std::string(base) + ".dic";
  std::error_code ignored;
  // With the error_code form a path that cannot be examined counts as missing instead of throwing.
  if (!std::filesystem::is_regular_file(aff, ignored) ||
      !std::filesystem::is_regular_file(dic, ignored))
    return false;
  engine_ = std::make_unique<Engine>(aff, dic);
  return true;
#else
  (void)base;
  return false;
#endif
}

bool Speller::IsKnown(const ui::ListControl& wordList, std::string_view word) const {
  if (!engine_) return IsKnownWord(wordList, word);
  std::string_view bare = WithoutOuterApostrophes(word);
  if (bare.empty()) return true;
#ifdef WRENMAIL_HUNSPELL
  if (engine_->hunspell.spell(std::string(bare))) return true;
#endif
  // A whole match is asked for here, unlike the prefix rule used without an engine, so a longer
  // entry does not make its beginnings known.
  return FindWholeWord(wordList, bare) >= 0;
}

std::vector<std::string> Speller::Suggest(const ui::ListControl& wordList,
                                          std::string_view word) const {
  if (!engine_) return Suggestions(wordList, LookupKey(word));
  std::vector<std::string> out;
#ifdef WRENMAIL_HUNSPELL
  std::string_view bare = WithoutOuterApostrophes(word);
  if (bare.empty()) return out;
  for (const std::string& s : engine_->hunspell.suggest(std::string(bare)))
    out.push_back(ui::Utf8ToCp437(s));
  std::vector<int> distance;
  // Distances are measured on the converted text, where each character is one byte, and kept by
  // index. Sorting the indices leaves both vectors in step, and the stable sort keeps Hunspell's
  // order among ties.
  distance.reserve(out.size());
  for (const std::string& s : out) distance.push_back(TypoDistance(bare, s));
  std::vector<std::size_t> order(out.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });
  std::vector<std::string> ranked;
  ranked.reserve(out.size());
  for (std::size_t i : order) ranked.push_back(std::move(out[i]));
  out = std::move(ranked);
#endif
  return out;
}

int Speller::AddWord(ui::ListControl& wordList, std::string_view word) const {
  std::string key = LookupKey(word);
  // Without an engine the prefix rule applies here too: THEA is not added while THEATER is listed.
  if (key.empty() || IsKnown(wordList, word)) return -1;
  return wordList.Add(ToCapitals(word));
}

int FindWholeWord(const ui::ListControl& wordList, std::string_view word) {
  const int first = wordList.FindPrefix(word);
  if (first < 0) return -1;
  // The entries that begin with the word; in a sorted list the word itself is the first.
  for (int i = first;;) {
    // An entry that begins with the word and has its length is the word itself.
    if (wordList.Text(i).size() == word.size()) return i;
    i = wordList.FindPrefix(word, i);
    // An index at or before the first match means no further entry was found or the search came
    // round to the start; going on could loop forever.
    if (i <= first) return -1;
  }
}

// An edit distance counted in half slips. Cell (i, j) holds the cheapest way from the first i
// typed letters to the first j of the suggestion, and the last cell is the answer.
int TypoDistance(std::string_view typed, std::string_view suggestion) {
  const std::size_t n = typed.size(), m = suggestion.size();
  auto a = [&](std::size_t i) { return Fold(typed[i - 1]); };
  auto b = [&](std::size_t j) { return Fold(suggestion[j - 1]); };
  // The cells start at zero, which gives (0, 0) its value; the two loops over the edges build on
  // it.
  std::vector<int> d((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * (m + 1) + j]; };
  // A letter the suggestion has twice typed once, or one typed twice, is half a slip.
  auto missed = [&](std::size_t j) { return j >= 2 && b(j) == b(j - 1) ? 1 : 2; };
  auto added = [&](std::size_t i) { return i >= 2 && a(i) == a(i - 1) ? 1 : 2; };
  for (std::size_t i = 1; i <= n; ++i) at(i, 0) = at(i - 1, 0) + added(i);
  for (std::size_t j = 1; j <= m; ++j) at(0, j) = at(0, j - 1) + missed(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      int best = at(i - 1, j - 1) + (a(i) == b(j) ? 0 : 2);
      best = std::min(best, at(i - 1, j) + added(i));
      best = std::min(best, at(i, j - 1) + missed(j));
      // For "teh" and "the", cell (3, 3) finds the last two letters crossed and takes cell (1, 1),
      // which is 0, plus 1. Two mistyped letters would have cost 4.
      if (i >= 2 && j >= 2 && a(i) == b(j - 1) && a(i - 1) == b(j))
        best = std::min(best, at(i - 2, j - 2) + 1);
      at(i, j) = best;
    }
  }
  return at(n, m);
}

// ---- the user's own lines ----

std::string QuotePrefix(std::string_view initials) {
  return std::string(initials) + "> ";
}

bool IsOwnLine(std::string_view line, std::string_view quotePrefix) {
  // Every line starts with an empty prefix, so without the first test no line would be the user's
  // own.
  if (!quotePrefix.empty() && line.starts_with(quotePrefix)) return false;
  if (LooksQuoted(line) || IsKludgeLine(line)) return false;
  // On an empty or all-blank line the search gives npos; the min turns it into the line's size, as
  // substr would throw beyond that.
  std::string_view text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
  if (text.starts_with('\xFE') || text.starts_with("\xE2\x96\xA0")) return false;
  // The tear line is tested on the whole line, so it counts only from the first column; "----"
  // stays the user's own.
  if (line == "---" || line.starts_with("--- ")) return false;
  return !text.starts_with("* Origin:");
}

// ---- the check ----

SpellWalk NextUnknownWord(const ui::EditControl& edit, SpellPlace from, const Speller& speller,
                          const ui::ListControl& wordList, std::string_view quotePrefix) {
  SpellWalk walk;
  const int count = edit.LineCount();
  for (int k = std::max(from.line, 0); k < count; ++k) {
    std::string line = edit.Line(k);
    if (line.size() > kMaxCheckedLine) line.resize(kMaxCheckedLine);
    if (!IsOwnLine(line, quotePrefix)) continue;
    // Colour codes are no words ("@X1FHello" holds the word "Hello"): read where they are
    // blanked, at the same places.
    const std::string words = WithoutCodes(line);
    std::size_t at = 0;
    if (k == from.line) {
      // The column may lie past the end of the line, so it is clamped. From column 2 of "don't"
      // the loop below moves to 5, and the tail "n't" is not judged as a word. Later lines start
      // at 0.
      at = std::min(from.column, words.size());
      // The rest of a word begun before the place is no word of its own.
      while (at > 0 && at < words.size() && IsWordCharacter(words[at - 1]) &&
             IsWordCharacter(words[at]))
        ++at;
    }
    while (std::optional<WordSpan> word = NextWord(words, at)) {
      at = word->start + word->length;
      // Set before the word is judged, so it also covers the unknown word the walk stops at.
      walk.after = SpellPlace{k, at};
      std::string_view text = std::string_view(words).substr(word->start, word->length);
      if (!speller.IsKnown(wordList, text)) {
        walk.unknown = UnknownWord{k, *word, std::string(text)};
        return walk;
      }
    }
  }
  // No unknown word was left; `after` still tells the caller where the last known word ended, if
  // there was one.
  return walk;
}

}  // namespace wm
