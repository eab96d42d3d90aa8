#include "platform/qt/main_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/qt/button_pictures.h"
#include "platform/qt/cp437.h"
#include "platform/qt/key_chords.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"
#include "resources/menu.h"

namespace wm::qt {

namespace {

constexpr int kFrameWidth = 8, kFrameHeight = 46;  // outer size minus client size

// The client area: the window class's green background, the core's painting, the mouse
// and size notices, and the scrolling of the colour view (wheel, keys and a scroll bar at
// the right edge of the message area, shown while the message is longer than the area).
class ClientArea : public QWidget {
 public:
  ClientArea(MainWindow& window, CoreGuard& guard, QWidget* parent)
      : QWidget(parent), window_(window), guard_(guard) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(window.Parts().display.State().colorScheme.ground));
    setPalette(palette);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    // The header panel's tooltip shows while another window has the focus too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
      if (!syncing_) guard_.Run([&] { window_.Parts().display.ScrollMessageArea(value); });
    });
  }

  QScrollBar* ScrollBar() const { return scrollBar_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    {
      QPainter painter(this);
      QtCanvas canvas(painter);
      guard_.Run([&] { window_.Paint(canvas); });
    }
    SyncScrollBar();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    QPoint at = event->position().toPoint();
    if (at.y() >= kMessageTop) setFocus(Qt::MouseFocusReason);
    bool right = event->button() == Qt::RightButton;
    guard_.Run([&] { window_.MouseDown(right, at.x(), at.y()); });
  }
  // The header panel's tooltip: every value whole, in the message's character set.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    std::string text;
    if (help->pos().y() < kPanelHeight)
      guard_.Run([&] { text = window_.Parts().display.HeaderPanelTooltip(); });
    if (text.empty()) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    QString shown =
        window_.Shared().currentMessage.longFields.utf8 ? FromUtf8Text(text) : FromCp437(text);
    QToolTip::showText(help->globalPos(), shown, this);
    return true;
  }
  void resizeEvent(QResizeEvent*) override {
    guard_.Run([&] { window_.Resized(width(), height(), window()->isMinimized()); });
  }
  void wheelEvent(QWheelEvent* event) override {
    if (!window_.Parts().display.State().colorTextView) return QWidget::wheelEvent(event);
    // Three lines a notch; the finer steps of a touchpad add up to notches.
    wheelRest_ += event->angleDelta().y();
    int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) ScrollTo(window_.Parts().display.MessageScrollRange().first - 3 * notches);
    event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!window_.Parts().display.State().colorTextView) return QWidget::keyPressEvent(event);
    Display::MessageScroll range = window_.Parts().display.MessageScrollRange();
    switch (event->key()) {
      case Qt::Key_PageDown:
      case Qt::Key_Space:  // at the message's end the shortcut goes on to the next one
        ScrollTo(range.first + range.page);
        break;
      case Qt::Key_PageUp:
        ScrollTo(range.first - range.page);
        break;
      case Qt::Key_Down:
        ScrollTo(range.first + 1);
        break;
      case Qt::Key_Up:
        ScrollTo(range.first - 1);
        break;
      case Qt::Key_Home:
        ScrollTo(0);
        break;
      case Qt::Key_End:
        ScrollTo(range.last);
        break;
      default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
  }

 private:
  static constexpr int kPanelHeight = 66;
  static constexpr int kMessageTop = 67, kButtonBarWidth = 64, kCombosHeight = 24;

  void ScrollTo(int first) {
    guard_.Run([&] { window_.Parts().display.ScrollMessageArea(first); });
    SyncScrollBar();
  }

  // The bar follows the core's scroll position, never the other way round.
  void SyncScrollBar() {
    Display::MessageScroll range = window_.Parts().display.MessageScrollRange();
    bool shown = window_.Parts().display.State().colorTextView && range.last > 0;
    syncing_ = true;
    if (shown) {
      int w = scrollBar_->sizeHint().width();
      QRect place(width() - kButtonBarWidth - w, kMessageTop, w,
                  std::max(0, height() - kCombosHeight - kMessageTop));
      if (scrollBar_->geometry() != place) scrollBar_->setGeometry(place);
      scrollBar_->setRange(0, range.last);
      scrollBar_->setPageStep(range.page);
      scrollBar_->setSingleStep(1);
      scrollBar_->setValue(range.first);
    }
    if (scrollBar_->isVisible() != shown) scrollBar_->setVisible(shown);
    syncing_ = false;
  }

  MainWindow& window_;
  CoreGuard& guard_;
  QScrollBar* scrollBar_ = nullptr;
  bool syncing_ = false;
  int wheelRest_ = 0;
};

