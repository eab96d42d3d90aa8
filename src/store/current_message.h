#pragma once
// The message last read (or, during a walk, the header last walked). Its header block
// and conference name live in Settings (HeaderBlock, ListLine), as the record keeps them.

#include <cstdint>
#include <string>

#include "packets/settings.h"

namespace wm {

// The long forms of the current message's fields (HEADERS.DAT, QWKE lines), its id, the id
// it answers and its character set; empty where it has none.
struct MessageLongFields {
  std::string to, from, subject, id, replyTo;
  bool utf8 = false;
};

struct CurrentMessage {
  int blockCount = 0;               // parsed from the header's block-count field
  int currentConferenceNumber = 0;  // from the two conference bytes, low byte first
  // The message text buffer: blanks, overwritten from the start by the text blocks. It
  // holds at least 19,200 characters and grows for longer messages.
  std::string text = std::string(kBufferSize, ' ');
  MessageLongFields longFields;

  static constexpr std::size_t kBufferSize = 19200;
};

// The header texts the lists are made of (To, From, Subject, Blocks), from a header block.
// Each text ends at a zero byte, as the record's texts do.
void SplitListFields(const std::uint8_t* block, CurrentHeaderRecord& h);
// Every header text.
void SplitHeader(const std::uint8_t* block, CurrentHeaderRecord& h);

}  // namespace wm
