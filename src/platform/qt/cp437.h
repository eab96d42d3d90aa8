#pragma once
// The one place where bytes become glyphs and typed characters become bytes again. Text in
// the core is code page 437, as the boards sent it; Qt shows Unicode.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace wm::qt {

// The glyph of a byte as the DOS screen font draws it: 0x01 a smiling face, 0xC9 the
// top-left corner of a double frame, 0xE3 pi.
char16_t Cp437Glyph(unsigned char byte);

// Every byte as its glyph, line breaks and tabs included (for painting in character cells).
QString GlyphsFromCp437(std::string_view bytes);

// Bytes shown as text: CR LF is a line break, a tab stays a tab, every other byte is its
// glyph (so a lone CR or LF keeps its place and comes back unchanged).
QString FromCp437(std::string_view bytes);

// The bytes of a message that says it is written in UTF-8; a byte that is no part of a
// UTF-8 character becomes the replacement character U+FFFD.
QString FromUtf8Text(std::string_view bytes);

// Text typed or pasted back to bytes: a line break (LF, CR LF, a lone CR, U+2028, U+2029)
// becomes CR LF, a tab stays a tab, a glyph becomes its byte, anything else "?".
std::string ToCp437(QStringView text);

}  // namespace wm::qt
