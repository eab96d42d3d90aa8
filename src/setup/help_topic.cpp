/*
 * Picks the manual's section; a begun reply outranks loaded messages.
 */
#include "setup/help_topic.h"

namespace wm {

std::string_view ManualSection(const ShownNow& shown) {
  if (shown.replyBegun) return "replying";
  return shown.messagesLoaded ? "reading" : "starting";
}

}  // namespace wm
