// The spell checker: the dictionary read at start-up and rewritten after a change, the
// check of the edit box word by word, and the Setup SpellCheck dialog.
#include "app/subsystems.h"
#include "compose/line_file.h"
#include "compose/quoting.h"
#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "packets/qwke.h"
#include "platform/ui/cp437.h"
#include "viewer/painters.h"

namespace wm {

// Hunspell's dictionary is read first, where the program was given one and it is installed;
// without it wr.spl alone judges. A missing wr.spl leaves the word list empty: with Hunspell
// only the words it knows pass, without it every word of a check opens the dialog; the first
// Add makes the file.
void Compose::LoadDictionary() {
  if (programPaths.spellDictionary.empty() || !state_.speller.Load(programPaths.spellDictionary))
    state_.speller = Speller();
  std::string home = settings.homeDir.str();
  std::string path = dos::FileSystem::Join(home, kDictionaryFile);
  if (!fs.FileExists(path)) {
    host.MessageBox(kNoDictionaryFile, kCaption, ui::Buttons::Ok);
    return;
  }
  fs.ChangeDir(home);
  FillDictionary(state_.dictionary, fs.ReadAll(path).value_or(std::string()));
}

void Compose::SaveDictionary() {
  SaveLineFile(fs, settings.homeDir.view(), kDictionaryFile, state_.dictionary);
}

void Compose::RunSpellDialog(std::string unknownWord, std::string written) {
  SpellDialog dialog(*this, std::move(unknownWord), std::move(written));
  host.RunDialog(dialog);
}

void Compose::SetupSpelling() {
  PlayWave("lotlearn.wav");
  RunSpellDialog({});
}

// The lines Quote took begin with the author's initials and "> ". After Quote the reply is
// addressed to the author, so the header's To gives them again; a new message quotes nobody.
std::string Compose::ReplyQuotePrefix() const {
  if (!state_.replyStarted) return {};
  std::string_view to = settings.currentHeader.to.view();
  if (to == kNewMessageAddressee) return {};
  const ui::TextEncoding written =
      currentMessage.longFields.utf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437;
  return QuotePrefix(AuthorInitials(ui::AsCp437(to, written)));
}

// The check walks the user's own lines only: quoted lines, taglines, tear and origin lines
// and kludge lines are other people's or the program's. An unknown word is selected in the
// edit box in either view, so Use in the dialog acts on it; the edit box shows its selection,
// and the colour view inverts the word's cells (the spell mark).
void Compose::CheckSpelling() {
  if (!AskYesNo(kCheckQuestion)) return;
  const std::string prefix = ReplyQuotePrefix();
  const bool utf8 = edit.Encoding() == ui::TextEncoding::Utf8 && !state_.replyStarted;
  SpellPlace from;
  std::optional<SpellPlace> caret;  // after the last word looked at
  for (;;) {
    SpellWalk walk = NextUnknownWord(edit, from, state_.speller, state_.dictionary, prefix);
    if (walk.after) caret = walk.after;
    if (!walk.unknown) break;
    const UnknownWord& word = *walk.unknown;
    const int start = edit.LineIndex(word.line) + static_cast<int>(word.word.start);
    edit.SetSelection(start, start + static_cast<int>(word.word.length));
    const int lengthBefore = edit.Length();
    if (display.State().colorTextView) {
      MarkInColorView(word, utf8);
    } else {
      host.FocusEditBox();
    }
    RunSpellDialog(LookupKey(word.text), word.text);
    state_.spellMark.reset();
    display.RefreshMessageArea();
    // Use put other text in place of the word: the walk goes on after it.
    const long moved = static_cast<long>(edit.Length()) - lengthBefore;
    const long after = static_cast<long>(word.word.start + word.word.length) + moved;
    from = {word.line,
            static_cast<std::size_t>(std::max(after, static_cast<long>(word.word.start)))};
    caret = from;
  }
  if (caret && caret->line < edit.LineCount()) {
    const int at = edit.LineIndex(caret->line) +
                   static_cast<int>(std::min<std::size_t>(
                       caret->column, static_cast<std::size_t>(edit.LineLength(caret->line))));
    edit.SetSelection(at, at);
  }
}

// The colour view leaves hidden kludge lines out: its rows are the edit box's lines less
// those above. The word's cells are where the view draws the line: codes take none, a UTF-8
// character one.
// The word's cells as the colour view draws its line, wrapped or not: codes take none, a
// UTF-8 character one. The view leaves hidden kludge lines out: its lines are the edit box's
// less those above.
void Compose::MarkInColorView(const UnknownWord& word, bool utf8) {
  int shown = word.line;
  if (!display.Switches().kludgeLines)
    for (int k = 0; k < word.line; ++k)
      if (IsKludgeLine(edit.Line(k))) --shown;
  const ShownPlace place = display.PlaceOfShown(static_cast<std::size_t>(shown), word.word.start);
  const auto cells = static_cast<int>(CellCount(word.text, utf8));
  Display::MessageScroll scroll = display.MessageScrollRange();
  if (place.row < scroll.first || place.row >= scroll.first + scroll.page)
    display.ScrollMessageArea(place.row);
  state_.spellMark = ComposeState::SpellMark{place.row, place.column, cells};
  host.RepaintMainWindow();
}

// The word the check stopped at, inverted cell by cell where the colour view paints its line.
void Compose::PaintSpellMark(ui::Canvas& canvas) {
  if (!state_.spellMark) return;
  const ComposeState::SpellMark& m = *state_.spellMark;
  int row = m.line - display.State().firstRow;
  if (m.line < 0 || row < 0) return;
  ui::Rect cell = display.ShownCellAt(m.column, row);
  canvas.Invert({cell.x, cell.y, cell.w * m.length, cell.h});
}

}  // namespace wm
