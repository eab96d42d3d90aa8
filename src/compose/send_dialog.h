#pragma once
// The Send Message dialog (MESSAGE): addressee, conference and subject of a reply, public
// or private, and its tagline.

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

namespace send_dialog {
constexpr int kTo = 586, kConference = 585, kSubject = 587, kPublic = 581, kPrivate = 582,
              kTagline = 588, kNext = 4, kTaglines = 584;
}

class SendDialog : public ui::Dialog {
 public:
  explicit SendDialog(Compose& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

 private:
  Compose& owner_;
  ui::ListControl& to_;
  ui::ListControl& conference_;
  ui::ListControl& subject_;
};

}  // namespace wm
