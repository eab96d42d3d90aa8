/*
 * Plays back a queue of expected user actions against the calls a program makes to its user
 * interface. The Expect methods append steps to one deque, and the message box, dialog, file,
 * input, password and progress calls take them from the front through Next, which checks the kind
 * and, for some kinds, the text. These calls record what was asked before they consult the script,
 * so a test can still look at a request that then threw ScriptError. Programs, sounds and print
 * jobs bypass the queue: they are recorded and answered by optional callbacks or by defaults.
 * Steps must be queued before the command under test runs, in the order its questions come.
 */
#include "platform/headless/scripted_host.h"

#include <cstdio>

namespace wm::headless {

namespace {

// Indexed by the value of Step::Kind, so the names must stay in the enum's order; Message and
// MessagePart share one name. The parameter is an int because Step is private to ScriptedHost and
// cannot be named here.
const char* KindName(int kind) {
  static const char* const names[] = {"message box",    "message box",    "dialog",
                                      "file dialog",    "save-as dialog", "input dialog",
                                      "password input", "progress dialog"};
  return names[kind];
}

const char* ButtonsName(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return "OK";
    case ui::Buttons::OkCancel:
      return "OK/Cancel";
    case ui::Buttons::YesNo:
      return "Yes/No";
    case ui::Buttons::YesNoDefaultNo:
      return "Yes/No (No the default)";
  }
  // Reached only for a value outside the cases above; it keeps an error text printable.
  return "?";
}

const char* AnswerName(ui::Answer answer) {
  switch (answer) {
    case ui::Answer::Ok:
      return "OK";
    case ui::Answer::Cancel:
      return "Cancel";
    case ui::Answer::Yes:
      return "Yes";
    case ui::Answer::No:
      return "No";
  }
  return "?";
}

}  // namespace

void ScriptedHost::ExpectMessage(std::string text, std::optional<ui::Answer> answer) {
  // The braces fill Step by position: kind, text, answer, action, result. A field inserted in the
  // middle of Step would shift the values in each Expect method.
  steps_.push_back({Step::Message, std::move(text), answer, {}, {}});
}

void ScriptedHost::ExpectMessageContaining(std::string part, std::optional<ui::Answer> answer) {
  steps_.push_back({Step::MessagePart, std::move(part), answer, {}, {}});
}

void ScriptedHost::ExpectDialog(std::string name, DialogAction action) {
  steps_.push_back({Step::Dialog, std::move(name), {}, std::move(action), {}});
}

void ScriptedHost::ExpectFileOpen(std::optional<std::string> result) {
  // The text stays empty because Next does not compare titles for file, input and password steps.
  steps_.push_back({Step::FileOpen, "", {}, {}, std::move(result)});
}

void ScriptedHost::ExpectFileSave(std::optional<std::string> result) {
  steps_.push_back({Step::FileSave, "", {}, {}, std::move(result)});
}

void ScriptedHost::ExpectInput(std::optional<std::string> result) {
  steps_.push_back({Step::Input, "", {}, {}, std::move(result)});
}

void ScriptedHost::ExpectPassword(std::optional<std::string> result) {
  steps_.push_back({Step::Password, "", {}, {}, std::move(result)});
}

void ScriptedHost::ExpectProgress(std::string caption, bool cancel) {
  steps_.push_back({Step::Progress, std::move(caption), {}, {}, {}, cancel});
}

void ScriptedHost::AlwaysDialog(std::string name, DialogAction action) {
  // A second call for the same name replaces the earlier action.
  always_[std::move(name)] = std::move(action);
}

void ScriptedHost::ConfirmLoads() {
  AlwaysDialog("PARUSE", PressOk());
}

// Gives one line for each step still queued; a leftover ExpectMessage("Delete?", Yes) reads
// "message box Delete? (answered Yes)".
std::vector<std::string> ScriptedHost::Unused() const {
  std::vector<std::string> out;
  for (const auto& s : steps_) {
    std::string line = KindName(s.kind);
    if (!s.text.empty()) line += " " + s.text;
    if (s.answer) line += std::string(" (answered ") + AnswerName(*s.answer) + ")";
    out.push_back(line);
  }
  return out;
}

