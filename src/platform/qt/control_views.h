#pragma once
// Qt widgets kept in step with the core's control models. The models hold the state; these
// show it, and replay what the user does into the model so the core's handlers run.

#include <QAbstractListModel>
#include <QComboBox>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>

#include "platform/qt/core_guard.h"
#include "platform/ui/controls.h"

class QAbstractItemView;
class QPlainTextEdit;
class QWidget;

namespace wm::qt {

// Geometry (pixels), visibility and enabled state of a widget from its model. A height above
// maxHeight is cut: a combo box's model height includes its dropped-down list.
void ApplyState(QWidget& widget, const ui::Control& control, int maxHeight = 0);

// Any control whose widget is simply refreshed from the model on every notice.
class Binding : public ui::ControlView {
 public:
  Binding(ui::Control& control, std::function<void()> refresh);
  ~Binding() override;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  void Reset(ui::Control&) override { refresh_(); }
  void Inserted(ui::Control&, int, int) override { refresh_(); }
  void Removed(ui::Control&, int, int) override { refresh_(); }
  void SelectionChanged(ui::Control&) override { refresh_(); }
  void StateChanged(ui::Control&) override { refresh_(); }

 private:
  ui::Control& control_;
  std::function<void()> refresh_;
};

// The entries of a list or combo box as an item model. Rows are read from the ListControl
// when shown, so a summary list of 100,000 lines is never copied.
class ListModel : public QAbstractListModel, public ui::ControlView {
  Q_OBJECT

 public:
  explicit ListModel(ui::ListControl& list, QObject* parent = nullptr);
  ~ListModel() override;

  ui::ListControl& List() { return list_; }
  // True while rows are being inserted, removed or reset: what a view reports then is Qt
  // moving its own selection, not the user choosing.
  bool Changing() const { return changing_; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Told after the rows or the model's selection changed, and after its geometry or state.
  std::function<void()> onSelection, onState;

  void Reset(ui::Control&) override;
  void Inserted(ui::Control&, int index, int count) override;
  void Removed(ui::Control&, int index, int count) override;
  void SelectionChanged(ui::Control&) override;
  void StateChanged(ui::Control&) override;
  void EntriesChanged(ui::Control&, int index, int count) override;

 private:
  ui::ListControl& list_;
  bool changing_ = false;
};

// A combo box whose drop-down list is as wide as its longest entry (within the screen), so
// entries that differ only at their end can be told apart; what still does not fit is cut
// on the right.
class ListComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
  // The field keeps the end of its text whole from this offset (the entry's bytes) and cuts
  // the rest with "...", when the whole text does not fit: "DOVE-Net Gen... - 400".
  std::function<std::size_t(std::string_view entry)> keptEnd;
  // The text the field shows in this width.
  QString FieldText(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A combo box on a ListControl: the model's selection is its current entry; a choice by
// the user selects in the model and then calls chosen (through guard).
ListModel* BindCombo(QComboBox& combo, ui::ListControl& list, CoreGuard& guard,
                     std::function<void()> chosen);
// A list box on a ListControl, the same way; doubleClicked comes after a double click.
ListModel* BindListView(QAbstractItemView& view, ui::ListControl& list, CoreGuard& guard,
                        std::function<void()> selected, std::function<void()> doubleClicked);

// The multi-line edit box mirrored with an EditControl. Every change the user makes is
// replayed into the model as a replacement of the changed range (so its change notice and
// word wrap run); every change the model makes is shown. Offsets differ only by line
// breaks: CR LF in the model is one line break in the widget.
class EditMirror : public QObject, public ui::ControlView {
  Q_OBJECT

 public:
  // The user's changes reach the model (and its change notice) through guard.
  EditMirror(ui::EditControl& model, QPlainTextEdit& widget, CoreGuard& guard);
  ~EditMirror() override;

  void Reset(ui::Control&) override;
  void Inserted(ui::Control&, int, int) override {}
  void Removed(ui::Control&, int, int) override {}
  void SelectionChanged(ui::Control&) override;
  void StateChanged(ui::Control&) override;

 private:
  void ContentsChanged(int position, int removed, int added);
  void CursorMoved();
  void ShowModel();
  void ShowSelection();
  int ToModel(int position) const;  // a widget position as a model offset
  int ToWidget(int offset) const;   // a model offset as a widget position
  // A widget position as a model offset while the widget still waits to show the model's text.
  int ToModelWhilePending(int position) const;

  ui::EditControl& model_;
  QPointer<QPlainTextEdit> widget_;
  CoreGuard& guard_;
  std::string shown_;                                         // the widget's text as model bytes
  ui::TextEncoding shownEncoding_ = ui::TextEncoding::Cp437;  // how shown_ is shown
  bool showing_ = false;        // the widget is being set from the model
  bool replaying_ = false;      // a user change is being replayed into the model
  bool resyncPending_ = false;  // the model's text differs from the widget's until shown
};

}  // namespace wm::qt
