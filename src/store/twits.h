#pragma once
// The twit filter: entries (a field and a text) kept in wr.twt in the home directory with
// an on/off switch. With the filter on, a message whose From, To or Subject holds an
// entry's text, letter case aside, is left out of the lists of a load; the message file is
// never changed, so switching the filter off brings every message back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/long_fields.h"

namespace wm {

inline constexpr std::string_view kTwitFile = "wr.twt";

enum class TwitField { FromUser, ToUser, Subject };

struct TwitEntry {
  TwitField field = TwitField::FromUser;
  std::string text;
  bool operator==(const TwitEntry&) const = default;
};

struct TwitFilter {
  bool on = true;
  std::vector<TwitEntry> entries;
  bool operator==(const TwitFilter&) const = default;
};

// The names the file and the dialog give the fields: "From User", "To User", "Subject".
std::string_view TwitFieldName(TwitField field);

// wr.twt: a line "Filter", tab, "On" or "Off", then one line an entry: the field's name, a
// tab, the text. Unknown fields and empty texts are left out; a file without the switch
// line has the filter on.
TwitFilter ParseTwitFilter(std::string_view bytes);
std::string TwitFilterText(const TwitFilter& filter);

// The entry an Add of the dialog makes: the text without trailing blanks. False when it is
// empty or already listed for that field (letter case aside).
bool AddTwit(TwitFilter& filter, TwitField field, std::string_view text);

// Whether the filter, when on, hides a message with this header block, or with these long
// forms of its fields (an entry taken from the name list may be longer than a header's 25
// characters).
bool IsTwit(const TwitFilter& filter, const std::uint8_t* header,
            const LongFields& longFields = {});

}  // namespace wm
