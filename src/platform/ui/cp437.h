#pragma once
// Code page 437, the DOS character set of packets, replies and wr.tag: the glyph of each
// byte, the byte of a character, the UTF-8 characters of today's messages, and their text
// made DOS text for the places that hold DOS bytes only. The platform draws with the same
// table, so a byte looks the same wherever it is shown.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/canvas.h"

namespace wm::ui {

// The glyph of a byte as the DOS screen font draws it: 0x01 a smiling face, 0xC9 the
// top-left corner of a double frame, 0xE3 pi; 0x00 stays NUL. No two bytes share a glyph.
char16_t Cp437Glyph(unsigned char byte);

// The byte whose glyph is the character, and two look-alikes that people type: beta for the
// sharp s (0xE1) that DOS drew as one, the ohm sign for omega (0xEA). Nothing when the code
// page lacks it. The glyphs of the control bytes give those bytes (a smiling face 0x01).
std::optional<unsigned char> Cp437Byte(char32_t c);

// One UTF-8 character at `at`: its code point and its length in bytes. Length 0 when the
// byte there starts none: a stray continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, or a character cut short by the end of the text.
struct Utf8Char {
  char32_t code = 0;
  int length = 0;
};
Utf8Char DecodeUtf8(std::string_view bytes, std::size_t at);

// Appends a code point (at most U+10FFFF) as its UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t code);

// UTF-8 text as DOS bytes, for a reply or wr.tag taken from a message written in UTF-8.
// ASCII bytes (CR, LF, tabs and kludge bytes too) stay as they are. A character becomes
// its byte where the code page has one; a character whose glyph is a control byte's (the
// arrow of ESC, the note of CR) or whose byte is the packet's line end (pi, 0xE3) gets a
// stand-in instead, so no line break, escape or end of file appears that the text did not
// hold. Characters the code page lacks become
// stand-ins: quotes ' and ", dashes "-", the ellipsis "...", wide blanks a blank, letters
// their plain letter ("ł" is "l"), marks of no width nothing, and "?" the rest (an emoji
// too). Each byte that is no part of a well-formed character becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

// Text of a box or message in this encoding as DOS bytes: UTF-8 converted as above, DOS
// text unchanged.
std::string AsCp437(std::string_view text, TextEncoding encoding);

}  // namespace wm::ui
