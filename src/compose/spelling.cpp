// The spell checker's rules.
#include "compose/spelling.h"

#include "compose/line_file.h"

namespace wm {

// Splits a line into words, looks them up and proposes replacements from a sorted list the caller
// owns. A check calls NextWord again from the end of the last span and passes the text to
// IsKnownWord, which strips it through LookupKey; Suggestions expects that same key.
// FillDictionary keeps the entries in order because the lookups depend on it.
std::optional<WordSpan> NextWord(std::string_view line, std::size_t from) {
  std::size_t start = from;
  while (start < line.size() && !IsWordCharacter(line[start])) ++start;
  if (start >= line.size()) return std::nullopt;
  std::size_t end = start;
  while (end < line.size() && IsWordCharacter(line[end])) ++end;
  return WordSpan{start, end - start};
}

std::string ToCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ToSmallLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string LookupKey(std::string_view word) {
  if (word.starts_with('\'')) word.remove_prefix(1);
  if (word.ends_with('\'')) word.remove_suffix(1);
  return ToCapitals(word);
}

bool IsKnownWord(const ui::ListControl& dictionary, std::string_view word) {
  std::string key = LookupKey(word);
  return key.empty() || dictionary.FindPrefix(key) >= 0;
}

std::vector<std::string> Suggestions(const ui::ListControl& dictionary, std::string_view unknown) {
  std::vector<std::string> out;
  if (unknown.empty()) return out;
  // THEATRE has 7 letters, so p starts at 7 / 2 + 1 = 4: THEA is tried first, then THE, then TH. A
  // one-letter word starts at 1 and skips the loop.
  for (std::size_t p = unknown.size() / 2 + 1; p >= 2; --p) {
    int first = dictionary.FindPrefix(unknown.substr(0, p));
    if (first < 0) continue;
    for (int i = first; i < dictionary.Count() && i < first + kSuggestionCount; ++i)
      out.push_back(dictionary.TextCopy(i));
    break;
  }
  return out;
}

void FillDictionary(ui::ListControl& dictionary, std::string_view fileBytes) {
  dictionary.Clear();
  dictionary.BeginUpdate();
  for (const std::string& line : ParseLineFile(fileBytes)) {
    int n = dictionary.Count();
    // Equal lines count as in order. From A, C, B the first two are appended, and B, being less
    // than C, goes through InsertSorted.
    if (n == 0 || ui::CompareNoCase(dictionary.Text(n - 1), line) <= 0)
      dictionary.Append(line);
    else
      dictionary.InsertSorted(line);
  }
  dictionary.EndUpdate();
  dictionary.ShrinkToFit();
}

}  // namespace wm
