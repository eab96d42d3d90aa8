#include "platform/qt/dialog_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "platform/qt/button_pictures.h"
#include "platform/qt/control_views.h"
#include "platform/qt/cp437.h"
#include "platform/qt/qt_canvas.h"

namespace wm::qt {

namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// A static text shows "&&" as "&" and hides a single "&", as the window system does.
QString LabelText(std::string_view bytes) {
  QString text = FromCp437(bytes), out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// What the dialog draws itself (a progress bar, the colour grid) lies over its frames, as
// it was drawn into the frame's own area: a transparent layer above the controls, which
// lets every click through.
class PaintLayer : public QWidget {
 public:
  PaintLayer(ui::Dialog& dialog, CoreGuard& guard, QWidget* parent)
      : QWidget(parent), dialog_(dialog), guard_(guard) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter);
    guard_.Run([&] { dialog_.Paint(canvas); });
  }

 private:
  ui::Dialog& dialog_;
  CoreGuard& guard_;
};

class DialogWindow : public QDialog {
 public:
  DialogWindow(ui::Dialog& dialog, CoreGuard& guard, QWidget* parent)
      : QDialog(parent), dialog_(dialog), guard_(guard) {}

  CoreGuard& Guard() { return guard_; }

  // Called once the controls are built, so the layer lies above them.
  void AddPaintLayer() {
    layer_ = new PaintLayer(dialog_, guard_, this);
    layer_->setGeometry(rect());
    layer_->raise();
  }

  // Runs a handler the program calls for (set-up, shown); when it has ended the dialog, the
  // dialog's loop stops.
  void Act(const std::function<void()>& handler) {
    handler();
    StopIfEnded();
  }
  // Runs a handler for what the user did, through the guard.
  void Handle(const std::function<void()>& handler) {
    guard_.Run(handler);
    StopIfEnded();
  }
  void Run() {
    if (!dialog_.Ended() && !guard_.Failed()) loop_.exec();
  }
  // The window's close box and Escape are the Cancel button.
  void reject() override {
    Handle([this] { dialog_.Command(ui::kDialogCancel); });
  }
  void done(int) override {}  // the dialog object decides when it ends

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (layer_) layer_->setGeometry(rect());
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    reject();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    QPoint at = event->position().toPoint();
    bool right = event->button() == Qt::RightButton;
    Handle([&] { dialog_.MouseDown(right, at.x(), at.y()); });
  }

 private:
  void StopIfEnded() {
    if (!dialog_.Ended()) return;
    hide();
    loop_.quit();
  }

  ui::Dialog& dialog_;
  CoreGuard& guard_;
  QEventLoop loop_;
  PaintLayer* layer_ = nullptr;
};

// Progress shown while a dialog's work runs (a load's bar and message counter). The work
// reports far more often than anyone can see, the counter at every tenth message, and a
// repaint costs as much as loading a few dozen messages. So the window is repainted, and
// the events let run, at most every 30 ms; a change in between is only marked, and is
// painted at the next repaint or, after the last one, as soon as the dialog's loop runs.
class ProgressPainter {
 public:
  explicit ProgressPainter(QWidget& window) : window_(window) {}

  void UpdateNow() {
    if (painted_.isValid() && painted_.elapsed() < kIntervalMs) {
      window_.update();
      return;
    }
    painted_.start();
    window_.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  static constexpr qint64 kIntervalMs = 30;
  QWidget& window_;
  QElapsedTimer painted_;
};

class Builder {
 public:
  Builder(ui::Dialog& dialog, DialogWindow& window) : dialog_(dialog), window_(window) {}

  // The views of the controls that have a model; they go before the dialog object.
  std::vector<std::unique_ptr<Binding>> bindings;

  void Build() {
    const auto& controls = dialog_.Resource().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) Make(controls[i], RadioGroup(controls, i));
    for (const ControlTemplate& t : dialog_.ExtraControls()) Make(t, {});
  }

 private:
  // Radio buttons next to one another in the template form one group.
  static std::vector<int> RadioGroup(const std::vector<ControlTemplate>& controls, std::size_t i) {
    std::vector<int> group;
    if (controls[i].kind != ControlKind::RadioButton) return group;
    std::size_t first = i, last = i;
    while (first > 0 && controls[first - 1].kind == ControlKind::RadioButton) --first;
    while (last + 1 < controls.size() && controls[last + 1].kind == ControlKind::RadioButton)
      ++last;
    for (std::size_t k = first; k <= last; ++k)
      if (k != i) group.push_back(controls[k].id);
    return group;
  }

