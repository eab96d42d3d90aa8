#pragma once
// The state of the edit box as a place to write replies.

#include <optional>
#include <string>

#include "compose/speller.h"
#include "compose/taglines.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"

namespace wm {

struct ComposeState {
  // Set while word wrap carries out its own steps, so the line-start indent stays out of them.
  bool wrapping = false;
  // The Public/Private choice of the last Send Message dialog that ended with OK.
  bool replyIsPublic = true;
  // Quote or Clear began a reply since the message shown was put into the edit box: the
  // header's reference is then the reply's own (the number answered, or none).
  bool replyStarted = false;
  // A reply begun by Quote: the author's name and the subject whole, and the id of the
  // message answered (empty where the board gave none), in the message's own character set.
  // The reply carries them as the board reads them (HEADERS.DAT, QWKE lines, a kludge line);
  // its header holds the 25-character cut forms.
  std::string replyLongTo, replyLongSubject, replyAnswersId;
  bool replyAnswersUtf8 = false;     // the message answered is written in UTF-8
  bool replyUtf8 = false;            // the reply begun is written in UTF-8, not the DOS set
  bool replyAnswersPrivate = false;  // and is private: so is the reply, unless changed

  // The Send Message dialog's addressee and subject: as it showed them (DOS text), and as the
  // user left them, whole.
  std::string shownTo, shownSubject, typedTo, typedSubject;

  // The reply last sent, as the OUTBOX holds it (header and text blocks), while the edit box
  // still shows it: Mess+ keeps it as sent.
  std::string sentMessage, sentEditText;

  // The spell checker's dictionary, read from wr.spl at start-up and kept sorted: the user's
  // own words beside Hunspell's, or the whole dictionary where Hunspell's is missing.
  ui::ListControl dictionary{ids::kDictionary};
  Speller speller;
  // The word a check stopped at, as the colour view inverts it: its line of the edit box,
  // first column and length.
  struct SpellMark {
    int line = 0, column = 0, length = 0;
  };
  std::optional<SpellMark> spellMark;
};

}  // namespace wm
