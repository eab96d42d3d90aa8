#pragma once
// Search Query and Results: the query asked for, evaluated over the summary lines and the
// message texts of the loaded database (or of every database), and the jump to the message
// chosen.

#include <vector>

#include "app/subsystem.h"
#include "setup/search.h"
#include "setup/setup_state.h"

namespace wm {

class Search : public Subsystem {
 public:
  Search(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  void AskSearchQuery();
  void ShowSearchResults();
  // The kept query over the loaded database, or over every database with Search ALL.
  std::vector<SearchResult> EvaluateSearch();
  // Makes the result's message current in the all-messages view (loading its database
  // first when it is another) and shows it.
  void OpenSearchResult(const SearchResult& result);
  const SetupState& State() const { return state_; }
  // The query's switches and the Message Body field, as the Search Query dialog leaves them.
  void SetQuery(const SearchQuery& query, std::string bodyText) {
    state_.query = query;
    state_.bodyText = std::move(bodyText);
  }

 private:
  friend class SearchDialog;
  friend class ResultsDialog;
  SetupState state_;
};

}  // namespace wm
