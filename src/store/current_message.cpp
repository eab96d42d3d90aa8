#include "store/current_message.h"

#include "packets/qwk.h"

namespace wm {

void SplitListFields(const std::uint8_t* block, CurrentHeaderRecord& h) {
  h.To.set(HeaderField(block, header::To));
  h.From.set(HeaderField(block, header::From));
  h.Subject.set(HeaderField(block, header::Subject));
  h.Blocks.set(HeaderField(block, header::Blocks));
}

void SplitHeader(const std::uint8_t* block, CurrentHeaderRecord& h) {
  h.Status.set(HeaderField(block, header::Status));
  h.Number.set(HeaderField(block, header::Number));
  h.Date.set(HeaderField(block, header::Date));
  h.Time.set(HeaderField(block, header::Time));
  h.Password.set(HeaderField(block, header::Password));
  h.Reference.set(HeaderField(block, header::Reference));
  h.Active.set(HeaderField(block, header::Active));
  h.Conference.set(HeaderField(block, header::Conference));
  h.LogicalNumber.set(HeaderField(block, header::LogicalNumber));
  h.NetTag.set(HeaderField(block, header::NetTag));
  SplitListFields(block, h);
}

}  // namespace wm
