#pragma once
// The orders a database can be sorted in by the pack: by date, by sender, by message
// number, by subject or by addressee.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wm {

enum class SortField { Date, From, Number, Subject, To };

// The field a choice of the pack dialog's drop-down names ("Date", "From", "Number",
// "Subject", "To", letter case aside); none for any other text.
std::optional<SortField> SortFieldNamed(std::string_view name);

// The moment a header's date ("MM-DD-YY") and time ("HH:MM") give, as one number that
// grows with time; none when either is no real date or time. Two-digit years are read as
// boards write them: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079 (DOS dates
// begin in 1980, so no board dates a message before it).
std::optional<std::int64_t> MessageMoment(std::string_view date, std::string_view time);

// What a message is sorted by: for Date and Number a number (messages whose field is no
// date or number come after every other, in file order); for the names and the subject
// the text without trailing blanks, in capitals.
struct SortKey {
  bool valid = false;
  std::int64_t number = 0;
  std::string text;
};
SortKey SortKeyOf(const std::uint8_t* header, SortField field);

// True when a comes before b; keys that are equal keep their file order (a stable sort).
bool SortsBefore(const SortKey& a, const SortKey& b);

}  // namespace wm
