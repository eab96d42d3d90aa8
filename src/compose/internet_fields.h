#pragma once
// The Internet Address fields a reply can carry for boards that gate mail to the
// internet: eight "Name: value" lines at the top of the message text, each used when its
// box is on. Kept in wr.int in the home directory.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

inline constexpr std::string_view kInternetFile = "wr.int";
constexpr std::size_t kInternetFieldCount = 8;
constexpr std::size_t kInternetValueLimit = 200;

// The fields' names as the dialog's boxes show them, top to bottom: "TO:", "Subject:",
// "Newsgroups:", "References:", "Followup-To:", "Summary:", "Keywords:", "Distribution:".
const std::array<std::string_view, kInternetFieldCount>& InternetFieldNames();

struct InternetField {
  bool used = false;
  std::string value;
  bool operator==(const InternetField&) const = default;
};
using InternetFields = std::array<InternetField, kInternetFieldCount>;

// wr.int: one line a field, its name, a tab, "On" or "Off", a tab, the value. Fields the
// file does not name stay off and empty; a value keeps its first 200 characters.
InternetFields ParseInternetFields(std::string_view bytes);
std::string InternetFieldsText(const InternetFields& fields);

// The lines put at the top of a reply: "Name: value" for every field whose box is on (the
// name without its colon, "TO" written "To" as mail headers are), then one empty line.
// No line at all when no box is on.
std::vector<std::string> InternetHeaderLines(const InternetFields& fields);

}  // namespace wm
