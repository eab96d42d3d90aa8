// The Run menu's failure box: the menu's text, and the programs the launcher looked for with
// what the user can do about it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/run_failure.h"

namespace wm::testing {
namespace {

// The cases fix how a report is read: a line counts only when it begins with "tried: ", the last
// such line wins, and its names are split at blanks and kept in the order first seen. So "tried: a
// b a" gives a and b, with no empty name for the double blank, and a CR before the line break is
// not part of a name.
TEST(RunFailure, TheProgramsTried) {
  struct Case {
    const char* name;
    std::string report;
    std::vector<std::string> tried;
  } cases[] = {
      {"launcher",
       "no calculator is installed\ntried: gnome-calculator kcalc xcalc\n",
       {"gnome-calculator", "kcalc", "xcalc"}},
      {"crlf-and-no-last-break", "why\r\ntried: a b\r", {"a", "b"}},
      {"the-last-tried-line", "tried: old\ntried: new one\n", {"new", "one"}},
      {"each-once", "tried: a  b a\n", {"a", "b"}},
      {"host-not-found", "tried: syncterm\n", {"syncterm"}},
      {"no-tried-line", "there is no document x.wri\n", {}},
      {"tried-inside-a-line", "why: tried: a\n", {}},
      {"empty-tried", "tried: \n", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TriedPrograms(c.report), c.tried) << c.name;
}

TEST(RunFailure, TheBoxSaysWhatWasTriedAndWhatToDo) {
  struct Case {
    const char* name;
    std::string failure, report;
    // -1 means there is no field in Setup to point to, so the text ends after the advice to
    // install. A real field adds its hint only when the report names programs: the last case
    // passes kTerminalPathField with an empty report and gets the bare failure line.
    int pathField;
    std::string text;
  } cases[] = {
      {"accessory", "Calculator failed",
       "no calculator is installed\ntried: gnome-calculator kcalc xcalc\n", -1,
       "Calculator failed\r\nLooked for gnome-calculator, kcalc and xcalc: install one of "
       "them."},
      {"terminal-from-setup-paths", "User telecom failed",
       "no terminal program for boards is installed\ntried: syncterm qodem telnet\n",
       kTerminalPathField,
       "User telecom failed\r\nLooked for syncterm, qodem and telnet: install one of them, or "
       "name your own in Setup, Paths, \"Path/Name-commands to TERM program\"."},
      {"users-own-editor-not-found", "User editor failed", "tried: myedit\n", kEditorPathField,
       "User editor failed\r\nLooked for myedit: install it, or name another in Setup, Paths, "
       "\"Path/Name-commands to ext. EDITOR\"."},
      {"two", "Write failed", "tried: x-www-browser firefox\n", -1,
       "Write failed\r\nLooked for x-www-browser and firefox: install one of them."},
      {"nothing-looked-for", "Write failed", "there is no document x.wri\n", -1, "Write failed"},
      {"no-report", "Calendar failed", "", kTerminalPathField, "Calendar failed"},
  };
  // The wording follows the number of names: one gives "install it", two are joined by "and",
  // three by a comma and "and".
  for (const Case& c : cases)
    EXPECT_EQ(RunFailureText(c.failure, c.report, c.pathField), c.text) << c.name;
}

}  // namespace
}  // namespace wm::testing
