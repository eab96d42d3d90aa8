#pragma once
// The database now loaded: its counts, the view the user reads in and the position in
// that view. The lists themselves are the shared MessageLists.

#include <cstdint>
#include <vector>

#include "store/long_fields.h"
#include "store/message_lists.h"
#include "store/read_marks.h"
#include "store/voting_table.h"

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
  // Records of the last walk that are ballots, votes and closings (VOTING.DAT names them):
  // no messages, neither listed nor counted.
  long votesHidden = 0;
  // The INBOX's polls and votes, from its VOTING.DAT; empty for another database.
  VotingTable votes;
  // The read marks of the INBOX's messages, by header offset; none for a folder or the
  // OUTBOX (the user's own keeping: no board's packet to go on reading).
  LoadedMarks marks;
  // The header offset of the message ShowCurrentMessage read last; -1 after a walk.
  long shownOffset = -1;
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
