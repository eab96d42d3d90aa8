/*
 * Turns the text of the switches file into a ViewSwitches and back, with no file access of its
 * own. Parsing starts from the defaults and lets each line it understands overwrite one flag, so
 * the parser can read whatever the formatter writes, in whatever order the lines stand.
 */
#include "viewer/view_switches.h"

#include <optional>

#include "packets/qwk.h"
#include "platform/ui/controls.h"

namespace wm {

namespace {

std::optional<bool> OnOff(std::string_view value) {
  for (std::string_view on : {"on", "yes", "true", "1"})
    if (ui::CompareNoCase(value, on) == 0) return true;
  for (std::string_view off : {"off", "no", "false", "0"})
    if (ui::CompareNoCase(value, off) == 0) return false;
  // Kept apart from false, so that a misspelt value leaves the default alone instead of turning
  // the switch off.
  return std::nullopt;
}

}  // namespace

ViewSwitches ParseViewSwitches(std::string_view bytes) {
  ViewSwitches s;
  struct Named {
    std::string_view name;
    bool ViewSwitches::*flag;
  };
  const Named names[] = {
      {"KludgeLines", &ViewSwitches::kludgeLines}, {"ThreadView", &ViewSwitches::threadView},
      {"Utf8Replies", &ViewSwitches::utf8Replies}, {"WrapLines", &ViewSwitches::wrapLines},
      {"HeartCodes", &ViewSwitches::heartCodes},   {"PipeCodes", &ViewSwitches::pipeCodes}};
  while (!bytes.empty()) {
    std::size_t end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    // At "\r\n" the CR ends the line and the LF leaves an empty one, skipped for want of "=".
    // Without the npos case, end + 1 would wrap to 0 and the loop would never end.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = TrimBlanks(line.substr(0, equals));
    std::optional<bool> value = OnOff(TrimBlanks(line.substr(equals + 1)));
    if (!value) continue;
    // A name given twice takes its last value.
    for (const Named& n : names)
      if (ui::CompareNoCase(name, n.name) == 0) s.*n.flag = *value;
    if (ui::CompareNoCase(name, "ReplyHeaders") == 0) s.replyHeaders = *value;
  }
  return s;
}

std::string FormatViewSwitches(const ViewSwitches& s) {
  auto line = [](std::string_view name, bool on) {
    return std::string(name) + (on ? "=on\r\n" : "=off\r\n");
  };
  std::string out = line("KludgeLines", s.kludgeLines) + line("ThreadView", s.threadView);
  if (s.replyHeaders) out += line("ReplyHeaders", *s.replyHeaders);
  out += line("WrapLines", s.wrapLines) + line("HeartCodes", s.heartCodes) +
         line("PipeCodes", s.pipeCodes);
  if (s.utf8Replies) out += line("Utf8Replies", true);
  return out;
}

}  // namespace wm
