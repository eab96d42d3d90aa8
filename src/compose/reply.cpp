/*
 * Turns what Send gathered into the header fields and text lines of one reply. WholeField settles
 * the addressee and subject beforehand, with DosTextAsUtf8 converting typed text for a UTF-8
 * reply; ComposeReply then stacks the control and Internet lines above the edit box's lines.
 */
#include "compose/reply.h"

#include "packets/qwk.h"
#include "platform/ui/cp437.h"

namespace wm {

namespace {

constexpr std::size_t kNameWidth = 25;

}  // namespace

std::string WholeField(std::string_view typed, std::string_view shown, std::string_view longForm,
                       bool utf8) {
  if (!longForm.empty() && typed == shown) return std::string(longForm);
  return utf8 ? DosTextAsUtf8(typed) : std::string(typed);
}

std::string DosTextAsUtf8(std::string_view dos) {
  std::string out;
  out.reserve(dos.size() + dos.size() / 4);
  for (char c : dos) {
    const auto b = static_cast<unsigned char>(c);
    // The remaining bytes below 0x20 are glyphs in the DOS set too, so they are mapped like those
    // from 0x80 up.
    if (b < 0x80 && (b >= 0x20 || b == '\t' || b == '\r' || b == '\n' || b == 0x01))
      out += c;
    else
      ui::AppendUtf8(out, ui::Cp437Glyph(b));
  }
  return out;
}

OutgoingReply ComposeReply(const ReplyInput& input) {
  OutgoingReply reply;
  reply.fields = FieldsOfHeader(input.header, input.conference);
  reply.answersId = input.answersId;
  reply.utf8 = input.utf8;
  // What the board reads of the addressee and subject: whole where it reads a long form,
  // else the header's own.
  const bool whole = input.reads.LongFields();
  reply.to = whole && !input.to.empty() ? input.to : TrimRight(input.header.to.view());
  reply.subject =
      whole && !input.subject.empty() ? input.subject : TrimRight(input.header.subject.view());
  const bool qwke = input.reads.qwkeLines;
  // Sizes count bytes: a 25-byte subject passes an empty string here, a 26-byte one the whole
  // text.
  reply.lines = ReplyTopLines(reply.answersId, qwke && reply.to.size() > kNameWidth ? reply.to : "",
                              qwke && reply.subject.size() > kNameWidth ? reply.subject : "", qwke);
  // Only these lines are converted here; textLines must already be in the reply's character set.
  for (std::string& line : InternetHeaderLines(input.internet))
    reply.lines.push_back(input.utf8 ? DosTextAsUtf8(line) : std::move(line));
  reply.lines.insert(reply.lines.end(), input.textLines.begin(), input.textLines.end());
  return reply;
}

}  // namespace wm
