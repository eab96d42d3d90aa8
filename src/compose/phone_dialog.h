#pragma once
// The Phone List dialog (PHONE): the entries of wr.phn, Add and Erase (each rewrites the
// file at once), and Paste into the edit box. Dial has no action.

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

namespace phone_dialog {
constexpr int kList = 100, kEntry = 101, kAdd = 522, kErase = 523, kPaste = 105, kDial = 106,
              kHelp = 206;
}

class PhoneDialog : public ui::Dialog {
 public:
  explicit PhoneDialog(Compose& owner);
  void SetUp() override;
  void Command(int id) override;
  void ListSelected(int id) override;

 private:
  void Add();
  void Erase();
  void Paste();
  void Tell(std::string_view text);

  Compose& owner_;
  ui::ListControl& list_;
};

}  // namespace wm
