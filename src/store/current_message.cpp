/*
 * Splits a message's header block into the separate texts of a CurrentHeaderRecord.
 * SplitListFields sets just the four texts the lists need, so it can serve alone; SplitHeader sets
 * the others and then calls it.
 */
#include "store/current_message.h"

#include "packets/qwk.h"

namespace wm {

void SplitListFields(const std::uint8_t* block, CurrentHeaderRecord& h) {
  h.to.set(HeaderField(block, header::To));
  h.from.set(HeaderField(block, header::From));
  h.subject.set(HeaderField(block, header::Subject));
  h.blocks.set(HeaderField(block, header::Blocks));
}

void SplitHeader(const std::uint8_t* block, CurrentHeaderRecord& h) {
  h.status.set(HeaderField(block, header::Status));
  h.number.set(HeaderField(block, header::Number));
  h.date.set(HeaderField(block, header::Date));
  h.time.set(HeaderField(block, header::Time));
  h.password.set(HeaderField(block, header::Password));
  h.reference.set(HeaderField(block, header::Reference));
  h.active.set(HeaderField(block, header::Active));
  h.conference.set(HeaderField(block, header::Conference));
  h.logicalNumber.set(HeaderField(block, header::LogicalNumber));
  h.netTag.set(HeaderField(block, header::NetTag));
  // Without this call To, From, Subject and Blocks would keep what h held before.
  SplitListFields(block, h);
}

}  // namespace wm
