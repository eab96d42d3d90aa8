#pragma once
// The Internet Address dialog (INTERNET): the eight usual fields of internet mail, each
// with a check box that says whether the field is to be used. It opens with the fields
// remembered; what it was closed with comes back as an InternetAddress.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

namespace wm {

class Compose;

constexpr int kInternetRows = 8;
inline constexpr std::array<std::string_view, kInternetRows> kInternetFieldNames = {
    "TO:",          "Subject:", "Newsgroups:", "References:",
    "Followup-To:", "Summary:", "Keywords:",   "Distribution:"};

struct InternetAddress {
  struct Field {
    bool use = false;  // the row's check box
    std::string text;  // its edit box
  };
  std::array<Field, kInternetRows> fields;
};

namespace internet_dialog {
// Every row's check box goes by 104 and its edit box by 105 in the dialog's design; here
// each has an id of its own, by row, so that its model can be found.
constexpr int CheckBox(int row) {
  return 1040 + row;
}
constexpr int Field(int row) {
  return 1050 + row;
}
constexpr int kHelp = 206;
}  // namespace internet_dialog

class InternetDialog : public ui::Dialog {
 public:
  explicit InternetDialog(Compose& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;
  // The fields and boxes as they stood when OK closed the dialog; none after Cancel.
  const std::optional<InternetAddress>& Address() const { return address_; }

 private:
  Compose& owner_;
  std::optional<InternetAddress> address_;
};

}  // namespace wm
