#pragma once
// The real main window that shows MainWindow: the menu bar of "MENU_1", the painted client
// area with the button bar, the edit box and the three combo boxes. Every child follows its
// control model; clicks, typing, choices, mouse presses, sizes and moves go to MainWindow.

#include <QMainWindow>
#include <QPoint>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/control_views.h"
#include "shell/main_window.h"

class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace wm::qt {

class QtHost;

class MainView : public QMainWindow {
  Q_OBJECT

 public:
  MainView(MainWindow& window, QtHost& host);
  ~MainView() override;

  MainWindow& Window() { return window_; }
  QWidget* Client() const { return client_; }
  QPlainTextEdit* EditBox() const { return edit_; }
  // The colour view's scroll bar, shown while the message is longer than the area.
  QScrollBar* MessageScrollBar() const;
  QPushButton* Button(int id) const;
  QComboBox* Combo(int id) const;
  // The pop-up menus in the order of the menu resource (Help included, wherever it stands).
  const std::vector<QMenu*>& Menus() const { return menus_; }

  // What the host asks of the main window, in the outer rectangle of a framed window:
  // client width + 8 and client height + 46.
  void MoveOuter(ui::Rect outer);
  ui::Rect OuterRect() const;
  // Hides the window for good and ends the running event loops with this exit code.
  void Destroy(int exitCode);
  void DropDown(int id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildMenus();
  bool NormalState() const;

  MainWindow& window_;
  QtHost& host_;
  QWidget* client_ = nullptr;
  QPlainTextEdit* edit_ = nullptr;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QComboBox*> combos_;
  std::vector<QMenu*> menus_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  QPoint normalPosition_;
  bool destroyed_ = false;
};

}  // namespace wm::qt
