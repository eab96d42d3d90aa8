/*
 * Turns the typed margin fields into numbers within their ranges, picks the margins to wrap with,
 * and moves the ten paths out of the settings table to be checked and labelled. The functions keep
 * no state: each works from its arguments and returns a new value. Path fields count from 0 here,
 * while the table's entries count from 1.
 */
#include "setup/system_setup.h"

#include <algorithm>

namespace wm {

// The cut to 2 characters comes first, so "123" reads as 12 and the sum below cannot overflow.
// "+5" gives 5; a lone "-" gives none, as does "7 ", because only leading spaces are skipped.
std::optional<int> ParseMarginField(std::string_view field) {
  std::string_view text = field.substr(0, kMarginFieldLength);
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  text.remove_prefix(i);
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Each field is limited on its own: "99" on the left becomes 67, "5" on the right becomes 10. The
// two ranges overlap, so whether left is below right remains a separate question for
// MarginsUsable.
MarginsChoice MarginsFromFields(std::string_view leftField, std::string_view rightField,
                                MarginsChoice old) {
  MarginsChoice m = old;
  if (auto left = ParseMarginField(leftField))
    m.left = std::clamp(*left, kLeftMarginMin, kLeftMarginMax);
  if (auto right = ParseMarginField(rightField))
    m.right = std::clamp(*right, kRightMarginMin, kRightMarginMax);
  return m;
}

// Stored margins of 70 and 70 come out as 0 and 70; the settings themselves are not changed.
MarginsChoice MarginsInForce(std::uint8_t left, std::uint8_t right) {
  MarginsChoice m{left, right};
  if (!MarginsUsable(m)) m.left = 0;
  return m;
}

PathTexts PathTextsOf(const PathTableRecord& table) {
  PathTexts texts;
  for (int k = 0; k < 10; ++k) texts[static_cast<std::size_t>(k)] = table.Entry(k + 1).str();
  return texts;
}

// A text of exactly the capacity still fits.
std::optional<int> FirstTooLongPath(const PathTexts& texts) {
  for (std::size_t k = 0; k < texts.size(); ++k)
    if (texts[k].size() > PathText::capacity()) return static_cast<int>(k);
  return std::nullopt;
}

std::string_view PathLabel(int field) {
  static constexpr std::string_view kLabels[] = {"Path to QWK packets",
                                                 "Path to REP packets",
                                                 "Path to WORK dir",
                                                 "Path to BACKUPS dir",
                                                 "Path to DATABASE dir",
                                                 "Path/Name-commands to Archive util",
                                                 "Path/Name-commands to UnArchive util",
                                                 "Path/Name-commands to TERM program",
                                                 "Path/Name-commands to ext. EDITOR",
                                                 "Path/Name to LOG file"};
  return field >= 0 && field < 10 ? kLabels[field] : std::string_view();
}

}  // namespace wm