void AddItems(QMenu& menu, const std::vector<ui::MenuItem>& items, MainWindow& window,
              CoreGuard& guard) {
  for (const ui::MenuItem& item : items) {
    if (item.separator) {
      menu.addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(FromCp437(item.text));
      AddItems(*sub, item.items, window, guard);
    } else {
      // The shortcut is shown after a tab; the main window's key filter runs it, so it
      // never fires while a dialog is open or the edit box needs the key.
      QString text = FromCp437(item.text);
      std::string_view shortcut = keys::ShortcutText(keys::MenuCommand(item.id));
      if (!shortcut.empty()) text += u'\t' + FromCp437(shortcut);
      QAction* action = menu.addAction(text);
      action->setData(item.id);
      action->setEnabled(!item.greyed);
      int id = item.id;
      if (item.checkable) {
        // The mark is the core's: set as the menu opens and after the command ran (Qt's own
        // toggle on a click is overruled by it).
        action->setCheckable(true);
        action->setChecked(window.Parts().display.MenuItemChecked(id));
        QObject::connect(&menu, &QMenu::aboutToShow, action, [&window, action, id] {
          action->setChecked(window.Parts().display.MenuItemChecked(id));
        });
      }
      QObject::connect(action, &QAction::triggered, &menu, [&window, &guard, action, id] {
        guard.Run([&] { window.Command(id); });
        if (action->isCheckable()) action->setChecked(window.Parts().display.MenuItemChecked(id));
      });
    }
  }
}

}  // namespace

MainView::MainView(MainWindow& window, QtHost& host) : window_(window), host_(host) {
  setWindowIcon(ProgramIcon());
  setWindowTitle(QStringLiteral("Wrenmail"));
  BuildMenus();

  client_ = new ClientArea(window_, host_.Guard(), this);
  setCentralWidget(client_);

  edit_ = new QPlainTextEdit(client_);
  QFont font = FixedFont();
  font.setPixelSize(13);
  edit_->setFont(font);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);  // until the edit model says otherwise
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QChar(u' ')));
  new EditMirror(window_.Shared().edit, *edit_, host_.Guard());

  for (const auto& [id, model] : window_.Buttons()) {
    auto* button = new PictureButton(id, client_);
    buttons_[id] = button;
    button->setToolTip(FromCp437(MainWindow::ButtonTooltip(id)));
    // A click leaves the keyboard where the user reads or writes, as a tool bar does.
    button->setFocusPolicy(Qt::TabFocus);
    int buttonId = id;
    connect(button, &QPushButton::clicked, this,
            [this, buttonId] { host_.Guard().Run([&] { window_.ButtonClicked(buttonId); }); });
    ui::ButtonControl& control = *model;
    bindings_.push_back(
        std::make_unique<Binding>(control, [button, &control] { ApplyState(*button, control); }));
  }

  QFont comboFont(QStringLiteral("DejaVu Sans"));
  comboFont.setPixelSize(12);
  for (ui::ListControl* list :
       {&window_.Shared().lists.databaseList, &window_.Shared().lists.dbConferenceList,
        &window_.Shared().lists.summaryList}) {
    auto* combo = new ListComboBox(client_);
    combos_[list->Id()] = combo;
    int id = list->Id();
    // The strip of combo boxes is 24 pixels high whatever the desktop's font: a font that
    // fits it, and the desktop's colours rather than the window's green ground.
    combo->setFont(comboFont);
    combo->setPalette(QApplication::palette(combo));
    // A conference is told by its number: the name is cut, never the number.
    if (id == ids::kDbConferenceList) combo->keptEnd = ConferenceNumberAt;
    BindCombo(*combo, *list, host_.Guard(), [this, id] { window_.ComboSelected(id); });
  }

  // Below this every button and the header panel would no longer show whole.
  const ui::Size least = MainWindow::MinimumClientSize();
  client_->setMinimumSize(least.w, least.h);

  const Settings& s = window_.Shared().settings;
  MoveOuter({s.windowX.get(), s.windowY.get(), s.windowWidth.get(), s.windowHeight.get()});
  client_->setFocus();
  qApp->installEventFilter(this);
  host_.SetMainView(this);
}

MainView::~MainView() {
  qApp->removeEventFilter(this);
  host_.SetMainView(nullptr);
}

