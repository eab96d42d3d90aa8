#include "platform/headless/scripted_host.h"

namespace wm::headless {

namespace {

const char* KindName(int kind) {
  static const char* const names[] = {"message box", "message box", "dialog", "file dialog",
                                      "input dialog"};
  return names[kind];
}

}  // namespace

void ScriptedHost::ExpectMessage(std::string text, ui::Answer answer) {
  steps_.push_back({Step::Message, std::move(text), answer, {}, {}});
}

void ScriptedHost::ExpectMessageContaining(std::string part, ui::Answer answer) {
  steps_.push_back({Step::MessagePart, std::move(part), answer, {}, {}});
}

void ScriptedHost::ExpectDialog(std::string name, DialogAction action) {
  steps_.push_back({Step::Dialog, std::move(name), ui::Answer::Ok, std::move(action), {}});
}

void ScriptedHost::ExpectFileOpen(std::optional<std::string> result) {
  steps_.push_back({Step::FileOpen, "", ui::Answer::Ok, {}, std::move(result)});
}

void ScriptedHost::ExpectInput(std::optional<std::string> result) {
  steps_.push_back({Step::Input, "", ui::Answer::Ok, {}, std::move(result)});
}

void ScriptedHost::AlwaysDialog(std::string name, DialogAction action) {
  always_[std::move(name)] = std::move(action);
}

void ScriptedHost::ConfirmLoads() {
  AlwaysDialog("PARUSE", PressOk());
}

std::vector<std::string> ScriptedHost::Unused() const {
  std::vector<std::string> out;
  for (const auto& s : steps_) out.push_back(std::string(KindName(s.kind)) + " " + s.text);
  return out;
}

ScriptedHost::Step ScriptedHost::Next(Step::Kind kind, std::string_view what) {
  bool isMessage = kind == Step::Message;
  if (steps_.empty())
    throw ScriptError("unexpected " + std::string(KindName(kind)) + ": \"" + std::string(what) +
                      "\"");
  Step s = std::move(steps_.front());
  bool kindMatches =
      isMessage ? (s.kind == Step::Message || s.kind == Step::MessagePart) : s.kind == kind;
  bool textMatches = true;
  if (s.kind == Step::Message || s.kind == Step::Dialog) textMatches = s.text == what;
  if (s.kind == Step::MessagePart) textMatches = what.find(s.text) != std::string_view::npos;
  if (!kindMatches || !textMatches)
    throw ScriptError("expected " + std::string(KindName(s.kind)) + " \"" + s.text + "\", got " +
                      KindName(kind) + " \"" + std::string(what) + "\"");
  steps_.pop_front();
  return s;
}

ui::Answer ScriptedHost::MessageBox(std::string_view text, std::string_view caption,
                                    ui::Buttons buttons, ui::Icon) {
  messages.push_back({std::string(text), std::string(caption), buttons});
  if (answerAll) return buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
  Step s = Next(Step::Message, text);
  return s.answer;
}

int ScriptedHost::RunDialog(ui::Dialog& dialog) {
  dialogs.push_back(dialog.Name());
  DialogAction action;
  bool scripted = !steps_.empty() && steps_.front().kind == Step::Dialog &&
                  steps_.front().text == dialog.Name();
  if (scripted || (!always_.count(dialog.Name()) && !answerAll)) {
    action = Next(Step::Dialog, dialog.Name()).action;
  } else if (always_.count(dialog.Name())) {
    action = always_[dialog.Name()];
  } else {
    action = PressOk();
  }
  dialog.onUpdateNow = [this, &dialog] { dialog.Paint(dialogCanvas); };
  dialog.SetUp();
  if (!dialog.Ended()) dialog.Shown();
  if (!dialog.Ended() && action) action(dialog);
  dialog.onUpdateNow = nullptr;
  if (!dialog.Ended()) throw ScriptError("dialog " + dialog.Name() + " was left open");
  return dialog.Result();
}

std::optional<std::string> ScriptedHost::FileOpenDialog(std::string_view title, std::string_view,
                                                        std::string_view) {
  return Next(Step::FileOpen, title).result;
}

std::optional<std::string> ScriptedHost::InputDialog(std::string_view caption, std::string_view,
                                                     std::string_view) {
  return Next(Step::Input, caption).result;
}

bool ScriptedHost::StartProgram(const ui::ProgramLaunch& launch) {
  programs.push_back(launch);
  return onStartProgram ? onStartProgram(launch) : true;
}

bool ScriptedHost::PlayWave(std::string_view path) {
  auto slash = path.rfind('/');
  sounds.emplace_back(slash == std::string_view::npos ? path : path.substr(slash + 1));
  return true;
}

bool ScriptedHost::SpoolFile(std::string_view path) {
  spooled.emplace_back(path);
  return true;
}

void ScriptedHost::ShowHelp(std::string_view, const std::vector<std::string>& lines) {
  helpShown.push_back(lines);
}

ScriptedHost::DialogAction PressButton(int id) {
  return [id](ui::Dialog& d) { d.Command(id); };
}
ScriptedHost::DialogAction PressOk() {
  return PressButton(ui::kDialogOk);
}
ScriptedHost::DialogAction PressCancel() {
  return PressButton(ui::kDialogCancel);
}

}  // namespace wm::headless