  static int Scale(const ControlTemplate& t) {
    return (t.style & ui::style::kPixels) ? 1 : ui::kPixelsPerDialogUnit;
  }

  // A control without a model (id -1) shows its template as it stands.
  static void Place(QWidget& w, const ControlTemplate& t) {
    int s = Scale(t);
    w.setGeometry(t.rect.x * s, t.rect.y * s, t.rect.w * s, t.rect.h * s);
    w.setVisible((t.style & ui::style::kHidden) == 0);
    w.setEnabled((t.style & ui::style::kDisabled) == 0);
  }

  // The model of a control when it has one that no other widget shows yet.
  template <typename Model>
  Model* ModelOf(const ControlTemplate& t) {
    auto* model = dynamic_cast<Model*>(dialog_.Find(t.id));
    return model && !model->View() ? model : nullptr;
  }

  template <typename Model>
  void Bind(QWidget& w, const ControlTemplate& t, std::function<void(Model&)> refresh) {
    auto* model = ModelOf<Model>(t);
    if (!model) {
      Place(w, t);
      return;
    }
    bindings.push_back(std::make_unique<Binding>(*model, [&w, model, refresh] {
      ApplyState(w, *model);
      if (refresh) refresh(*model);
    }));
  }

  void Make(const ControlTemplate& t, const std::vector<int>& radioGroup) {
    int id = t.id;
    switch (t.kind) {
      case ControlKind::PushButton:
      case ControlKind::DefaultButton:
      case ControlKind::BitmapButton: {
        // A bitmap button without a picture of its own shows its text.
        bool picture = t.kind == ControlKind::BitmapButton && HasButtonPicture(id);
        QPushButton* b = picture ? new PictureButton(id, &window_) : new QPushButton(&window_);
        b->setAutoDefault(false);
        b->setDefault(t.kind == ControlKind::DefaultButton);
        if (!picture) b->setText(FromCp437(t.text));
        Bind<ui::ButtonControl>(*b, t, [b, picture](ui::ButtonControl& m) {
          if (!picture) b->setText(FromCp437(m.Text()));
        });
        QObject::connect(b, &QPushButton::clicked, &window_,
                         [this, id] { window_.Handle([this, id] { dialog_.Command(id); }); });
        break;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: {
        QAbstractButton* b = t.kind == ControlKind::CheckBox
                                 ? static_cast<QAbstractButton*>(new QCheckBox(&window_))
                                 : new QRadioButton(&window_);
        b->setAutoExclusive(false);  // the models keep a group's single choice
        b->setText(FromCp437(t.text));
        Bind<ui::ButtonControl>(*b, t, [b](ui::ButtonControl& m) {
          b->setText(FromCp437(m.Text()));
          b->setChecked(m.Checked());
        });
        bool radio = t.kind == ControlKind::RadioButton;
        QObject::connect(
            b, &QAbstractButton::clicked, &window_, [this, id, radio, radioGroup](bool checked) {
              window_.Handle([&] {
                if (auto* m = dynamic_cast<ui::ButtonControl*>(dialog_.Find(id))) {
                  m->SetChecked(radio || checked);
                  if (radio)
                    for (int other : radioGroup)
                      if (auto* o = dynamic_cast<ui::ButtonControl*>(dialog_.Find(other)))
                        o->SetChecked(false);
                }
                dialog_.Command(id);
              });
            });
        break;
      }
      case ControlKind::GroupFrame: {
        auto* g = new QGroupBox(FromCp437(t.text), &window_);
        Bind<ui::TextControl>(*g, t, [g](ui::TextControl& m) { g->setTitle(FromCp437(m.Text())); });
        g->lower();  // a frame lies under the controls it holds
        // A shaded frame is decoration: a click on it is the dialog's (the colour grid).
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
      }
      case ControlKind::Divider: {
        auto* f = new QFrame(&window_);
        f->setFrameShape(t.rect.h > t.rect.w ? QFrame::VLine : QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        Bind<ui::TextControl>(*f, t, {});
        break;
      }
      case ControlKind::StaticText: {
        auto* l = new QLabel(LabelText(t.text), &window_);
        l->setTextFormat(Qt::PlainText);
        Qt::Alignment across = (t.style & ui::style::kRightAligned) ? Qt::AlignRight
                               : (t.style & ui::style::kCentred)    ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        l->setAlignment(across | Qt::AlignVCenter);
        Bind<ui::TextControl>(*l, t, [l](ui::TextControl& m) { l->setText(LabelText(m.Text())); });
        break;
      }
      case ControlKind::Picture: {
        auto* l = new QLabel(&window_);
        int side = std::min(t.rect.w, t.rect.h) * Scale(t);
        l->setPixmap(ProgramPicture(side));
        l->setAlignment(Qt::AlignCenter);
        Bind<ui::TextControl>(*l, t, {});
        break;
      }
      case ControlKind::EditField:
        if (auto* m = ModelOf<ui::EditControl>(t)) {
          auto* e = new QPlainTextEdit(&window_);
          e->setLineWrapMode(QPlainTextEdit::NoWrap);
          new EditMirror(*m, *e, window_.Guard());
        } else {
          auto* e = new QLineEdit(FromCp437(t.text), &window_);
          Bind<ui::TextControl>(*e, t, [e](ui::TextControl& model) {
            if (model.Limit() > 0) e->setMaxLength(static_cast<int>(model.Limit()));
            QString text = FromCp437(model.Text());
            if (e->text() != text) e->setText(text);
          });
          QObject::connect(e, &QLineEdit::textEdited, &window_, [this, id](const QString& text) {
            window_.Handle([&] {
              if (auto* field = dynamic_cast<ui::TextControl*>(dialog_.Find(id)))
                field->SetText(ToCp437(text));
            });
          });
        }
        break;
      case ControlKind::ListBox:
        if (auto* m = ModelOf<ui::ListControl>(t)) {
          auto* v = new QListView(&window_);
          BindListView(
              *v, *m, window_.Guard(),
              [this, id] { window_.Handle([&] { dialog_.ListSelected(id); }); },
              [this, id] { window_.Handle([&] { dialog_.ListDoubleClicked(id); }); });
        }
        break;
      case ControlKind::ComboBox:
        if (auto* m = ModelOf<ui::ListControl>(t)) {
          auto* c = new ListComboBox(&window_);
          c->setEditable((t.style & ui::style::kEditable) != 0);
          BindCombo(*c, *m, window_.Guard(),
                    [this, id] { window_.Handle([&] { dialog_.ListSelected(id); }); });
        }
        break;
    }
  }

  ui::Dialog& dialog_;
  DialogWindow& window_;
};

}  // namespace

int RunDialogWindow(ui::Dialog& dialog, QWidget* parent, CoreGuard& guard,
                    const DialogHook& onShown) {
  DialogWindow window(dialog, guard, parent);
  const ui::DialogTemplate& t = dialog.Resource();
  window.setWindowTitle(FromCp437(t.caption));
  window.setFixedSize(t.rect.w * ui::kPixelsPerDialogUnit, t.rect.h * ui::kPixelsPerDialogUnit);
  window.setWindowModality(Qt::ApplicationModal);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  window.setFont(font);
  Builder builder(dialog, window);
  builder.Build();
  window.AddPaintLayer();

  ProgressPainter progress(window);
  dialog.onUpdateNow = [&progress] { progress.UpdateNow(); };
  // The dialog object outlives its window; a handler that throws leaves it no link back.
  struct Unlink {
    ui::Dialog& dialog;
    ~Unlink() { dialog.onUpdateNow = nullptr; }
  } unlink{dialog};
  window.Act([&] { dialog.SetUp(); });
  if (!dialog.Ended()) {
    if (parent) {
      QPoint centre = parent->window()->geometry().center();
      window.move(centre - QPoint(window.width() / 2, window.height() / 2));
    }
    window.show();
    window.Act([&] { dialog.Shown(); });
    if (onShown && !dialog.Ended()) window.Act([&] { onShown(dialog, window); });
    window.Run();
  }
  builder.bindings.clear();
  return dialog.Ended() ? dialog.Result() : ui::kDialogCancel;
}

}  // namespace wm::qt
