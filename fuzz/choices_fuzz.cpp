// The settings files of the dialogs' kept choices from arbitrary bytes: wr.twt, wr.rte,
// wr.int, wr.snd and a NAME.grp. No reader may crash; what each reads must write back and
// read back the same, every line it writes is at most 255 characters, and no written field
// carries a line end or a tab into the next record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compose/internet_fields.h"
#include "packets/qwk.h"
#include "setup/group_files.h"
#include "setup/sound_switches.h"
#include "store/router.h"
#include "store/text_records.h"
#include "store/twits.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "choices_fuzz: %s\n", what);
    std::abort();
  }
}

// Every line of a written file ends in CR LF and holds at most 255 characters.
void CheckLines(const std::string& text, const char* what) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    Check(end != std::string::npos, what);
    Check(end - start <= wm::kRecordLineLimit, what);
    Check(text.substr(start, end - start).find_first_of("\r\n") == std::string::npos, what);
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  wm::TwitFilter twits = wm::ParseTwitFilter(bytes);
  std::string twitText = wm::TwitFilterText(twits);
  CheckLines(twitText, "wr.twt line");
  Check(wm::ParseTwitFilter(twitText) == twits, "wr.twt does not read back");

  std::vector<wm::RouteRule> rules = wm::ParseRouterRules(bytes);
  std::string ruleText = wm::RouterRulesText(rules);
  CheckLines(ruleText, "wr.rte line");
  Check(wm::ParseRouterRules(ruleText) == rules, "wr.rte does not read back");

  wm::InternetFields fields = wm::ParseInternetFields(bytes);
  std::string fieldText = wm::InternetFieldsText(fields);
  CheckLines(fieldText, "wr.int line");
  Check(wm::ParseInternetFields(fieldText) == fields, "wr.int does not read back");
  for (const std::string& line : wm::InternetHeaderLines(fields))
    Check(line.find(wm::TextTerminator) == std::string::npos, "a line end in an Internet line");

  wm::SoundSwitches sounds = wm::ParseSoundSwitches(bytes);
  std::string soundText = wm::SoundSwitchesText(sounds);
  CheckLines(soundText, "wr.snd line");
  Check(wm::ParseSoundSwitches(soundText) == sounds, "wr.snd does not read back");
  for (const wm::SoundSwitch& s : sounds.events)
    Check(s.file.find_first_of("/\\") == std::string::npos, "a path in a sound's file");

  if (std::optional<wm::ConferenceGroup> group = wm::ParseGroupFile(bytes)) {
    Check(group->name.size() <= wm::kGroupTextLimit, "group name over 14");
    for (const std::string& c : group->conferences)
      Check(!c.empty() && c.size() <= wm::kGroupTextLimit, "conference entry empty or over 14");
    Check(wm::ParseGroupFile(wm::GroupFileText(*group)) == group, "group file does not read back");
  }
  return 0;
}
