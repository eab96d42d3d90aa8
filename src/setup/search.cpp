/*
 * Decides which summary lines a search matches without reading message bodies. Each line is split
 * into three parts, the tests switched on are run against them, and And or Or combines the
 * outcomes. Where the body still matters, the verdict leaves the decision to the caller.
 */
#include "setup/search.h"

namespace wm {

SummaryParts SplitSummaryLine(std::string_view line) {
  std::size_t gt = line.find('>');
  if (gt == std::string_view::npos) return {line, {}, {}};
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < gt)
    return {line.substr(0, gt), line.substr(gt), {}};
  // "Ann > Bob : Hi" gives "Ann ", "> Bob " and ": Hi"; the parts are views into line and must not
  // outlive it.
  return {line.substr(0, gt), line.substr(gt, colon - gt), line.substr(colon)};
}

namespace {

bool Holds(std::string_view part, std::string_view text) {
  return !text.empty() && part.find(text) != std::string_view::npos;
}

}  // namespace

Verdict JudgeSummaryLine(std::string_view line, const SearchTexts& texts, const SearchQuery& q) {
  SummaryParts parts = SplitSummaryLine(line);
  bool all = true, any = false;
  auto test = [&](bool used, std::string_view part, std::string_view text) {
    // A test switched off leaves both flags alone.
    if (!used) return;
    bool holds = Holds(part, text);
    all = all && holds;
    any = any || holds;
  };
  test(q.useFrom, parts.sender, texts.from);
  test(q.useTo, parts.addressee, texts.to);
  test(q.useSubject, parts.subject, texts.subject);
  if (q.matchAll) {
    if (!all) return Verdict::No;
    return q.useBody ? Verdict::AskTheBody : Verdict::Yes;
  }
  // Under Or one hit settles the line, which spares reading its body.
  if (any) return Verdict::Yes;
  return q.useBody ? Verdict::AskTheBody : Verdict::No;
}

std::vector<Verdict> JudgeSummaryLines(int count, const std::function<std::string_view(int)>& line,
                                       const SearchTexts& texts, const SearchQuery& q) {
  std::vector<Verdict> out(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i)] = JudgeSummaryLine(line(i), texts, q);
  return out;
}

}  // namespace wm
