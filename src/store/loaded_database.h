#pragma once
// The database now loaded: its counts, the view the user reads in and the position in
// that view. The lists themselves are the shared MessageLists.

#include <cstdint>
#include <vector>

#include "store/long_fields.h"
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
  // Long To, From and Subject, ids and character sets, by header offset (HEADERS.DAT and
  // the tops of the texts); filled by every walk.
  LongFieldsTable longFields;
  // In the thread view (View|Thread View): summaryList and offsetList in thread order, so
  // choosing and Next and Last follow the threads. threadOrder[p] is the file position of the
  // message at p, and threadIndent[p] the bytes its summary line got in front.
  std::vector<std::uint32_t> threadOrder;
  std::vector<std::uint8_t> threadIndent;
};

}  // namespace wm
