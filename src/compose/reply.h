#pragma once
// The reply Send writes, made from what it knows: the header texts the Send Message dialog
// left, the conference, what the message answered gave (its author and subject whole, its
// id), the Internet fields and the edit box's lines. Pure: no file, no window.

#include <cstdint>
#include <string>
#include <vector>

#include "compose/internet_fields.h"
#include "packets/reply_writer.h"
#include "packets/settings.h"

namespace wm {

struct ReplyInput {
  CurrentHeaderRecord header{};  // the reply's header texts as Send set them
  std::uint16_t conference = 0;
  // The message answered, as Quote (or Send on the message shown) took it; empty for a new
  // message.
  std::string answersId, answeredFrom, answeredSubject;
  InternetFields internet;
  std::vector<std::string> textLines;  // the edit box's lines, the closing block included
};

// The reply: its header fields, its text (the QWKE lines first, then the Internet fields
// boards that gate mail to the internet read at the top of a text, then the text), and its
// long forms. A long addressee or subject is carried whole only while the dialog left its
// cut form as it was; whatever the user typed there instead is what the reply says.
OutgoingReply ComposeReply(const ReplyInput& input);

}  // namespace wm