// Every key pressed in this window passes here before the widget with the keyboard sees it;
// the core decides whether it is a shortcut. Only its first receiver asks (the widget with
// the keyboard, or the window itself): a key not taken goes on to the parents as Qt sends it.
bool MainView::eventFilter(QObject* watched, QEvent* event) {
  // The edit box hidden for the colour view hands the keyboard to the message area there.
  if (watched == edit_ && event->type() == QEvent::Hide && focusWidget() == edit_)
    client_->setFocus();
  if (event->type() != QEvent::KeyPress || destroyed_) return false;
  QWidget* first = focusWidget() ? focusWidget() : this;
  if (watched != first) return false;
  std::optional<keys::Chord> chord = ChordOf(*static_cast<QKeyEvent*>(event));
  if (!chord) return false;
  keys::Focus focus = keys::Focus::MessageArea;
  if (first == edit_)
    focus = keys::Focus::EditBox;
  else if (first != client_ && first != this)
    focus = keys::Focus::Control;
  const bool dialogOpen =
      QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
  bool ran = false;
  host_.Guard().Run([&] { ran = window_.KeyPressed(*chord, focus, dialogOpen); });
  return ran;
}

void MainView::BuildMenus() {
  QMenuBar* rightBar = nullptr;
  for (const ui::MenuItem& popup : resources::MainMenu().popups) {
    auto* menu = new QMenu(FromCp437(popup.text), this);
    AddItems(*menu, popup.items, window_, host_.Guard());
    // Kept in resource order here, even though the popups may be split between two bars.
    menus_.push_back(menu);
    if (popup.rightAligned) {
      // A bar of its own in the corner keeps Help at the right end.
      if (!rightBar) {
        rightBar = new QMenuBar(menuBar());
        menuBar()->setCornerWidget(rightBar, Qt::TopRightCorner);
      }
      rightBar->addMenu(menu);
    } else {
      menuBar()->addMenu(menu);
    }
  }
}

QScrollBar* MainView::MessageScrollBar() const {
  // The cast holds because the constructor puts nothing but a ClientArea in client_.
  return static_cast<ClientArea*>(client_)->ScrollBar();
}

QPushButton* MainView::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

QComboBox* MainView::Combo(int id) const {
  auto it = combos_.find(id);
  return it == combos_.end() ? nullptr : it->second;
}

bool MainView::NormalState() const {
  return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Turns an outer rectangle into a Qt size: an outer 808 by 646 leaves a client area of 800 by 600,
// and a menu bar 22 high makes the resize 800 by 622. The bar's height is asked for at the new
// width, since a narrow bar can wrap onto more rows.
void MainView::MoveOuter(ui::Rect outer) {
  int clientWidth = std::max(0, outer.w - kFrameWidth);
  int clientHeight = std::max(0, outer.h - kFrameHeight);
  QMenuBar* bar = menuBar();
  int barHeight =
      bar->hasHeightForWidth() ? bar->heightForWidth(clientWidth) : bar->sizeHint().height();
  resize(clientWidth, clientHeight + barHeight);
  move(outer.x, outer.y);
  // Recorded at once, so OuterRect has the new position without waiting for a move event.
  normalPosition_ = QPoint(outer.x, outer.y);
}

// The position is the last one held in the normal state, so minimizing or maximizing does not
// replace it; the size is the client area's current one.
ui::Rect MainView::OuterRect() const {
  return {normalPosition_.x(), normalPosition_.y(), client_->width() + kFrameWidth,
          client_->height() + kFrameHeight};
}

void MainView::Destroy(int exitCode) {
  // Set before the window is hidden and the loops end, so that a close event from here on is
  // accepted without asking the core again.
  destroyed_ = true;
  hide();
  EndEventLoops(exitCode);
}

void MainView::DropDown(int id) const {
  if (QComboBox* combo = Combo(id)) combo->showPopup();
}

void MainView::closeEvent(QCloseEvent* event) {
  if (!destroyed_) host_.Guard().Run([&] { window_.CloseRequest(); });
  // Both are read after the request, because handling it can close the window. Otherwise the event
  // is ignored and the window stays open.
  if (window_.Closed() || destroyed_)
    event->accept();
  else
    event->ignore();
}

void MainView::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  bool normal = NormalState();
  if (normal) normalPosition_ = pos();
  // The core hears of every move, with a flag telling it whether the position belongs to a normal
  // window.
  host_.Guard().Run([&] { window_.Moved(pos().x(), pos().y(), normal); });
}

}  // namespace wm::qt
