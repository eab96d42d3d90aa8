#pragma once
// The View Bulletin dialog (BULLETINS) and the Print Message dialog (PRINT).

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace wm {

class Files;

namespace bulletins_dialog {
constexpr int kList = 100, kHelp = 206;
}

// Lists the bulletin files of the WORK directory by conference; OK chooses the selected one.
class BulletinsDialog : public ui::Dialog {
 public:
  explicit BulletinsDialog(Files& owner);
  void SetUp() override;
  void Shown() override;
  void Command(int id) override;
  void ListDoubleClicked(int id) override;  // a double click chooses the entry
  void Ok() override;
  // The file of the entry chosen with OK; empty when none was.
  const std::string& Chosen() const { return chosen_; }

 private:
  Files& owner_;
  ui::ListControl& list_;
  std::vector<std::string> files_;  // the file of each list entry, by its place
  std::string chosen_;
};

namespace print_dialog {
constexpr int kHeader = 104, kBody = 107, kDatabase = 108, kCopies = 106, kPrinter = 109,
              kHelp = 206;
constexpr int kMaxCopies = 99;
}  // namespace print_dialog

// What to print: the message's header, the text, or both; how many copies, on which printer.
struct PrintChoice {
  bool header = false;
  bool body = true;
  int copies = 1;
  std::string printer;  // empty: the spooler's default
};

class PrintDialog : public ui::Dialog {
 public:
  explicit PrintDialog(Files& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;
  const PrintChoice& Choice() const { return choice_; }

 private:
  Files& owner_;
  ui::ListControl& printer_;
  PrintChoice choice_;
};

}  // namespace wm
