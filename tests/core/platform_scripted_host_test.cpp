// The scripted host itself: it refuses what the user could not have done and what the test
// did not expect, and lists what the test expected but never came.
#include "support/test_home.h"

namespace wm::testing {
namespace {

using headless::ScriptedHost;
using headless::ScriptError;
using ui::Answer;
using ui::Buttons;

// The message a ScriptError carries, or empty when none is thrown.
template <typename F>
std::string ScriptErrorOf(F&& f) {
  // Only a ScriptError is turned into text. Another exception passes through and fails the test,
  // so an empty result means that f ran to its end.
  try {
    f();
  } catch (const ScriptError& e) {
    return e.what();
  }
  return {};
}

// An answer left unsaid is filled in only where the box has a single button: "ok-unsaid" gives Ok,
// while "okcancel-unsaid" and "yesno-unsaid" are refused. A scripted answer must be one of the
// buttons shown, so Yes is refused for an OK box and Cancel for a Yes/No box.
TEST(ScriptedHost, AnswersOnlyWithTheButtonsOfTheBox) {
  struct Case {
    const char* name;
    Buttons buttons;
    std::optional<Answer> scripted;
    std::optional<Answer> answered;  // nullopt: refused
    const char* buttonsNamed;
  } cases[] = {
      {"ok-unsaid", Buttons::Ok, std::nullopt, Answer::Ok, "OK"},
      {"ok-ok", Buttons::Ok, Answer::Ok, Answer::Ok, "OK"},
      {"ok-cancel", Buttons::Ok, Answer::Cancel, std::nullopt, "OK"},
      {"ok-yes", Buttons::Ok, Answer::Yes, std::nullopt, "OK"},
      {"okcancel-ok", Buttons::OkCancel, Answer::Ok, Answer::Ok, "OK/Cancel"},
      {"okcancel-cancel", Buttons::OkCancel, Answer::Cancel, Answer::Cancel, "OK/Cancel"},
      {"okcancel-unsaid", Buttons::OkCancel, std::nullopt, std::nullopt, "OK/Cancel"},
      {"okcancel-no", Buttons::OkCancel, Answer::No, std::nullopt, "OK/Cancel"},
      {"yesno-yes", Buttons::YesNo, Answer::Yes, Answer::Yes, "Yes/No"},
      {"yesno-no", Buttons::YesNo, Answer::No, Answer::No, "Yes/No"},
      {"yesno-unsaid", Buttons::YesNo, std::nullopt, std::nullopt, "Yes/No"},
      {"yesno-ok", Buttons::YesNo, Answer::Ok, std::nullopt, "Yes/No"},
      {"yesno-cancel", Buttons::YesNo, Answer::Cancel, std::nullopt, "Yes/No"},
  };
  for (const auto& c : cases) {
    // A new host for each case keeps steps and recorded boxes from carrying over; the count of one
    // message below depends on it.
    ScriptedHost host;
    host.ExpectMessage("Delete selected packet?", c.scripted);
    // A refusal throws before this is assigned, so it is compared only in the cases that expect an
    // answer.
    Answer got{};
    std::string error = ScriptErrorOf(
        [&] { got = host.MessageBox("Delete selected packet?", "Wrenmail", c.buttons, {}); });
    if (c.answered) {
      EXPECT_EQ(error, "") << c.name;
      EXPECT_EQ(got, *c.answered) << c.name;
    } else {
      // A refusal has to name both the text of the box and its buttons, so that a failing script
      // can be understood from the error alone.
      EXPECT_NE(error.find("\"Delete selected packet?\""), std::string::npos)
          << c.name << ": " << error;
      EXPECT_NE(error.find(c.buttonsNamed), std::string::npos) << c.name << ": " << error;
    }
    // The box must be recorded before the refusal is thrown, or the refused cases would count
    // none.
    EXPECT_EQ(host.messages.size(), 1u) << c.name << ": the box is recorded either way";
  }
}

TEST(ScriptedHost, ContainingMatchesAPartAndKeepsTheRule) {
  ScriptedHost host;
  host.ExpectMessageContaining("backup dir", Answer::No);
  EXPECT_EQ(host.MessageBox("Move INBOX messages to backup dir?", "", Buttons::YesNo, {}),
            Answer::No);
  // No answer is given for a Yes/No box, so the partial match succeeds and the button rule then
  // refuses it. The error must hold the full text shown, which is longer than the scripted part
  // "backup dir".
  host.ExpectMessageContaining("backup dir");
  std::string error =
      ScriptErrorOf([&] { host.MessageBox("Move it to the backup dir?", "", Buttons::YesNo, {}); });
  EXPECT_NE(error.find("Move it to the backup dir?"), std::string::npos) << error;
  EXPECT_NE(error.find("Yes/No"), std::string::npos) << error;
}

TEST(ScriptedHost, RefusesWhatTheScriptDoesNotExpect) {
  // The dialog cases capture this template by reference, so it is declared ahead of the table and
  // outlives every call.
  ui::DialogTemplate info{"INFO", "Packet info", {}, {}};
  struct Case {
    const char* name;
    std::function<void(ScriptedHost&)> script;
    std::function<void(ScriptedHost&)> happens;
    std::vector<const char*> named;  // parts of the error
  } cases[] = {
      {"box-on-an-empty-script",
       [](ScriptedHost&) {},
       [](ScriptedHost& h) { h.MessageBox("Wrenmail is already running!", "", Buttons::Ok, {}); },
       {"unexpected message box", "\"Wrenmail is already running!\"", "OK"}},
      {"box-of-another-text",
       [](ScriptedHost& h) { h.ExpectMessage("Delete selected packet?", Answer::Yes); },
       [](ScriptedHost& h) {
         h.MessageBox("Move selected packet to backup directory?", "", Buttons::YesNo, {});
       },
       {"\"Delete selected packet?\"", "\"Move selected packet to backup directory?\"", "Yes/No"}},
      {"box-where-a-dialog-was-expected",
       [](ScriptedHost& h) { h.ExpectDialog("INFO", headless::PressOk()); },
       [](ScriptedHost& h) { h.MessageBox("Error showing message with seek.", "", {}, {}); },
       {"expected dialog \"INFO\"", "\"Error showing message with seek.\""}},
      {"dialog-where-a-box-was-expected",
       [](ScriptedHost& h) { h.ExpectMessage("That database has no messages yet!!"); },
       [&info](ScriptedHost& h) {
         ui::Dialog d(info);
         h.RunDialog(d);
       },
       {"\"That database has no messages yet!!\"", "dialog \"INFO\""}},
      {"dialog-on-an-empty-script",
       [](ScriptedHost&) {},
       [&info](ScriptedHost& h) {
         ui::Dialog d(info);
         h.RunDialog(d);
       },
       {"unexpected dialog \"INFO\""}},
      {"dialog-left-open",
       [](ScriptedHost& h) { h.ExpectDialog("INFO", [](ui::Dialog&) {}); },
       [&info](ScriptedHost& h) {
         ui::Dialog d(info);
         h.RunDialog(d);
       },
       {"INFO was left open"}},
      {"input-where-a-file-dialog-was-expected",
       [](ScriptedHost& h) { h.ExpectFileOpen("/home/u/QWK/MYBBS.QWK"); },
       [](ScriptedHost& h) { h.InputDialog("Find", "Text to find:", ""); },
       {"expected file dialog", "got input dialog \"Find\""}},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    // The script runs outside ScriptErrorOf, so an error while setting up the steps is not
    // mistaken for the refusal under test.
    c.script(host);
    std::string error = ScriptErrorOf([&] { c.happens(host); });
    // A case without a refusal ends the whole test here, since there would be no text to search
    // for its parts.
    ASSERT_NE(error, "") << c.name;
    for (const char* part : c.named)
      EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ScriptedHost, ListsTheStepsLeftUnusedInOrder) {
  ScriptedHost host;
  EXPECT_TRUE(host.Unused().empty());
  host.ExpectMessage("Send the Wrenmail on his way?", Answer::Ok);
  host.ExpectDialog("PACKET", headless::PressCancel());
  host.ExpectMessageContaining("could not be created");
  host.ExpectInput("MYBBS");
  // This uses up the first step, so the list below starts with the second.
  EXPECT_EQ(host.MessageBox("Send the Wrenmail on his way?", "", Buttons::OkCancel, {}),
            Answer::Ok);
  // A dialog is listed by its name and a message box by its text or the part to match, but an
  // input dialog without its scripted "MYBBS".
  EXPECT_EQ(host.Unused(),
            (std::vector<std::string>{"dialog PACKET", "message box could not be created",
                                      "input dialog"}));
}

// The dialog runs twice while a message box is the next step, and neither run is refused or uses
// up that step. The box is then met as usual, and the standing permission does not count as
// unused, though both runs are still recorded in `dialogs`.
TEST(ScriptedHost, AlwaysDialogsStandOutsideTheOrder) {
  ui::DialogTemplate paruse{"PARUSE", "Loading", {}, {}};
  ScriptedHost host;
  host.ConfirmLoads();
  host.ExpectMessage("That database has no messages yet!!");
  for (int i = 0; i < 2; ++i) {
    ui::Dialog d(paruse);
    EXPECT_EQ(host.RunDialog(d), ui::kDialogOk);
  }
  host.MessageBox("That database has no messages yet!!", "", Buttons::Ok, {});
  EXPECT_TRUE(host.Unused().empty());
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"PARUSE", "PARUSE"}));
}

// The refusal reaches the test through the program's own code: nothing there swallows it.
class ScriptedHostInTheWindow : public WindowTest {};

TEST_F(ScriptedHostInTheWindow, AnImpossibleAnswerStopsTheCommand) {
  // This comes before StartUp so that a loading dialog shown during it would be confirmed instead
  // of refused.
  host.ConfirmLoads();
  StartUp();
  host.ExpectMessage("Send the Wrenmail on his way?", Answer::Yes);
  // The error has to travel from the message box out through ButtonClicked. If code on the way
  // caught it, `error` would be empty and the search for "OK/Cancel" would fail.
  std::string error = ScriptErrorOf([&] { W().ButtonClicked(511); });
  EXPECT_NE(error.find("OK/Cancel"), std::string::npos) << error;
  // The command must end at the refused box: the window is still open and no wr.cfg has been
  // written.
  EXPECT_FALSE(W().Closed());
  EXPECT_FALSE(FileExists(Home("wr.cfg")));
}

}  // namespace
}  // namespace wm::testing
