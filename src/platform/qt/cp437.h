#pragma once
// The one place where bytes become Qt's text and typed characters become bytes again. Text in
// the core is code page 437 (or UTF-8 where a message says so), as the boards sent it; Qt
// shows Unicode. The code page's table is the core's (platform/ui/cp437.h).

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "platform/ui/cp437.h"

namespace wm::qt {

// The glyph of a byte as the DOS screen font draws it (the core's one table).
using ui::Cp437Glyph;

// Every byte as its glyph, line breaks and tabs included (for painting in character cells).
QString GlyphsFromCp437(std::string_view bytes);

// Bytes shown as text: CR LF is a line break, a tab stays a tab, every other byte is its
// glyph (so a lone CR or LF keeps its place and comes back unchanged).
QString FromCp437(std::string_view bytes);

// The bytes of a message that says it is written in UTF-8; a byte that is no part of a
// UTF-8 character becomes the replacement character U+FFFD.
QString FromUtf8Text(std::string_view bytes);

// The edit box's form of a message written in UTF-8: CR LF is a line break, a tab stays a
// tab, a control byte is its DOS glyph as in FromCp437 (a kludge line's 0x01, a lone CR), a
// UTF-8 character is itself, and each byte of a broken one is U+FFFD.
QString FromUtf8EditText(std::string_view bytes);

// Text typed or pasted into such a box back to bytes: line breaks CR LF, a control byte's
// glyph its byte, a character its UTF-8 bytes (a lone surrogate "?").
std::string ToUtf8EditText(QStringView text);

// One step of FromUtf8EditText from `at`: the bytes it reads and the UTF-16 units it gives.
struct Utf8Step {
  int bytes = 1, units = 1;
};
Utf8Step NextUtf8Step(std::string_view bytes, std::size_t at);

// Text typed or pasted back to bytes: a line break (LF, CR LF, a lone CR, U+2028, U+2029)
// becomes CR LF, a tab stays a tab, a glyph becomes its byte, anything else "?".
std::string ToCp437(QStringView text);

}  // namespace wm::qt
