/*
 * Builds a control model for each usable entry of a dialog template and gives typed access to them
 * by id. The constructor and AddList both create controls through Make, and the typed getters go
 * through Find and a checked cast. The platform's button presses arrive in Command, which leads to
 * End through Ok or Cancel.
 */
#include "platform/ui/dialog.h"

#include <stdexcept>

namespace wm::ui {

// Only a reference to the template is kept, so it must outlive the dialog.
Dialog::Dialog(const DialogTemplate& resource) : resource_(resource) {
  for (const auto& t : resource_.controls) Make(t);
}

void Dialog::Make(const ControlTemplate& t) {
  // Controls with a negative id get no model, and of several with the same id the first wins.
  if (t.id < 0 || controls_.contains(t.id)) return;
  std::unique_ptr<Control> c;
  switch (t.kind) {
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
      c = std::make_unique<ListControl>(t.id, (t.style & style::kSorted) != 0);
      break;
    case ControlKind::EditField:
      if (t.style & style::kMultiLine) {
        c = std::make_unique<EditControl>(t.id);
      } else {
        auto text = std::make_unique<TextControl>(t.id);
        text->SetText(t.text);
        c = std::move(text);
      }
      break;
    case ControlKind::PushButton:
    case ControlKind::DefaultButton:
    case ControlKind::BitmapButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      auto b = std::make_unique<ButtonControl>(t.id);
      b->SetText(t.text);
      c = std::move(b);
      break;
    }
    default: {
      auto text = std::make_unique<TextControl>(t.id);
      text->SetText(t.text);
      c = std::move(text);
      break;
    }
  }
  int scale = (t.style & style::kPixels) ? 1 : kPixelsPerDialogUnit;
  // No view is attached yet, so these setters notify nobody.
  c->Move({t.rect.x * scale, t.rect.y * scale, t.rect.w * scale, t.rect.h * scale});
  c->Show((t.style & style::kHidden) == 0);
  c->Enable((t.style & style::kDisabled) == 0);
  controls_[t.id] = std::move(c);
}

void Dialog::Command(int id) {
  // Calls the virtual Ok and Cancel, so a subclass that overrides them can check its fields before
  // ending.
  if (id == kDialogOk) Ok();
  if (id == kDialogCancel) Cancel();
}

void Dialog::End(int result) {
  // Only records the outcome; the caller's code runs on, and a later End replaces the result.
  ended_ = true;
  result_ = result;
}

void Dialog::UpdateNow() const {
  if (onUpdateNow) onUpdateNow();
}

Control* Dialog::Find(int id) {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.get();
}

template <typename T>
static T& As(Control* c, int id) {
  // The cast of a null pointer is null, so a missing id and a control of another kind both throw.
  auto* t = dynamic_cast<T*>(c);
  if (!t) throw std::logic_error("dialog has no control " + std::to_string(id) + " of that kind");
  return *t;
}

ButtonControl& Dialog::Button(int id) {
  return As<ButtonControl>(Find(id), id);
}
TextControl& Dialog::Text(int id) {
  return As<TextControl>(Find(id), id);
}
ListControl& Dialog::List(int id) {
  return As<ListControl>(Find(id), id);
}
EditControl& Dialog::Edit(int id) {
  return As<EditControl>(Find(id), id);
}

ListControl& Dialog::AddList(const ControlTemplate& t) {
  extra_.push_back(t);
  Make(t);
  return List(t.id);
}

}  // namespace wm::ui
