// The thread view of the message list: summaryList and offsetList put into thread order and
// back.
#include <algorithm>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "store/threads.h"

namespace wm {

// Switches the two parallel lists between file order and thread order by building the rearranged
// lines and offsets aside, then refilling both lists. The saved order doubles as the record of
// which arrangement is in force, so a repeated request returns at once. Empty lists, or lists of
// unequal length, are left alone.
void Store::ArrangeThreads(bool threads, bool samePosition) {
  const bool arranged = !state_.threadOrder.empty();
  if (threads == arranged) return;
  const int n = lists.offsetList.Count();
  if (n == 0 || n != lists.summaryList.Count()) return;
  std::vector<std::string> lines(static_cast<std::size_t>(n)), offsets(lines.size());
  std::vector<std::uint32_t> order;
  std::vector<std::uint8_t> indent;
  if (threads) {
    std::vector<ThreadMessage> messages(lines.size());
    std::vector<bool> utf8(lines.size());
    for (int i = 0; i < n; ++i) {
      auto k = static_cast<std::size_t>(i);
      long offset = 0;
      LongFields f;
      // An offset that does not parse leaves the long fields empty, so that message can be
      // threaded by its subject only.
      if (ParseDecimal(lists.offsetList.Text(i), offset) && offset >= 0)
        f = state_.longFields.Find(static_cast<std::uint32_t>(offset));
      messages[k] = {f.id, f.replyTo, SubjectOfSummary(lists.summaryList.Text(i))};
      utf8[k] = f.utf8;
    }
    ThreadTree tree = BuildThreads(messages);
    order = std::move(tree.order);
    indent.resize(order.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
      std::string prefix = ThreadIndent(tree.depth[p], utf8[order[p]]);
      // Counted in bytes, at most 20: 16 blanks and a four-byte UTF-8 corner.
      indent[p] = static_cast<std::uint8_t>(prefix.size());
      lines[p] = prefix + lists.summaryList.TextCopy(static_cast<int>(order[p]));
      offsets[p] = lists.offsetList.TextCopy(static_cast<int>(order[p]));
    }
  } else {
    for (std::size_t p = 0; p < state_.threadOrder.size(); ++p) {
      std::uint32_t f = state_.threadOrder[p];
      // The way back cuts off exactly the bytes put in front: at depth 1, 4 in the DOS set and 6
      // in UTF-8.
      lines[f] =
          std::string(lists.summaryList.Text(static_cast<int>(p)).substr(state_.threadIndent[p]));
      offsets[f] = lists.offsetList.TextCopy(static_cast<int>(p));
    }
  }
  // The message shown stays the current one of the list.
  if (!samePosition && state_.viewMode == ViewMode::AllMessages && state_.currentNumber >= 1 &&
      state_.currentNumber <= n) {
    auto at = static_cast<std::uint32_t>(state_.currentNumber - 1);
    // With order {0, 2, 1}, message number 3 (index 2) becomes number 2; the way back reads
    // threadOrder[1] = 2 and gives 3 again.
    if (threads)
      at = static_cast<std::uint32_t>(std::find(order.begin(), order.end(), at) - order.begin());
    else
      at = state_.threadOrder[at];
    state_.currentNumber = static_cast<long>(at) + 1;
  }
  {
    BatchUpdate batch{&lists.summaryList, &lists.offsetList};
    lists.summaryList.Clear();
    lists.offsetList.Clear();
    for (std::size_t p = 0; p < lines.size(); ++p) {
      lists.summaryList.Append(lines[p]);
      lists.offsetList.Append(offsets[p]);
    }
  }
  // After a return to file order both vectors are empty, which marks the lists as not arranged.
  state_.threadOrder = std::move(order);
  state_.threadIndent = std::move(indent);
}

}  // namespace wm
