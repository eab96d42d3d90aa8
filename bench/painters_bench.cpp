// The coded views' painters alone, on a canvas that only counts what it is given: a 60-line
// ANSI or "@X" message in the DOS set and the same message in UTF-8 (its frame characters
// three bytes each, an accented letter in every word), all 60 lines shown.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "viewer/painters.h"

namespace {

constexpr int kLines = 60;
constexpr wm::ui::Size kClient{712, 93 + 12 * kLines};

class CountingCanvas : public wm::ui::Canvas {
 public:
  void FillRect(wm::ui::Rect, wm::ui::Color, wm::ui::Color, int) override { ++calls; }
  void Text(int x, int, std::string_view bytes, wm::ui::Color) override {
    calls += x;
    bytes_ += bytes.size();
  }
  void TextOnBackground(int x, int y, std::string_view bytes, wm::ui::Color c,
                        wm::ui::Color) override {
    Text(x, y, bytes, c);
  }
  void Line(int, int, int, int, wm::ui::Color, int) override {}
  void Invert(wm::ui::Rect) override {}
  long calls = 0;
  std::size_t bytes_ = 0;
};

// Eight coloured words a line, some on a background, some of frame characters: 72 cells.
std::string Line(int i, bool ansi, bool utf8) {
  const std::string frame = utf8 ? "\xE2\x95\x90" : "\xCD";
  const std::string accent = utf8 ? "\xC3\xA9" : "\x82";
  std::string line;
  for (int w = 0; w < 8; ++w) {
    int colour = (i + w) % 8;
    bool bright = (i + w) % 3 == 0, ground = (i + w) % 4 == 0;
    if (ansi) {
      line += "\x1b[" + std::string(bright ? "1;" : "") + std::to_string(30 + colour);
      if (ground) line += ";4" + std::to_string((i * 3 + w) % 8);
      line += "m";
    } else {
      const char* hex = "0123456789ABCDEF";
      line +=
          std::string("@X") + hex[ground ? (i * 3 + w) % 8 : 0] + hex[colour + (bright ? 8 : 0)];
    }
    std::string word = accent + "word" + std::to_string(i * 8 + w);
    while (wm::CellCount(word, utf8) < 8) word += (i + w) % 5 == 0 ? frame : ".";
    line += word + " ";
  }
  return line + (ansi ? "\x1b[0m" : "@X07");
}

void BM_PaintCoded(benchmark::State& state) {
  const bool ansi = state.range(0) != 0, utf8 = state.range(1) != 0;
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(Line(i, ansi, utf8));
  wm::MessagePaint paint;
  paint.lines = lines;
  paint.client = kClient;
  paint.utf8 = utf8;
  CountingCanvas canvas;
  for (auto _ : state) {
    if (ansi)
      wm::PaintAnsiCodes(canvas, paint);
    else
      wm::PaintAtCodes(canvas, paint);
  }
  benchmark::DoNotOptimize(canvas.calls);
  state.counters["bytes"] =
      static_cast<double>(canvas.bytes_) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintCoded)
    ->ArgNames({"ansi", "utf8"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
