#pragma once
// CONTROL.DAT, the board's description of a packet: its name, the user's name and the
// list of conferences, one text line each.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

struct ControlConference {
  std::string number;  // as the line stands, trailing blanks cut
  std::string name;
};

struct ControlDat {
  // Lines 1 to 7: board name, location, phone, sysop, packet id, creation, user name;
  // each cut to the settings field's 20 characters.
  std::array<std::string, 7> texts;
  std::string messages;  // line 10
  // Line 11: the number of the last conference line pair; -1 when the line holds no
  // number. A file that ends before it has 0.
  int lastConference = 0;
  std::vector<ControlConference> conferences;  // lastConference + 1 pairs, when positive
  // The three lines after the conferences: the names of the board's welcome, news and
  // goodbye screens as the board wrote them ("HELLO", "NEWS", "GOODBYE"), trailing blanks
  // cut. Empty where the file ends before them, and when its conference count is no number
  // (their place is then not known).
  std::string welcomeFile, newsFile, goodbyeFile;
};

// Lines end in CR LF or LF; a Ctrl-Z ends the file. Lines past the end read as empty, so
// a short file still gives all its conferences (with empty texts).
ControlDat ParseControlDat(std::string_view bytes);

// CONTROL.DAT is read at most this far: enough for 32,768 conferences of long lines.
constexpr std::size_t kControlDatLimit = std::size_t{24} << 20;

}  // namespace wm
