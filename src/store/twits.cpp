// The twit filter's file and its match.
#include "store/twits.h"

#include <algorithm>

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/text_records.h"

namespace wm {

namespace {

// Reads and writes the twit filter's text and tests messages against its entries. ParseTwitFilter
// sends what it reads through AddTwit, so entries from the file obey the same rules as other
// additions made through it. IsTwit then looks for each entry's text inside the matching field,
// ignoring ASCII letter case.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  // std::search finds an empty needle at the start, which would hide any message with text in that
  // field.
  if (needle.empty()) return false;
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return Upper(a) == Upper(b); }) != haystack.end();
}

// The parser tries just these fields; one left out would be written but dropped on reading.
constexpr TwitField kFields[] = {TwitField::FromUser, TwitField::ToUser, TwitField::Subject};

}  // namespace

std::string_view TwitFieldName(TwitField field) {
  switch (field) {
    case TwitField::ToUser:
      return "To User";
    case TwitField::Subject:
      return "Subject";
    default:
      return "From User";
  }
}

TwitFilter ParseTwitFilter(std::string_view bytes) {
  TwitFilter filter;
  for (const TextRecord& r : ParseRecords(bytes, 2, 2)) {
    if (dos::EqualNoCase(r[0], "Filter")) {
      // With several switch lines the last one counts.
      filter.on = SwitchOn(r[1]);
      continue;
    }
    for (TwitField f : kFields)
      if (dos::EqualNoCase(r[0], TwitFieldName(f))) AddTwit(filter, f, r[1]);
  }
  return filter;
}

std::string TwitFilterText(const TwitFilter& filter) {
  std::vector<TextRecord> records{{"Filter", SwitchText(filter.on)}};
  for (const TwitEntry& e : filter.entries)
    records.push_back({std::string(TwitFieldName(e.field)), e.text});
  return FormatRecords(records);
}

bool AddTwit(TwitFilter& filter, TwitField field, std::string_view text) {
  std::string trimmed = TrimRight(text);
  // TrimRight leaves one blank of a text that is all blanks, so " " must be refused too.
  if (trimmed.empty() || trimmed == " ") return false;
  // Duplicates are judged within one field: "Joe" may be listed under both From and To.
  for (const TwitEntry& e : filter.entries)
    if (e.field == field && dos::EqualNoCase(e.text, trimmed)) return false;
  filter.entries.push_back({field, std::move(trimmed)});
  return true;
}

bool IsTwit(const TwitFilter& filter, const std::uint8_t* header, const LongFields& longFields) {
  if (!filter.on) return false;
  return std::any_of(filter.entries.begin(), filter.entries.end(), [&](const TwitEntry& e) {
    header::Field f = e.field == TwitField::FromUser ? header::From
                      : e.field == TwitField::ToUser ? header::To
                                                     : header::Subject;
    std::string_view whole = e.field == TwitField::FromUser ? longFields.from
                             : e.field == TwitField::ToUser ? longFields.to
                                                            : longFields.subject;
    // Part of a name is enough: "ann" hides "Joanna". The long form is tested besides the header
    // field, not instead of it, so a match in either hides the message.
    return ContainsNoCase(HeaderField(header, f), e.text) ||
           (!whole.empty() && ContainsNoCase(whole, e.text));
  });
}

}  // namespace wm
