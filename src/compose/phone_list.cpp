// The phone list's rules.
#include "compose/phone_list.h"

namespace wm {

int PhoneEntryToErase(const ui::ListControl& list, std::string_view text) {
  int first = list.FindPrefix(text);
  if (first < 0) return -1;
  // The entries that begin with the text stand together, from the first.
  for (int i = first; i < list.Count(); ++i) {
    std::string_view entry = list.Text(i);
    if (entry.size() < text.size() || ui::CompareNoCase(entry.substr(0, text.size()), text) != 0)
      break;
    if (entry.size() == text.size()) return i;
  }
  return first;
}

}  // namespace wm
