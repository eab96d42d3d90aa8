#include "compose/reply.h"

#include <string_view>

#include "packets/qwk.h"
#include "packets/qwke.h"

namespace wm {

namespace {

constexpr std::size_t kNameWidth = 25;

// The long form when the header's field still holds its cut form, else none.
std::string Whole(const std::string& longForm, std::string_view field) {
  std::string_view cut = TrimRightView(field);
  const std::string_view head = std::string_view(longForm).substr(0, kNameWidth);
  return longForm.size() > kNameWidth && TrimRightView(head) == cut ? longForm : std::string();
}

}  // namespace

OutgoingReply ComposeReply(const ReplyInput& input) {
  OutgoingReply reply;
  reply.fields = FieldsOfHeader(input.header, input.conference);
  reply.answersId = input.answersId;
  reply.longTo = Whole(input.answeredFrom, input.header.to.view());
  reply.longSubject = Whole(input.answeredSubject, input.header.subject.view());
  reply.lines = ReplyTopLines(reply.answersId, reply.longTo, reply.longSubject);
  for (std::string& line : InternetHeaderLines(input.internet))
    reply.lines.push_back(std::move(line));
  reply.lines.insert(reply.lines.end(), input.textLines.begin(), input.textLines.end());
  return reply;
}

}  // namespace wm
