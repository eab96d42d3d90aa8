#include "platform/qt/main_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include "platform/qt/button_pictures.h"
#include "platform/qt/cp437.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"
#include "resources/menu.h"

namespace wm::qt {

namespace {

constexpr int kFrameWidth = 8, kFrameHeight = 46;  // outer size minus client size

// The client area: the window class's green background, the core's painting, and the
// mouse and size notices.
class ClientArea : public QWidget {
 public:
  ClientArea(MainWindow& window, CoreGuard& guard, QWidget* parent)
      : QWidget(parent), window_(window), guard_(guard) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(64, 128, 64));
    setPalette(palette);
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter);
    guard_.Run([&] { window_.Paint(canvas); });
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    QPoint at = event->position().toPoint();
    bool right = event->button() == Qt::RightButton;
    guard_.Run([&] { window_.MouseDown(right, at.x(), at.y()); });
  }
  void resizeEvent(QResizeEvent*) override {
    guard_.Run([&] { window_.Resized(width(), height(), window()->isMinimized()); });
  }

 private:
  MainWindow& window_;
  CoreGuard& guard_;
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
      QAction* action = menu.addAction(FromCp437(item.text));
      action->setData(item.id);
      action->setEnabled(!item.greyed);
      int id = item.id;
      QObject::connect(action, &QAction::triggered, &menu,
                       [&window, &guard, id] { guard.Run([&] { window.Command(id); }); });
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
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QChar(u' ')));
  new EditMirror(window_.edit, *edit_, host_.Guard());

  for (auto& [id, model] : window_.buttons) {
    auto* button = new PictureButton(id, client_);
    buttons_[id] = button;
    int buttonId = id;
    connect(button, &QPushButton::clicked, this,
            [this, buttonId] { host_.Guard().Run([&] { window_.ButtonClicked(buttonId); }); });
    ui::ButtonControl& control = *model;
    bindings_.push_back(
        std::make_unique<Binding>(control, [button, &control] { ApplyState(*button, control); }));
  }

  for (ui::ListControl* list :
       {&window_.lists.databaseList, &window_.lists.dbConferenceList, &window_.lists.summaryList}) {
    auto* combo = new QComboBox(client_);
    combos_[list->Id()] = combo;
    int id = list->Id();
    BindCombo(*combo, *list, host_.Guard(), [this, id] { window_.ComboSelected(id); });
  }

  const Settings& s = window_.settings;
  MoveOuter({s.WindowX.get(), s.WindowY.get(), s.WindowWidth.get(), s.WindowHeight.get()});
  host_.SetMainView(this);
}

MainView::~MainView() {
  host_.SetMainView(nullptr);
}

void MainView::BuildMenus() {
  QMenuBar* rightBar = nullptr;
  for (const ui::MenuItem& popup : resources::MainMenu().popups) {
    auto* menu = new QMenu(FromCp437(popup.text), this);
    AddItems(*menu, popup.items, window_, host_.Guard());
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

void MainView::MoveOuter(ui::Rect outer) {
  int clientWidth = std::max(0, outer.w - kFrameWidth);
  int clientHeight = std::max(0, outer.h - kFrameHeight);
  QMenuBar* bar = menuBar();
  int barHeight =
      bar->hasHeightForWidth() ? bar->heightForWidth(clientWidth) : bar->sizeHint().height();
  resize(clientWidth, clientHeight + barHeight);
  move(outer.x, outer.y);
  normalPosition_ = QPoint(outer.x, outer.y);
}

ui::Rect MainView::OuterRect() const {
  return {normalPosition_.x(), normalPosition_.y(), client_->width() + kFrameWidth,
          client_->height() + kFrameHeight};
}

void MainView::Destroy(int exitCode) {
  destroyed_ = true;
  hide();
  EndEventLoops(exitCode);
}

void MainView::DropDown(int id) const {
  if (QComboBox* combo = Combo(id)) combo->showPopup();
}

void MainView::closeEvent(QCloseEvent* event) {
  if (!destroyed_) host_.Guard().Run([&] { window_.CloseRequest(); });
  if (window_.Closed() || destroyed_)
    event->accept();
  else
    event->ignore();
}

void MainView::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  bool normal = NormalState();
  if (normal) normalPosition_ = pos();
  host_.Guard().Run([&] { window_.Moved(pos().x(), pos().y(), normal); });
}

}  // namespace wm::qt
