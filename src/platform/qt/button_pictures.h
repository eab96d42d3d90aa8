#pragma once
// The pictures of the bitmap buttons and the program's icon, drawn rather than stored.
// A bitmap button with id n shows picture 1000 + n when up, 3000 + n when pressed and
// 5000 + n when it has the focus.

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSize>

namespace wm::qt {

enum class Face { Up = 1, Pressed = 3, Focused = 5 };

constexpr int PictureId(int buttonId, Face face) {
  return static_cast<int>(face) * 1000 + buttonId;
}

// The picture of that resource id at that size; a button without a picture of its own shows
// its frame only.
QPixmap ButtonPicture(int resourceId, QSize size);

// Whether the button id has a picture drawn for it.
bool HasButtonPicture(int buttonId);

// A push button without text that shows its three pictures.
class PictureButton : public QPushButton {
 public:
  PictureButton(int id, QWidget* parent);
  int Id() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int id_;
};

// "ICON_1": an envelope with a wren on it.
QPixmap ProgramPicture(int size);
QIcon ProgramIcon();

}  // namespace wm::qt
