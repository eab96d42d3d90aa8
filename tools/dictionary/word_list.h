#pragma once
// The word list Wrenmail brings: made at build time from a system word list (one word a
// line), as wr.spl holds it: the words made of letters and apostrophes only, in capitals,
// each once, in the dictionary's order, one a line with CR LF. Words with other characters
// ("café", "Asunción") are left out: the spell checker takes those characters as separators.

#include <string>
#include <string_view>

namespace wm::dictionary {

std::string MakeWordFile(std::string_view wordList);

}  // namespace wm::dictionary
