/*
 * Converts between the core's bytes and Qt's UTF-16 text, for code page 437 and for UTF-8. The
 * edit-box conversions treat line ends alike: CR LF shrinks to one unit on the way in, and a break
 * grows to CR LF on the way out. No state is kept between calls. NextUtf8Step repeats the
 * decisions of FromUtf8EditText without building text, so the two must change together or offsets
 * computed from the steps drift.
 */
#include "platform/qt/cp437.h"

#include <optional>

namespace wm::qt {

namespace {

// Qt's text documents separate paragraphs with U+2029 and break lines inside one with U+2028.
bool IsBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

}  // namespace

QString GlyphsFromCp437(std::string_view bytes) {
  // One unit per byte keeps indexes equal on both sides; the loop fills every slot left
  // uninitialized here.
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[static_cast<qsizetype>(i)] = QChar(Cp437Glyph(static_cast<unsigned char>(bytes[i])));
  return out;
}

QString FromCp437(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += QChar(u'\n');
      ++i;
    } else {
      out += QChar(b == '\t' ? u'\t' : Cp437Glyph(b));
    }
  }
  return out;
}

std::string ToCp437(QStringView text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (IsBreak(c)) {
      // Takes the LF along with its CR, or a pasted CR LF would give two line breaks.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\r\n";
    } else if (c == u'\t') {
      out += '\t';
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
               QChar::isLowSurrogate(text[i + 1].unicode())) {
      out += '?';  // one character outside the code page
      ++i;
    } else {
      std::optional<unsigned char> b = ui::Cp437Byte(c);
      out += b ? static_cast<char>(*b) : '?';
    }
  }
  return out;
}

QString FromUtf8Text(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// `at` must lie inside bytes. A step reads at least one byte, so a loop over it ends. U+20AC gives
// {3, 1}, U+1F600 gives {4, 2}.
Utf8Step NextUtf8Step(std::string_view bytes, std::size_t at) {
  if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') return {2, 1};
  auto [c, n] = ui::DecodeUtf8(bytes, at);
  if (n == 0) return {1, 1};
  return {n, c > 0xFFFF ? 2 : 1};
}

QString FromUtf8EditText(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += QChar(u'\n');
      i += 2;
      continue;
    }
    // Tested before decoding because control bytes are valid UTF-8: a lone CR put in raw would
    // come back as CR LF.
    if (b < 0x20 || b == 0x7F) {
      out += QChar(b == '\t' ? u'\t' : Cp437Glyph(b));
      ++i;
      continue;
    }
    auto [c, n] = ui::DecodeUtf8(bytes, i);
    if (n == 0) {
      out += QChar(QChar::ReplacementCharacter);
      // Skips one byte only, so decoding resumes at the very next one.
      ++i;
    } else {
      char32_t units[1] = {c};
      out += QString::fromUcs4(units, 1);
      i += static_cast<std::size_t>(n);
    }
  }
  return out;
}

std::string ToUtf8EditText(QStringView text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (IsBreak(c)) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\r\n";
      continue;
    }
    // The glyphs that stand for control bytes in this box are those bytes again.
    if (std::optional<unsigned char> b = ui::Cp437Byte(c);
        c != 0 && b && (*b < 0x20 || *b == 0x7F)) {
      out += static_cast<char>(*b);
      continue;
    }
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      // The halves D83D DE00 join to 1F600; encoded separately they would not be valid UTF-8.
      code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      out += '?';
      continue;
    }
    ui::AppendUtf8(out, code);
  }
  return out;
}

}  // namespace wm::qt
