// wr.spl (and wr.phn, read the same way) from arbitrary bytes, then the same bytes checked as
// a text against the dictionary made from them. Nothing may crash; the dictionary must come
// out sorted with no entry longer than 255 characters or holding a line end, its file must
// read back the same, and the suggestions for an unknown word must be at most nine entries
// of the dictionary. The speller without Hunspell's dictionary judges and suggests exactly as
// the word list does; the walk through the text's own lines stops only at unknown words of
// lines that IsOwnLine takes, at their places.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compose/line_file.h"
#include "compose/speller.h"
#include "compose/spelling.h"
#include "resources/ids.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "word_file_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wm::ui::ListControl dictionary(0);
  wm::FillDictionary(dictionary, bytes);
  for (int i = 0; i < dictionary.Count(); ++i) {
    std::string_view e = dictionary.Text(i);
    Check(e.size() <= wm::kMaxLineFileLine, "entry longer than 255");
    Check(e.find_first_of("\r\n") == std::string_view::npos, "line end inside an entry");
    if (i > 0) Check(wm::ui::CompareNoCase(dictionary.Text(i - 1), e) <= 0, "not sorted");
  }
  std::vector<std::string> reread = wm::ParseLineFile(wm::LineFileText(dictionary));
  Check(reread.size() == static_cast<std::size_t>(dictionary.Count()), "file reads back longer");
  for (int i = 0; i < dictionary.Count(); ++i)
    Check(reread[static_cast<std::size_t>(i)] == dictionary.Text(i), "file reads back otherwise");

  const wm::Speller speller;  // no dictionary loaded: the word list alone
  std::size_t at = 0;
  while (std::optional<wm::WordSpan> w = wm::NextWord(bytes, at)) {
    Check(w->length > 0 && w->start >= at && w->start + w->length <= bytes.size(), "word span");
    std::string_view word = bytes.substr(w->start, w->length);
    bool known = wm::IsKnownWord(dictionary, word);
    Check(speller.IsKnown(dictionary, word) == known, "speller judges otherwise");
    std::string key = wm::LookupKey(word);
    if (!known) {
      std::vector<std::string> s = wm::Suggestions(dictionary, key);
      Check(s.size() <= static_cast<std::size_t>(wm::kSuggestionCount), "more than nine");
      Check(speller.Suggest(dictionary, word) == s, "speller suggests otherwise");
      for (const std::string& x : s) Check(dictionary.FindPrefix(x) >= 0, "suggestion not listed");
    }
    at = w->start + w->length;
  }

  wm::ui::EditControl edit(wm::ids::kEditBox);
  edit.SetText(bytes.substr(0, 4096));
  wm::SpellPlace from;
  for (int stops = 0; stops < 64; ++stops) {
    wm::SpellWalk walk = wm::NextUnknownWord(edit, from, speller, dictionary, "AB> ");
    if (!walk.unknown) break;
    const wm::UnknownWord& u = *walk.unknown;
    Check(u.line >= from.line && u.line < edit.LineCount(), "stop outside the text");
    const std::string line = edit.Line(u.line);
    Check(wm::IsOwnLine(line.substr(0, wm::kMaxCheckedLine), "AB> "), "stop in a line not own");
    Check(u.word.length > 0 && u.word.start + u.word.length <= wm::kMaxCheckedLine,
          "stop beyond the line's first 255 characters");
    Check(!speller.IsKnown(dictionary, u.text), "stop at a known word");
    Check(walk.after && walk.after->line == u.line &&
              walk.after->column == u.word.start + u.word.length,
          "walk ends elsewhere than after the stop");
    from = *walk.after;
  }
  return 0;
}
