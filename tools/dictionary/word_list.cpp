// The word list Wrenmail brings.
#include "word_list.h"

#include <algorithm>
#include <vector>

namespace wm::dictionary {

namespace {

bool IsWordLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
}

}  // namespace

std::string MakeWordFile(std::string_view wordList) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < wordList.size()) {
    std::size_t end = wordList.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = wordList.size();
    std::string_view word = wordList.substr(start, end - start);
    start = end + 1;
    if (word.empty() || word.size() > 255 || !std::all_of(word.begin(), word.end(), IsWordLetter))
      continue;
    std::string capitals(word);
    for (char& c : capitals)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    words.push_back(std::move(capitals));
  }
  // In capitals, byte order is the dictionary's order (letters compared without regard to
  // case, the apostrophe before them).
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::string out;
  for (const std::string& w : words) out.append(w).append("\r\n");
  return out;
}

}  // namespace wm::dictionary