// Takes the front step if it fits what came, else throws with both sides named. Only the front is
// looked at, so a matching step further back does not help.
ScriptedHost::Step ScriptedHost::Next(Step::Kind kind, std::string_view what,
                                      std::string_view detail) {
  bool isMessage = kind == Step::Message;
  std::string came = std::string(KindName(kind)) + " \"" + std::string(what) + "\"";
  if (!detail.empty()) came += " " + std::string(detail);
  if (steps_.empty()) throw ScriptError("unexpected " + came);
  Step s = std::move(steps_.front());
  bool kindMatches =
      isMessage ? (s.kind == Step::Message || s.kind == Step::MessagePart) : s.kind == kind;
  bool textMatches = true;
  if (s.kind == Step::Message || s.kind == Step::Dialog || s.kind == Step::Progress)
    textMatches = s.text == what;
  // An empty part is found in any text, so such a step accepts any message box.
  if (s.kind == Step::MessagePart) textMatches = what.find(s.text) != std::string_view::npos;
  if (!kindMatches || !textMatches)
    throw ScriptError("expected " + std::string(KindName(s.kind)) + " \"" + s.text + "\", got " +
                      came);
  steps_.pop_front();
  return s;
}

ui::Answer ScriptedHost::MessageBox(std::string_view text, std::string_view caption,
                                    ui::Buttons buttons, ui::Icon) {
  messages.push_back({std::string(text), std::string(caption), buttons});
  // Returns before Next, so queued steps stay in place while answerAll is set.
  if (answerAll)
    return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoDefaultNo ? ui::Answer::Yes
                                                                                   : ui::Answer::Ok;
  std::string named = std::string("with the buttons ") + ButtonsName(buttons);
  Step s = Next(Step::Message, text, named);
  // A script cannot press a button the box does not have, nor leave a choice unsaid.
  if (!s.answer) {
    // With a single button there is only one possible answer, so the step may leave it out.
    if (buttons == ui::Buttons::Ok) return ui::Answer::Ok;
    throw ScriptError("message box \"" + std::string(text) + "\" " + named +
                      " needs an answer in the script");
  }
  if (!ui::IsButtonOf(*s.answer, buttons))
    throw ScriptError("message box \"" + std::string(text) + "\" " + named + " answered " +
                      AnswerName(*s.answer));
  return *s.answer;
}

int ScriptedHost::RunDialog(ui::Dialog& dialog) {
  dialogs.push_back(dialog.Name());
  DialogAction action;
  // Picks who plays the dialog: a front step with its name first, then an AlwaysDialog action,
  // then plain OK for the help dialog or under answerAll. If none applies, Next is called although
  // nothing fits, to raise its error.
  bool scripted = !steps_.empty() && steps_.front().kind == Step::Dialog &&
                  steps_.front().text == dialog.Name();
  // The help dialog is closed with OK unless a step plays it; its lines are recorded.
  bool help = dialog.Name() == "WRHELP";
  if (scripted || (!help && !always_.contains(dialog.Name()) && !answerAll))
    action = Next(Step::Dialog, dialog.Name()).action;
  else if (!help && always_.contains(dialog.Name()))
    action = always_[dialog.Name()];
  else
    action = PressOk();
  // Set before SetUp, so an update asked for during set-up already paints into dialogCanvas.
  dialog.onUpdateNow = [this, &dialog] { dialog.Paint(dialogCanvas); };
  dialog.SetUp();
  if (help) {
    std::vector<std::string> lines;
    // Read after SetUp, so texts it fills in are included, and before the action can change them.
    for (int id = 150; id <= 154; ++id) lines.push_back(dialog.Text(id).Text());
    helpShown.push_back(std::move(lines));
  }
  if (!dialog.Ended()) dialog.Shown();
  // SetUp or Shown may already have ended the dialog; the action is then skipped, though its step
  // is used up.
  if (!dialog.Ended() && action) action(dialog);
  dialog.onUpdateNow = nullptr;
  if (!dialog.Ended()) throw ScriptError("dialog " + dialog.Name() + " was left open");
  return dialog.Result();
}

std::optional<std::string> ScriptedHost::FileOpenDialog(std::string_view title,
                                                        std::string_view directory,
                                                        std::string_view mask) {
  fileDialogs.emplace_back(directory, mask);
  return Next(Step::FileOpen, title).result;
}

std::optional<std::string> ScriptedHost::FileSaveDialog(std::string_view title,
                                                        std::string_view directory,
                                                        std::string_view mask) {
  fileDialogs.emplace_back(directory, mask);
  return Next(Step::FileSave, title).result;
}

