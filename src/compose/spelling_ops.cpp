// The spell checker: the dictionary read at start-up and rewritten after a change, the
// check of the edit box word by word, and the Setup SpellCheck dialog.
#include "app/subsystems.h"
#include "compose/line_file.h"
#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "packets/qwke.h"
#include "viewer/painters.h"

namespace wm {

// A missing wr.spl leaves the dictionary empty, and every word of a check then opens the
// dialog; the first Add makes the file.
void Compose::LoadDictionary() {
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

void Compose::RunSpellDialog(std::string unknownWord) {
  SpellDialog dialog(*this, std::move(unknownWord));
  host.RunDialog(dialog);
}

void Compose::SetupSpelling() {
  PlayWave("lotlearn.wav");
  RunSpellDialog({});
}

// Every word is selected in the edit box while it is looked up, in the colour view too, so
// Use in the dialog acts on that word. What the user sees of an unknown word: the edit box
// shows its selection; the colour view inverts the word's cells (the spell mark).
void Compose::CheckSpelling() {
  if (!AskYesNo(kCheckQuestion)) return;
  int caret = -1;  // after the last word looked at
  // The colour view leaves hidden kludge lines out: its rows are the edit box's lines less
  // those above. A hidden line is no text the user can see or mend there, so it is passed.
  int hiddenAbove = 0;
  const bool utf8 = edit.Encoding() == ui::TextEncoding::Utf8 && !state_.replyStarted;
  for (int k = 0; k < edit.LineCount(); ++k) {
    if (display.State().colorTextView && !display.Switches().kludgeLines &&
        IsKludgeLine(edit.Line(k))) {
      ++hiddenAbove;
      continue;
    }
    const int row = k - hiddenAbove;
    std::string line = edit.Line(k).substr(0, kMaxCheckedLine);
    // Colour codes are no words ("@X1FHello" holds the word "Hello"): read where they are
    // blanked, at the same places.
    std::string words = WithoutCodes(line);
    std::size_t at = 0;
    while (std::optional<WordSpan> word = NextWord(words, at)) {
      int start = edit.LineIndex(k) + static_cast<int>(word->start);
      int end = start + static_cast<int>(word->length);
      edit.SetSelection(start, end);
      caret = end;
      at = word->start + word->length;
      std::string_view text = std::string_view(words).substr(word->start, word->length);
      if (IsKnownWord(state_.dictionary, text)) continue;

      int lengthBefore = edit.Length();
      if (display.State().colorTextView) {
        // The word's cells as the colour view draws the line, wrapped or not: codes take
        // none, a UTF-8 character one.
        const ShownPlace place = display.PlaceOfShown(static_cast<std::size_t>(row), word->start);
        const auto cells = static_cast<int>(CellCount(text, utf8));
        Display::MessageScroll scroll = display.MessageScrollRange();
        if (place.row < scroll.first || place.row >= scroll.first + scroll.page)
          display.ScrollMessageArea(place.row);
        state_.spellMark = ComposeState::SpellMark{place.row, place.column, cells};
        host.RepaintMainWindow();
      } else {
        host.FocusEditBox();
      }
      RunSpellDialog(LookupKey(text));
      state_.spellMark.reset();
      display.RefreshMessageArea();
      // Use put a word of another length in place of this one: the rest of the line moved
      // by the difference, so it is read again and the walk goes on after the new word.
      int moved = edit.Length() - lengthBefore;
      if (moved != 0 && k < edit.LineCount()) {
        line = edit.Line(k).substr(0, kMaxCheckedLine);
        words = WithoutCodes(line);
        long after = static_cast<long>(at) + moved;
        at = static_cast<std::size_t>(
            std::clamp(after, static_cast<long>(word->start), static_cast<long>(line.size())));
        caret = edit.LineIndex(k) + static_cast<int>(at);
      }
    }
  }
  if (caret >= 0) edit.SetSelection(caret, caret);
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
