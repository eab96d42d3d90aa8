// Today's packets in the display: the thread view of the message list and the header
// panel's tooltip with every value whole.
#include <algorithm>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "shell/main_window.h"
#include "store/threads.h"
#include "viewer/painters.h"

namespace wm {

// Copies the rows of both lists out, reorders them and refills the lists. threadOrder[p] holds the
// original index of the row shown at p, and an empty threadOrder means the lists are in original
// order, so asking for the present state does nothing.
void MainWindow::ArrangeThreads(bool threads, bool samePosition) {
  const bool arranged = !database.threadOrder.empty();
  if (threads == arranged) return;
  const int n = lists.offsetList.Count();
  // Row i of one list belongs to row i of the other; unequal counts break that pairing, so nothing
  // is touched.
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
      // An offset text that does not parse or is negative leaves f at its defaults, and the
      // message still gets a place in the tree.
      if (ParseDecimal(lists.offsetList.Text(i), offset) && offset >= 0)
        f = database.longFields.Find(static_cast<std::uint32_t>(offset));
      messages[k] = {f.id, f.replyTo, SubjectOfSummary(lists.summaryList.Text(i))};
      utf8[k] = f.utf8;
    }
    ThreadTree tree = BuildThreads(messages);
    order = std::move(tree.order);
    indent.resize(order.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
      std::string prefix = ThreadIndent(tree.depth[p], utf8[order[p]]);
      // Counted in bytes, not cells, because the way back strips the prefix with substr.
      indent[p] = static_cast<std::uint8_t>(prefix.size());
      lines[p] = prefix + lists.summaryList.TextCopy(static_cast<int>(order[p]));
      offsets[p] = lists.offsetList.TextCopy(static_cast<int>(order[p]));
    }
  } else {
    // Inverts the permutation: with order {0, 2, 1}, row 1 returns to index 2 and row 2 to index
    // 1.
    for (std::size_t p = 0; p < database.threadOrder.size(); ++p) {
      std::uint32_t f = database.threadOrder[p];
      lines[f] =
          std::string(lists.summaryList.Text(static_cast<int>(p)).substr(database.threadIndent[p]));
      offsets[f] = lists.offsetList.TextCopy(static_cast<int>(p));
    }
  }
  // The message shown stays the current one of the list.
  if (!samePosition && database.viewMode == ViewMode::AllMessages && database.currentNumber >= 1 &&
      database.currentNumber <= n) {
    // Numbers count from 1, rows from 0. With order {0, 2, 1}, number 2 is index 1, found at row
    // 2, so it becomes 3; on the way back threadOrder[2] is 1, which gives 2 again.
    auto at = static_cast<std::uint32_t>(database.currentNumber - 1);
    if (threads)
      at = static_cast<std::uint32_t>(std::find(order.begin(), order.end(), at) - order.begin());
    else
      at = database.threadOrder[at];
    database.currentNumber = static_cast<long>(at) + 1;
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
  // The old order is replaced last because the steps above read it. Leaving the thread view moves
  // in empty vectors, which marks the lists as unthreaded.
  database.threadOrder = std::move(order);
  database.threadIndent = std::move(indent);
}

// The switch flips and is saved even when there are no rows to arrange.
void MainWindow::ThreadView() {
  database.threadView = !database.threadView;
  ArrangeThreads(database.threadView);
  if (database.messageCount > 0) SyncSelections();
  SaveViewSwitches();
}

std::string MainWindow::HeaderPanelTooltip() const {
  if (database.messageCount == 0) return {};
  const auto& h = settings.currentHeader;
  const MessageLongFields& l = currentMessage.longFields;
  auto either = [](const std::string& longForm, std::string_view field) {
    return std::string(TrimRightView(longForm.empty() ? field : std::string_view(longForm)));
  };
  std::string to = either(compose.replyStarted ? compose.replyLongTo : l.to, h.to.view());
  // While a reply is started, l.from is passed over and the header field alone gives From.
  std::string from = compose.replyStarted ? std::string(TrimRightView(h.from.view()))
                                          : either(l.from, h.from.view());
  std::string out = "Date: " + h.date.str() + " " + h.time.str();
  out += "\r\nTo: " + to + "\r\nFrom: " + from + "\r\nSubj: " + either(l.subject, h.subject.view());
  out += "\r\nNum: " + PositionText(h.number.view(), database.currentNumber, ViewCount());
  out += "\r\nConf: " + settings.listLine.str();
  out += "\r\nRef: " + std::string(TrimRightView(h.reference.view()));
  out += "\r\nStatus: " + std::string(StatusWords(h.status.view()));
  if (!l.id.empty()) out += "\r\nId: " + l.id;
  if (!l.replyTo.empty()) out += "\r\nAnswers: " + l.replyTo;
  return out;
}

}  // namespace wm
