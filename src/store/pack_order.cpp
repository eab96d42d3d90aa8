// Sort keys of the pack.
#include "store/pack_order.h"

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

namespace {

// Exactly `digits` decimal digits.
bool Digits(std::string_view text, int& value) {
  // The length is the caller's to check: MessageMoment passes pieces of two characters, so value
  // can't overflow. On a bad character value keeps the digits before it, so it counts only when
  // the result is true.
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::optional<SortField> SortFieldNamed(std::string_view name) {
  struct Named {
    const char* name;
    SortField field;
  };
  static constexpr Named kNames[] = {{"Date", SortField::Date},
                                     {"From", SortField::From},
                                     {"Number", SortField::Number},
                                     {"Subject", SortField::Subject},
                                     {"To", SortField::To}};
  for (const Named& n : kNames)
    if (dos::EqualNoCase(name, n.name)) return n.field;
  return std::nullopt;
}

std::optional<std::int64_t> MessageMoment(std::string_view date, std::string_view time) {
  // "MM-DD-YY" (some boards write "/" for "-"); "HH:MM", a missing time counting as 00:00.
  if (date.size() != 8 || (date[2] != '-' && date[2] != '/') || date[5] != date[2])
    return std::nullopt;
  int month = 0, day = 0, yy = 0;
  if (!Digits(date.substr(0, 2), month) || !Digits(date.substr(3, 2), day) ||
      !Digits(date.substr(6, 2), yy))
    return std::nullopt;
  int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  // February stands with 29 days here; the leap year test below then turns down 02-29-01 but lets
  // 02-29-00 through, 2000 being a leap year.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
      (month == 2 && day == 29 && !IsLeap(year)))
    return std::nullopt;
  int hour = 0, minute = 0;
  std::string_view t = TrimRightView(time);
  // An empty field and a single blank both count as a missing time and leave 00:00.
  if (!(t.empty() || t == " ")) {
    if (t.size() != 5 || t[2] != ':' || !Digits(t.substr(0, 2), hour) ||
        !Digits(t.substr(3, 2), minute) || hour > 23 || minute > 59)
      return std::nullopt;
  }
  // The parts become decimal digits, largest unit first: "07-04-95" and "13:05" give 199507041305.
  // That is too big for 32 bits, and it serves for ordering only: differences between two moments
  // are not minutes.
  return ((static_cast<std::int64_t>(year) * 100 + month) * 100 + day) * 10000 +
         static_cast<std::int64_t>(hour) * 100 + minute;
}

SortKey SortKeyOf(const std::uint8_t* header, SortField field) {
  SortKey key;
  switch (field) {
    case SortField::Date:
      if (auto moment =
              MessageMoment(HeaderField(header, header::Date), HeaderField(header, header::Time))) {
        key.valid = true;
        key.number = *moment;
      }
      break;
    case SortField::Number: {
      long number = 0;
      std::string_view digits = TrimRightView(HeaderField(header, header::Number));
      if (ParseDecimal(digits, number)) {
        key.valid = true;
        key.number = number;
      }
      break;
    }
    default: {
      header::Field f = field == SortField::From      ? header::From
                        : field == SortField::Subject ? header::Subject
                                                      : header::To;
      // A text key is valid even when empty, and its number stays 0, so SortsBefore falls through
      // to comparing the texts.
      key.valid = true;
      key.text = TrimRight(HeaderField(header, f));
      for (char& c : key.text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      break;
    }
  }
  return key;
}

bool SortsBefore(const SortKey& a, const SortKey& b) {
  if (a.valid != b.valid) return a.valid;
  // Two keys without a date or number count as equal. Answering true either way round would break
  // the strict order a sort relies on.
  if (!a.valid) return false;
  if (a.number != b.number) return a.number < b.number;
  return a.text < b.text;
}

}  // namespace wm
