#pragma once
// The help dialog behind every Help button (WRHELP), the About box (ABOUT) and the
// support-board information dialog (BBSINFO).

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace wm {

class Files;

namespace help_dialog {
constexpr int kFirstLine = 150, kLines = 5, kHelpFile = 206;
}
namespace about_dialog {
constexpr int kSupport = 515;
}

// Five lines about the dialog it was opened from; "Help!" opens the manual over it.
class HelpDialog : public ui::Dialog {
 public:
  HelpDialog(Files& owner, std::vector<std::string> lines);
  void SetUp() override;
  void Command(int id) override;

 private:
  Files& owner_;
  std::vector<std::string> lines_;
};

class AboutDialog : public ui::Dialog {
 public:
  explicit AboutDialog(Files& owner);
  void Command(int id) override;

 private:
  Files& owner_;
};

class SupportDialog : public ui::Dialog {
 public:
  SupportDialog();
};

}  // namespace wm
