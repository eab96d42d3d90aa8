#pragma once
// The rules of Setup Paths and Setup System: the margin fields, the margins word wrap may
// use, and the paths that cannot be stored or do not exist.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packets/settings.h"

namespace wm {

// The margin fields hold at most this many characters.
inline constexpr std::size_t kMarginFieldLength = 2;
inline constexpr int kLeftMarginMin = 0, kLeftMarginMax = 67;
inline constexpr int kRightMarginMin = 10, kRightMarginMax = 77;

// A margin field as a number: its first 2 characters, leading spaces skipped, a signed
// decimal number and nothing else. " 7" gives 7, "-5" gives -5; "", "1a" and " " give none.
std::optional<int> ParseMarginField(std::string_view field);

// What the fields give, limited to their ranges; a field that is no number keeps the old
// value.
struct MarginsChoice {
  int left = 8, right = 70;
};
MarginsChoice MarginsFromFields(std::string_view leftField, std::string_view rightField,
                                MarginsChoice old);
// With the left margin at or right of the right one every character typed would start a
// new line.
inline bool MarginsUsable(const MarginsChoice& m) {
  return m.left < m.right;
}
// The margins word wrap uses: stored ones that break the rule (a wr.cfg written elsewhere)
// are used with the left margin at 0.
MarginsChoice MarginsInForce(std::uint8_t left, std::uint8_t right);

// The ten texts of the Setup Paths dialog, in the order of its fields.
using PathTexts = std::array<std::string, 10>;
PathTexts PathTextsOf(const PathTableRecord& table);
// The field (0 to 9) of the first text too long for its 67 characters, if any.
std::optional<int> FirstTooLongPath(const PathTexts& texts);
// The label of each field, as the dialog shows it.
std::string_view PathLabel(int field);
// The fields that name directories the program works in and creates: QWK, REP, WORK and
// BACKUPS.
inline constexpr int kWorkingDirectoryFields[] = {0, 1, 2, 3};

}  // namespace wm
