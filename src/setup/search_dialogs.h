#pragma once
// The Search Query (SEARCH) and Search Results (RESULTS) dialogs.

#include <vector>

#include "platform/ui/dialog.h"
#include "setup/search.h"

namespace wm {

class Search;

namespace search_dialog {
constexpr int kUseFrom = 767, kUseTo = 768, kUseSubject = 769, kUseBody = 770, kSearchAll = 762,
              kAnd = 760, kOr = 761, kFrom = 763, kTo = 764, kSubject = 765, kBody = 766,
              kHelp = 207;
}

// The query as the user fills it in; OK stores it: the three texts (at most 24 characters
// each) into Settings, the switches and the body text into the run's SetupState.
class SearchDialog : public ui::Dialog {
 public:
  explicit SearchDialog(Search& owner);
  void SetUp() override;
  void Command(int id) override;
  void Ok() override;

 private:
  Search& owner_;
  ui::ListControl& from_;
  ui::ListControl& to_;
  ui::ListControl& subject_;
  ui::ListControl& body_;
};

namespace results_dialog {
constexpr int kLines = 101, kHelp = 206;
}

// Lists the results in the order found; OK hands back the one chosen.
class ResultsDialog : public ui::Dialog {
 public:
  ResultsDialog(Search& owner, const std::vector<SearchResult>& results);
  void SetUp() override;
  void Command(int id) override;
  void ListSelected(int id) override;
  void Ok() override;

  // The position of the result chosen, -1 when none was (an empty list).
  int Chosen() const { return chosen_; }

 private:
  Search& owner_;
  const std::vector<SearchResult>& results_;
  ui::ListControl& lines_;
  int chosen_ = -1;
};

}  // namespace wm
