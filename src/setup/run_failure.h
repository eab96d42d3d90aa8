#pragma once
// The Run menu's failure box: the menu's own text ("Calculator failed") and, where the
// launcher said which programs it looked for, a second line naming them and saying what the
// user can do: install one, or, for the commands Setup Paths holds (the terminal program, the
// editor), name a program of one's own there.

#include <string>
#include <string_view>
#include <vector>

namespace wm {

// The Setup Paths fields (PathLabel's index) of the Run menu's commands that the user sets.
constexpr int kTerminalPathField = 7, kEditorPathField = 8;

// The programs a failed start looked for, as its report names them (Host::LastStartReport):
// the names of its last line that begins with "tried: ", each once, in their order; none
// when there is no such line.
std::vector<std::string> TriedPrograms(std::string_view report);

// The failure box's text: `failure` as it stands when the report names no program;
// otherwise `failure`, CR LF, and
//   "Looked for gnome-calculator, kcalc and xcalc: install one of them."
// and with a Setup Paths field (its index, as PathLabel takes it; -1 for none)
//   "Looked for syncterm: install it, or name another in Setup, Paths,
//    "Path/Name-commands to TERM program"."
std::string RunFailureText(std::string_view failure, std::string_view report, int pathField = -1);

}  // namespace wm
