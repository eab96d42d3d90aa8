#include "platform/qt/control_views.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/qt/cp437.h"

namespace wm::qt {

namespace {

constexpr int kComboFieldHeight = 24;  // the rest of a combo box's height is its list

// Drop-down lists open below the field, as list boxes. A popup-style list (the default of
// some styles) measures the text of every entry each time it opens: a second for a
// packet of 100,000 summary lines.
class DropDownBelowStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* ComboStyle() {
  static QPointer<QStyle> style;
  if (!style) style = new DropDownBelowStyle;
  return style;
}

}  // namespace

void ApplyState(QWidget& widget, const ui::Control& control, int maxHeight) {
  const ui::Rect& r = control.Geometry();
  int h = maxHeight > 0 ? std::min(r.h, maxHeight) : r.h;
  widget.setGeometry(r.x, r.y, std::max(0, r.w), std::max(0, h));
  widget.setEnabled(control.Enabled());
  widget.setVisible(control.Visible());
}

// ---- Binding ----

Binding::Binding(ui::Control& control, std::function<void()> refresh)
    : control_(control), refresh_(std::move(refresh)) {
  control_.SetView(this);
  refresh_();
}

Binding::~Binding() {
  if (control_.View() == this) control_.SetView(nullptr);
}

// ---- ListModel ----

ListModel::ListModel(ui::ListControl& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
  list_.SetView(this);
}

ListModel::~ListModel() {
  if (list_.View() == this) list_.SetView(nullptr);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.Count();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // The core tells of a removal after the fact, so a view may still ask for a row now gone.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.Count()) return {};
  const int row = index.row();
  std::string_view text = list_.Text(row);
  QString shown = list_.utf8Entry && list_.utf8Entry(row) ? FromUtf8Text(text) : FromCp437(text);
  if (list_.entryPrefix) shown.prepend(FromCp437(list_.entryPrefix(row)));
  if (list_.entrySuffix) shown.append(FromCp437(list_.entrySuffix(row)));
  return shown;
}

// The list's own selection has already moved with its rows; once Qt has moved the view's,
// the view is set from the list again.
void ListModel::Reset(ui::Control&) {
  changing_ = true;
  beginResetModel();
  endResetModel();
  changing_ = false;
  if (onSelection) onSelection();
}

void ListModel::Inserted(ui::Control&, int index, int count) {
  changing_ = true;
  beginInsertRows(QModelIndex(), index, index + count - 1);
  endInsertRows();
  changing_ = false;
  if (onSelection) onSelection();
}

void ListModel::Removed(ui::Control&, int index, int count) {
  changing_ = true;
  beginRemoveRows(QModelIndex(), index, index + count - 1);
  endRemoveRows();
  changing_ = false;
  if (onSelection) onSelection();
}

void ListModel::SelectionChanged(ui::Control&) {
  if (onSelection) onSelection();
}

void ListModel::StateChanged(ui::Control&) {
  if (onState) onState();
}

void ListModel::EntriesChanged(ui::Control&, int index, int count) {
  emit dataChanged(this->index(index), this->index(index + count - 1), {Qt::DisplayRole});
}

void ListComboBox::showPopup() {
  // The longest entry in bytes stands for the widest: one measure, not one per entry.
  QString longest;
  if (auto* list = qobject_cast<ListModel*>(model())) {
    std::string_view widest;
    for (int i = 0; i < list->List().Count(); ++i)
      if (list->List().Text(i).size() > widest.size()) widest = list->List().Text(i);
    longest = FromCp437(widest);
  }
  int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int wanted = view()->fontMetrics().horizontalAdvance(longest) + scrollBar + 16;
  int screen = this->screen() ? this->screen()->availableGeometry().width() : wanted;
  view()->setTextElideMode(Qt::ElideRight);
  view()->setMinimumWidth(std::min(std::max(wanted, width()), screen));
  QComboBox::showPopup();
}

QString ListComboBox::FieldText(int width) const {
  QString text = currentText();
  const QFontMetrics metrics = fontMetrics();
  if (!keptEnd || metrics.horizontalAdvance(text) <= width) return text;
  auto* list = qobject_cast<ListModel*>(model());
  if (!list || currentIndex() < 0 || currentIndex() >= list->List().Count()) return text;
  // Code page 437 has one character a byte: the offset in bytes is the offset in the text.
  const auto at = static_cast<qsizetype>(keptEnd(list->List().Text(currentIndex())));
  QString end = text.mid(at);
  const int room = width - metrics.horizontalAdvance(end);
  if (room <= 0) return end;
  return metrics.elidedText(text.left(at), Qt::ElideRight, room) + end;
}

void ListComboBox::paintEvent(QPaintEvent* event) {
  if (!keptEnd) return QComboBox::paintEvent(event);
  // As QComboBox paints itself, with the field's text cut where it must be.
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  option.currentText = FieldText(field.width());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

ListModel* BindCombo(QComboBox& combo, ui::ListControl& list, CoreGuard& guard,
                     std::function<void()> chosen) {
  auto* model = new ListModel(list, &combo);
  // Sizing to the contents would measure every entry.
  combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo.setMinimumContentsLength(1);
  combo.setStyle(ComboStyle());
  if (auto* view = qobject_cast<QListView*>(combo.view())) view->setUniformItemSizes(true);
  combo.setModel(model);
  model->onSelection = [&combo, &list] {
    if (combo.currentIndex() != list.Selection()) combo.setCurrentIndex(list.Selection());
    // A field the user types in shows the model's text, whatever entry is current.
    if (combo.isEditable() && combo.currentText() != FromCp437(list.EditText()))
      combo.setEditText(FromCp437(list.EditText()));
  };
  // Typed text is the field's, never a new entry of the list.
  combo.setInsertPolicy(QComboBox::NoInsert);
  model->onState = [&combo, &list] {
    ApplyState(combo, list, kComboFieldHeight);
    if (combo.isEditable() && combo.currentText() != FromCp437(list.EditText()))
      combo.setEditText(FromCp437(list.EditText()));
    int listHeight = list.Geometry().h - kComboFieldHeight;
    combo.setMaxVisibleItems(std::clamp(listHeight / (combo.fontMetrics().height() + 2), 1, 50));
  };
  // activated comes only from the user, never from setCurrentIndex.
  // What the user types in an editable field is the model's field text.
  if (combo.isEditable()) {
    QObject::connect(combo.lineEdit(), &QLineEdit::textEdited, model,
                     [&list, &guard](const QString& text) {
                       guard.Run([&] { list.SetEditText(ToCp437(text)); });
                     });
  }
  QObject::connect(&combo, &QComboBox::activated, model,
                   [&combo, &list, &guard, chosen](int index) {
                     guard.Run([&] {
                       if (combo.isEditable()) list.SetEditText(ToCp437(combo.itemText(index)));
                       list.Select(index);
                       if (chosen) chosen();
                     });
                   });
  model->onState();
  model->onSelection();
  return model;
}

ListModel* BindListView(QAbstractItemView& view, ui::ListControl& list, CoreGuard& guard,
                        std::function<void()> selected, std::function<void()> doubleClicked) {
  auto* model = new ListModel(list, &view);
  if (auto* listView = qobject_cast<QListView*>(&view)) listView->setUniformItemSizes(true);
  view.setModel(model);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  auto showing = std::make_shared<bool>(false);
  model->onSelection = [&view, &list, model, showing] {
    *showing = true;
    int row = list.Selection();
    if (row < 0) {
      view.selectionModel()->clear();
    } else {
      view.setCurrentIndex(model->index(row));
      view.scrollTo(model->index(row));
    }
    *showing = false;
  };
  model->onState = [&view, &list] { ApplyState(view, list); };
  // Qt reports a selection change while it moves rows (Qt 6.4 even as a row is inserted
  // above the selection, with the old row still selected); only the user's own choice may
  // reach the list.
  QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, model,
                   [&view, &list, &guard, model, showing, selected] {
                     if (*showing || model->Changing()) return;
                     QModelIndexList rows = view.selectionModel()->selectedRows();
                     if (rows.isEmpty()) {
                       // A list box keeps its entry: a Ctrl+click does not clear it.
                       if (list.Selection() >= 0) model->onSelection();
                       return;
                     }
                     if (rows.front().row() == list.Selection()) return;
                     guard.Run([&] {
                       list.Select(rows.front().row());
                       if (selected) selected();
                     });
                   });
  QObject::connect(&view, &QAbstractItemView::doubleClicked, model,
                   [&list, &guard, doubleClicked](const QModelIndex& index) {
                     guard.Run([&] {
                       list.Select(index.row());
                       if (doubleClicked) doubleClicked();
                     });
                   });
  model->onState();
  model->onSelection();
  return model;
}

// ---- EditMirror ----

EditMirror::EditMirror(ui::EditControl& model, QPlainTextEdit& widget, CoreGuard& guard)
    : QObject(&widget), model_(model), widget_(&widget), guard_(guard) {
  model_.SetView(this);
  connect(widget.document(), &QTextDocument::contentsChange, this, &EditMirror::ContentsChanged);
  connect(&widget, &QPlainTextEdit::cursorPositionChanged, this, &EditMirror::CursorMoved);
  connect(&widget, &QPlainTextEdit::selectionChanged, this, &EditMirror::CursorMoved);
  ShowModel();
  EditMirror::StateChanged(model_);
}

EditMirror::~EditMirror() {
  if (model_.View() == this) model_.SetView(nullptr);
}

void EditMirror::Reset(ui::Control&) {
  // A change made while a user change is replayed (word wrap) is caught after the replay.
  if (replaying_ || showing_) return;
  ShowModel();
}

void EditMirror::SelectionChanged(ui::Control&) {
  if (replaying_ || showing_ || resyncPending_) return;
  ShowSelection();
}

void EditMirror::StateChanged(ui::Control&) {
  if (!widget_) return;
  ApplyState(*widget_, model_);
  // A line wider than the box wraps at its width, or scrolls sideways under a scroll bar.
  const auto wrap = model_.LinesWrapped() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
  if (widget_->lineWrapMode() != wrap) widget_->setLineWrapMode(wrap);
}

int EditMirror::ToModel(int position) const {
  if (shownEncoding_ == ui::TextEncoding::Utf8) {
    // A character of UTF-8 is one to four bytes: counted off the bytes the widget shows.
    std::size_t at = 0;
    for (int units = 0; at < shown_.size() && units < position;) {
      Utf8Step step = NextUtf8Step(shown_, at);
      units += step.units;
      at += static_cast<std::size_t>(step.bytes);
    }
    return static_cast<int>(at);
  }
  return position + widget_->document()->findBlock(position).blockNumber();
}

int EditMirror::ToWidget(int offset) const {
  int position = 0;
  if (shownEncoding_ == ui::TextEncoding::Utf8) {
    // Counted from the start of the offset's line, which is a block of the widget (the
    // widget shows the model's text here); an offset within a character stands at its start.
    const int line = model_.LineFromOffset(offset);
    std::size_t at = 0;
    const QTextBlock block = widget_->document()->findBlockByNumber(line);
    if (block.isValid() && model_.LineIndex(line) >= 0) {
      position = block.position();
      at = static_cast<std::size_t>(model_.LineIndex(line));
    }
    while (at < shown_.size()) {
      Utf8Step step = NextUtf8Step(shown_, at);
      if (at + static_cast<std::size_t>(step.bytes) > static_cast<std::size_t>(offset)) break;
      at += static_cast<std::size_t>(step.bytes);
      position += step.units;
    }
  } else {
    position = offset - model_.LineFromOffset(offset);
  }
  return std::clamp(position, 0, widget_->document()->characterCount() - 1);
}

void EditMirror::ShowSelection() {
  if (!widget_) return;
  bool was = showing_;
  showing_ = true;
  QTextCursor cursor(widget_->document());
  cursor.setPosition(ToWidget(model_.SelectionStart()));
  cursor.setPosition(ToWidget(model_.SelectionEnd()), QTextCursor::KeepAnchor);
  widget_->setTextCursor(cursor);
  showing_ = was;
}

namespace {

// Where two texts differ: they share [0, prefix) and their last `suffix` bytes. Neither end
// splits a CR LF of either text, as the widget shows a CR LF as one line break.
struct Difference {
  std::size_t prefix = 0, suffix = 0;
};

Difference Differ(std::string_view a, std::string_view b, bool utf8) {
  std::size_t n = std::min(a.size(), b.size());
  Difference d;
  while (d.prefix < n && a[d.prefix] == b[d.prefix]) ++d.prefix;
  while (d.suffix < n - d.prefix && a[a.size() - 1 - d.suffix] == b[b.size() - 1 - d.suffix])
    ++d.suffix;
  auto splits = [](std::string_view t, std::size_t at) {
    return at > 0 && at < t.size() && t[at - 1] == '\r' && t[at] == '\n';
  };
  if (splits(a, d.prefix) || splits(b, d.prefix)) --d.prefix;
  if (d.suffix > 0 && (splits(a, a.size() - d.suffix) || splits(b, b.size() - d.suffix)))
    --d.suffix;
  if (utf8) {
    // Nor does either end split a UTF-8 character: a character starts at no continuation byte.
    auto inside = [](std::string_view t, std::size_t at) {
      return at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80;
    };
    while (d.prefix > 0 && (inside(a, d.prefix) || inside(b, d.prefix))) --d.prefix;
    while (d.suffix > 0 && (inside(a, a.size() - d.suffix) || inside(b, b.size() - d.suffix)))
      --d.suffix;
  }
  return d;
}

// The widget position of a byte offset: a CR LF is one character there, and so is a UTF-8
// character of a text shown as UTF-8 (two for one outside the basic plane).
int WidgetPosition(std::string_view text, std::size_t offset, bool utf8) {
  if (utf8) {
    int position = 0;
    for (std::size_t at = 0; at < offset && at < text.size();) {
      Utf8Step step = NextUtf8Step(text, at);
      at += static_cast<std::size_t>(step.bytes);
      position += step.units;
    }
    return position;
  }
  int breaks = 0;
  for (std::size_t i = 0; i + 1 < offset; ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++breaks;
  return static_cast<int>(offset) - breaks;
}

}  // namespace

void EditMirror::ShowModel() {
  if (!widget_) return;
  showing_ = true;
  resyncPending_ = false;
  const std::string& text = model_.Text();
  const ui::TextEncoding encoding = model_.Encoding();
  const bool utf8 = encoding == ui::TextEncoding::Utf8;
  auto shown = [utf8](std::string_view bytes) {
    return utf8 ? FromUtf8EditText(bytes) : FromCp437(bytes);
  };
  if (encoding != shownEncoding_) {
    widget_->setPlainText(shown(text));
    shown_ = text;
    shownEncoding_ = encoding;
  } else if (text != shown_) {
    Difference d = Differ(shown_, text, utf8);
    // A word wrap changes a few bytes of a long text: only those are put in, so the widget
    // lays out one line again, not the whole text.
    if (shown_.empty() || d.prefix + d.suffix < std::min(shown_.size(), text.size()) / 2) {
      widget_->setPlainText(shown(text));
    } else {
      QTextCursor range(widget_->document());
      range.setPosition(WidgetPosition(shown_, d.prefix, utf8));
      range.setPosition(WidgetPosition(shown_, shown_.size() - d.suffix, utf8),
                        QTextCursor::KeepAnchor);
      range.insertText(
          shown(std::string_view(text).substr(d.prefix, text.size() - d.suffix - d.prefix)));
    }
    shown_ = text;
  }
  ShowSelection();
  showing_ = false;
}

void EditMirror::ContentsChanged(int position, int removed, int added) {
  if (showing_ || !widget_) return;
  QTextDocument* document = widget_->document();
  // What the range holds now; the document's own last paragraph mark is no text.
  int end = std::clamp(position + added, position, document->characterCount() - 1);
  QTextCursor range(document);
  range.setPosition(position);
  range.setPosition(end, QTextCursor::KeepAnchor);
  const bool utf8 = shownEncoding_ == ui::TextEncoding::Utf8;
  const QString seen = range.selectedText();
  // What is typed into a message shown as UTF-8 is kept as UTF-8, so it reads back as typed.
  std::string inserted = utf8 ? ToUtf8EditText(seen) : ToCp437(seen);
  // Before the change point nothing changed, so its line count converts the offset; the
  // removed characters are counted off the bytes the widget held, a CR LF as one.
  std::size_t from =
      std::min<std::size_t>(static_cast<std::size_t>(ToModel(position)), shown_.size());
  std::size_t to = from;
  for (int k = 0; k < removed && to < shown_.size();) {
    if (utf8) {
      Utf8Step step = NextUtf8Step(shown_, to);
      k += step.units;
      to += static_cast<std::size_t>(step.bytes);
    } else {
      ++k;
      to += (shown_[to] == '\r' && to + 1 < shown_.size() && shown_[to + 1] == '\n') ? 2 : 1;
    }
  }
  if (shown_.compare(from, to - from, inserted) == 0) return;  // a change of format only
  if (utf8) {
    // A broken byte shows as U+FFFD and would come back as its UTF-8: the same characters
    // shown are no change, so such bytes stay as the board sent them.
    QString was = FromUtf8EditText(std::string_view(shown_).substr(from, to - from));
    QString now = seen;
    now.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    if (was == now) return;
  }
  // The same change in the model's text.
  std::size_t modelFrom = from, modelTo = to;
  std::string modelText = inserted;
  if (resyncPending_) {
    // Typed before the widget shows the model's version (a quick typist across a wrap): the
    // widget's text is not the model's. A change before or after where they differ lands on
    // the same bytes of the model; one over that stretch replaces all of it by what the
    // widget now holds there, so no typed character is lost.
    const std::string& model = model_.Text();
    Difference d = Differ(shown_, model, utf8);
    std::size_t differsTo = shown_.size() - d.suffix;
    if (from >= differsTo) {
      modelFrom = from - shown_.size() + model.size();
      modelTo = to - shown_.size() + model.size();
    } else if (to > d.prefix) {
      std::size_t start = std::min(from, d.prefix), stop = std::max(to, differsTo);
      modelFrom = start;
      modelTo = stop - shown_.size() + model.size();
      modelText = shown_.substr(start, from - start) + inserted + shown_.substr(to, stop - to);
    }
  }
  shown_.replace(from, to - from, inserted);
  replaying_ = true;
  guard_.Run([&] {
    model_.SetSelection(static_cast<int>(modelFrom), static_cast<int>(modelTo));
    model_.ReplaceSelection(modelText, /*byUser=*/true);
  });
  replaying_ = false;
  if (model_.Text() != shown_ && !resyncPending_) {
    // The model cut the change or wrapped the line: show its text once this edit is done.
    resyncPending_ = true;
    QTimer::singleShot(0, this, [this] {
      if (resyncPending_) ShowModel();
    });
  }
}

int EditMirror::ToModelWhilePending(int position) const {
  auto offset = static_cast<std::size_t>(ToModel(position));
  const std::string& model = model_.Text();
  Difference d = Differ(shown_, model, shownEncoding_ == ui::TextEncoding::Utf8);
  if (offset >= shown_.size() - d.suffix)
    return static_cast<int>(offset - shown_.size() + model.size());
  if (offset <= d.prefix) return static_cast<int>(offset);
  return static_cast<int>(model.size() - d.suffix);  // within what differs: after it
}

void EditMirror::CursorMoved() {
  if (showing_ || replaying_ || !widget_) return;
  QTextCursor cursor = widget_->textCursor();
  // While the widget waits to show the model's version, a caret moved there is moved over the
  // model's text, so the next key typed lands where the user put it.
  auto map = [this](int position) {
    return resyncPending_ ? ToModelWhilePending(position) : ToModel(position);
  };
  replaying_ = true;
  guard_.Run([&] { model_.SetSelection(map(cursor.anchor()), map(cursor.position())); });
  replaying_ = false;
}

}  // namespace wm::qt
