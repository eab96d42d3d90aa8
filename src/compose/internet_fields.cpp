// The Internet Address fields of a reply.
#include "compose/internet_fields.h"

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/text_records.h"

namespace wm {

// The position of a name is the index of its entry in InternetFields, and the dialog fills those
// entries by row: reordering the names here alone would put values under the wrong field.
const std::array<std::string_view, kInternetFieldCount>& InternetFieldNames() {
  static constexpr std::array<std::string_view, kInternetFieldCount> kNames = {
      "TO:",          "Subject:", "Newsgroups:", "References:",
      "Followup-To:", "Summary:", "Keywords:",   "Distribution:"};
  return kNames;
}

// Records are matched by name, ignoring case, so their order in the file does not matter. Unknown
// names are passed over, a field without a record keeps its defaults, and of two records for one
// field the later wins.
InternetFields ParseInternetFields(std::string_view bytes) {
  InternetFields fields;
  for (const TextRecord& r : ParseRecords(bytes, 2, 3)) {
    for (std::size_t i = 0; i < kInternetFieldCount; ++i) {
      if (!dos::EqualNoCase(r[0], InternetFieldNames()[i])) continue;
      fields[i].used = SwitchOn(r[1]);
      fields[i].value = r.size() > 2 ? r[2].substr(0, kInternetValueLimit) : std::string();
    }
  }
  return fields;
}

std::string InternetFieldsText(const InternetFields& fields) {
  std::vector<TextRecord> records;
  // Fields with the box off are written as well, so their values are still there next time.
  for (std::size_t i = 0; i < kInternetFieldCount; ++i)
    records.push_back({std::string(InternetFieldNames()[i]), SwitchText(fields[i].used),
                       fields[i].value.substr(0, kInternetValueLimit)});
  return FormatRecords(records);
}

std::vector<std::string> InternetHeaderLines(const InternetFields& fields) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kInternetFieldCount; ++i) {
    if (!fields[i].used) continue;
    std::string_view name = InternetFieldNames()[i];
    // Drops the colon, which comes back with a space below: "TO:" becomes "TO" and then "To: ".
    name.remove_suffix(1);
    std::string line = name == "TO" ? std::string("To") : std::string(name);
    line += ": ";
    // A value never carries a line end into the text: 0xE3 ends a line in the message.
    for (char c : TrimRight(fields[i].value)) line += c == TextTerminator ? ' ' : c;
    lines.push_back(std::move(line));
  }
  // An empty line parts the fields from the text after them; with no box on, nothing is added.
  if (!lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace wm