std::optional<std::string> ScriptedHost::InputDialog(std::string_view caption,
                                                     std::string_view prompt,
                                                     std::string_view initial,
                                                     std::size_t maxLength) {
  inputs.push_back({std::string(caption), std::string(prompt), std::string(initial), maxLength});
  return Next(Step::Input, caption).result;
}

std::optional<std::string> ScriptedHost::PasswordInput(std::string_view caption,
                                                       std::string_view prompt) {
  passwordsAsked.emplace_back(caption, prompt);
  return Next(Step::Password, caption).result;
}

namespace {

// The user of a progress dialog: the reports are kept, and Cancel is pressed at the first
// one when the script says so.
class ScriptedWork : public ui::BackgroundWork {
 public:
  ScriptedWork(std::vector<std::string>& reports,
               const std::function<void(const std::string&)>& onReport, bool cancel)
      : reports_(reports), onReport_(onReport), cancelAtReport_(cancel) {}
  void Report(std::string line, int) override {
    // The callback runs before the line is stored and before Cancel takes effect, and must come
    // before the move that empties the line.
    if (onReport_) onReport_(line);
    reports_.push_back(std::move(line));
    // Only raises the flag; the running step has to look at CancelFlag and stop by itself.
    if (cancelAtReport_) cancel_ = true;
  }
  const std::atomic<bool>& CancelFlag() const override { return cancel_; }

 private:
  std::vector<std::string>& reports_;
  const std::function<void(const std::string&)>& onReport_;
  bool cancelAtReport_;
  std::atomic<bool> cancel_{false};
};

}  // namespace

bool ScriptedHost::RunInBackground(std::string_view caption, std::string_view text,
                                   const std::function<void(ui::BackgroundWork&)>& step) {
  progressShown.emplace_back(caption, text);
  Step s = Next(Step::Progress, caption);
  ScriptedWork work(progressReports, onProgressReport, s.cancel);
  // Runs to its end before this returns, so the references held by work stay valid. The result is
  // true even after a cancel.
  step(work);
  return true;
}

bool ScriptedHost::StartProgram(const ui::ProgramLaunch& launch) {
  // Recorded before the callback answers, so a program that failed to start is listed too.
  programs.push_back(launch);
  return onStartProgram ? onStartProgram(launch) : true;
}

int ScriptedHost::StartWaitedProgram(const ui::ProgramLaunch& launch) {
  if (!StartProgram(launch)) return 0;
  // Ids count up from 1, which leaves 0 to mean that the program did not start.
  int id = ++lastProgram_;
  waited_[id] = launch;
  return id;
}

ui::ProgramEnd ScriptedHost::WaitForProgram(int id) {
  auto it = waited_.find(id);
  if (it == waited_.end()) return {false, 0, "the program was not found"};
  // Copied because the erase destroys the entry. Each id can be waited for once: after a start
  // that gave 1, a second WaitForProgram(1) reports that the program was not found.
  ui::ProgramLaunch launch = it->second;
  waited_.erase(it);
  return onProgramEnd ? onProgramEnd(launch) : ui::ProgramEnd{true, 0, ""};
}

bool ScriptedHost::PlayWave(std::string_view path) {
  auto slash = path.rfind('/');
  // Keeps the part after the last slash, so "/a/DING.WAV" is recorded as "DING.WAV".
  sounds.emplace_back(slash == std::string_view::npos ? path : path.substr(slash + 1));
  return true;
}

ui::PrintResult ScriptedHost::SpoolFile(const ui::PrintJob& job) {
  spooled.push_back(job);
  std::string text;
  // The file is read now, so the caller may delete it afterwards. One that cannot be opened gives
  // an empty text, which keeps spooledText in step with spooled by index.
  if (FILE* f = std::fopen(job.path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  spooledText.push_back(std::move(text));
  // Without a callback the job number is the count of jobs so far: 1 for the first, 2 for the
  // second.
  return onSpool ? onSpool(job) : ui::PrintResult{true, static_cast<int>(spooled.size()), ""};
}

ScriptedHost::DialogAction PressButton(int id) {
  // The id is captured by value, so the action can be kept in the script and played long after
  // this call.
  return [id](ui::Dialog& d) { d.Command(id); };
}
ScriptedHost::DialogAction PressOk() {
  return PressButton(ui::kDialogOk);
}
ScriptedHost::DialogAction PressCancel() {
  return PressButton(ui::kDialogCancel);
}

}  // namespace wm::headless
