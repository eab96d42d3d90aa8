#pragma once
// The Send Message dialog (MESSAGE): addressee, conference and subject of a reply, public
// or private, and its tagline. The addressee and subject are taken whole as far as the
// board reads them; what it would not see is shown before sending.

#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

namespace send_dialog {
constexpr int kTo = 586, kConference = 585, kSubject = 587, kPublic = 581, kPrivate = 582,
              kTagline = 588, kNext = 4, kTaglines = 584;
}

// The question OK asks of an addressee or subject longer than the board reads: the part it
// will see ("the subject", its first 25 characters), and whether to send it so.
std::string FieldCutQuestion(std::string_view what, std::size_t most, std::string_view seen);

class SendDialog : public ui::Dialog {
 public:
  explicit SendDialog(Compose& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

 private:
  // The text as the board will see it: whole when it fits, else cut once the user says Yes
  // to the cut shown; No leaves the dialog open.
  bool FitsTheBoard(std::string& text, std::string_view what);

  Compose& owner_;
  ui::ListControl& to_;
  ui::ListControl& conference_;
  ui::ListControl& subject_;
};

}  // namespace wm
