#pragma once
// The message last read (or, during a walk, the header last walked). Its header block
// and conference name live in Settings (HeaderBlock, ListLine), as the record keeps them.

#include <cstdint>
#include <string>
#include <string_view>

namespace wm {

struct CurrentMessage {
  int blockCount = 0;               // parsed from the header's block-count field
  int currentConferenceNumber = 0;  // from the two conference bytes, low byte first
  // The message text buffer: blanks, overwritten from the start by the text blocks. It
  // holds at least 19,200 characters and grows for longer messages.
  std::string text = std::string(kBufferSize, ' ');

  static constexpr std::size_t kBufferSize = 19200;
};

// The text without its trailing spaces; a text of spaces only keeps one ("ALL   " gives
// "ALL", "   " gives " ", "" stays "").
std::string TrimRight(std::string_view text);
// The same as a view into the text given.
std::string_view TrimRightView(std::string_view text);

// A decimal number as the header fields and the lists hold them: leading spaces, an
// optional sign, then digits and nothing else. False when the text is no such number or
// does not fit.
bool ParseDecimal(std::string_view text, long& value);

}  // namespace wm
