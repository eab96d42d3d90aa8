#pragma once
// A modal dialog: its template, a control model for every control, and the handlers the
// platform calls. Subclasses are the program's dialogs, one per dialog resource.

#include <map>
#include <memory>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

namespace wm::ui {

class Host;

enum DialogResult { kDialogOk = 1, kDialogCancel = 2 };

class Dialog {
 public:
  explicit Dialog(const DialogTemplate& resource);
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const DialogTemplate& Resource() const { return resource_; }
  const std::string& Name() const { return resource_.name; }

  // Handlers, called by the platform (or the scripted host).
  virtual void SetUp() {}
  // After SetUp, once the dialog shows on screen; long work that reports progress runs here.
  virtual void Shown() {}
  // A button was pressed. The default ends the dialog with OK for 1 and Cancel for 2.
  virtual void Command(int id);
  // A list box's selection changed (by the user).
  virtual void ListSelected(int /*id*/) {}
  virtual void ListDoubleClicked(int /*id*/) {}
  virtual void Paint(Canvas& /*canvas*/) {}
  // A mouse button pressed in the dialog's client area, outside its controls (frames and
  // lines let clicks through), at pixels relative to that area.
  virtual void MouseDown(bool /*rightButton*/, int /*x*/, int /*y*/) {}
  virtual void Ok() { End(kDialogOk); }
  virtual void Cancel() { End(kDialogCancel); }

  void End(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // Asks the platform to repaint the dialog now (progress drawn during long work).
  void UpdateNow() const;
  // Set by the platform while the dialog is on screen.
  std::function<void()> onUpdateNow;

  Control* Find(int id);
  ButtonControl& Button(int id);
  TextControl& Text(int id);
  ListControl& List(int id);
  EditControl& Edit(int id);
  // Adds a control the dialog makes itself, outside its template (for example a list box
  // at a fixed pixel position).
  ListControl& AddList(const ControlTemplate& t);
  const std::vector<ControlTemplate>& ExtraControls() const { return extra_; }

 private:
  void Make(const ControlTemplate& t);

  const DialogTemplate& resource_;
  std::map<int, std::unique_ptr<Control>> controls_;
  std::vector<ControlTemplate> extra_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace wm::ui
