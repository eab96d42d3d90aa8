#pragma once
// The database now loaded: its counts, the view the user reads in and the position in
// that view. The lists themselves are the shared MessageLists.

#include "store/message_lists.h"

namespace wm {

struct LoadedDatabase {
  // The position in the current view, from 1. Wide in memory; wr.cfg keeps it in 16 bits.
  long currentNumber = 1;
  long messageCount = 0, personalCount = 0, toAllCount = 0;
  ViewMode viewMode = ViewMode::Personal;
  int databaseListPosition = 0;  // the remembered position in databaseList
  // Only the first database of a run fills nameList and subjectList.
  bool buildNameAndSubjectLists = true;
  int previousConference = -1;  // of the header walked last
  long twitsHidden = 0;         // messages of the last walk the twit filter left out
};

}  // namespace wm
