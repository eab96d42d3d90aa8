// Navigation: the commands of the Messages menu, the Next and Last buttons and the view
// buttons.
#include "app/subsystems.h"
#include "viewer/navigation.h"

namespace wm {

namespace {

// The values fill ViewCounts by position, so their order here must stay that of its fields: all
// messages, personal, to ALL.
ViewCounts Counts(const LoadedDatabase& database) {
  return {database.messageCount, database.personalCount, database.toAllCount};
}

Place Here(const LoadedDatabase& database) {
  return {database.viewMode, database.currentNumber};
}

}  // namespace

// GoTo runs even for a step that shows nothing, so a step meant to stay put must carry the current
// place in `to`. The move comes before ShowCurrentMessage, which is given no place of its own.
void Display::Take(const NavigationStep& step) {
  if (!step.sound.empty()) PlayWave(step.sound);
  if (!step.message.empty()) host.MessageBox(step.message, kCaption, ui::Buttons::Ok);
  store.GoTo(step.to.view, step.to.number);
  if (step.show) store.ShowCurrentMessage();
}

// Place and counts are both read before Take runs, so the step is decided from the state as it was
// before the command.
void Display::PersonalView() {
  Take(ViewStep(ViewMode::Personal, Here(store.State()), Counts(store.State())));
}

void Display::ToAllView() {
  Take(ViewStep(ViewMode::ToAll, Here(store.State()), Counts(store.State())));
}

void Display::AllMessagesView() {
  Take(ViewStep(ViewMode::AllMessages, Here(store.State()), Counts(store.State())));
}

void Display::FirstMessage() {
  Take(FirstStep(Here(store.State()), Counts(store.State())));
}

void Display::LastMessage() {
  Take(LastStep(Here(store.State()), Counts(store.State())));
}

void Display::NextMessage() {
  Take(NextStep(Here(store.State()), Counts(store.State())));
}

void Display::PreviousMessage() {
  Take(PreviousStep(Here(store.State()), Counts(store.State())));
}

}  // namespace wm
