#pragma once
// What the painters draw with. Text is bytes as the board sent them; the platform maps
// them to glyphs. Character cells are 8 x 12 pixels whatever the real font.

#include <string_view>

#include "platform/ui/geometry.h"

namespace wm::ui {

// How the bytes of a text become glyphs: the DOS character set (code page 437), or UTF-8
// for the messages that say they are written in it.
enum class TextEncoding { Cp437, Utf8 };

class Canvas {
 public:
  virtual ~Canvas() = default;
  // The encoding of the texts drawn from now on; Cp437 until set.
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  TextEncoding Encoding() const { return encoding_; }
  // A rectangle filled with the brush and outlined with the pen (1 pixel black by default).
  virtual void FillRect(Rect r, Color brush, Color pen = {}, int penWidth = 1) = 0;
  // Text with its top-left corner at (x, y), in the colour, with a transparent background
  // unless a background colour is given.
  virtual void Text(int x, int y, std::string_view bytes, Color color) = 0;
  virtual void TextOnBackground(int x, int y, std::string_view bytes, Color color,
                                Color background) = 0;
  virtual void Line(int x1, int y1, int x2, int y2, Color pen, int penWidth = 1) = 0;
  virtual void Invert(Rect r) = 0;

 private:
  TextEncoding encoding_ = TextEncoding::Cp437;
};

}  // namespace wm::ui
