#pragma once
// What the setup and search dialogs keep for the run: the search query's switches and the
// message-body text. The query's three texts live in Settings (entryFrom, entryTo,
// entrySubject) and go to wr.cfg with it; these start afresh at every start.

#include <string>

namespace wm {

struct SearchQuery {
  bool useFrom = true, useTo = true, useSubject = true;
  bool useBody = false;    // the message text must hold bodyText too
  bool searchAll = false;  // every database of the database list, not the loaded one
  bool matchAll = false;   // And: every test switched on holds; Or: one of them does
};

struct SetupState {
  SearchQuery query;
  std::string bodyText;  // what the Message Body field last held
};

}  // namespace wm
