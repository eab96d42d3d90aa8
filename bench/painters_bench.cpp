// The colour view's painters alone, on a canvas that only counts what it is given:
// - a 60-line ANSI or "@X" message in the DOS set and the same message in UTF-8 (its frame
//   characters three bytes each, an accented letter in every word), all 60 lines shown;
// - a message of 19,000 characters as boards send them today (each paragraph one line of 300
//   to 900 characters, quotes, a tagline), plain, "@X", ANSI or Ctrl-A coloured, painted at
//   640 x 480 (71 columns, 32 rows) from its top and from its end, wrapped and cut, and its
//   rows counted for the scroll bar. The ratios of wrapped to cut are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/qwk_text.h"
#include "support/runs.h"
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

using Kind = wm::bench::CodeKind;
constexpr Kind kPlain = wm::bench::kPlainCodes, kAt = wm::bench::kAtCodes,
               kAnsi = wm::bench::kAnsiCodes, kCtrlA = wm::bench::kCtrlACodes;
const char* const kKindNames[] = {"plain", "@X", "ANSI", "Ctrl-A"};

std::vector<std::string> LongMessage(Kind kind) {
  return wm::bench::LongMessageLines(kind);
}

wm::MessagePaint LongPaint(const std::vector<std::string>& lines, bool wrap) {
  wm::MessagePaint paint;
  paint.lines = lines;
  paint.client = {640, 480};
  paint.codes = wm::FindColorCodes(lines);
  paint.wrap = wrap;
  paint.terminal = true;
  return paint;
}

// args: kind, wrapped, from the end.
void BM_PaintLong(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const std::vector<std::string> lines = LongMessage(kind);
  wm::MessagePaint paint = LongPaint(lines, state.range(1) != 0);
  paint.first = state.range(2) != 0 ? wm::MaxFirstRow(paint) : 0;
  CountingCanvas canvas;
  for (auto _ : state) wm::PaintMessage(canvas, paint);
  benchmark::DoNotOptimize(canvas.calls);
  state.counters["rows"] = wm::MessageRows(paint);
}
BENCHMARK(BM_PaintLong)
    ->ArgNames({"kind", "wrap", "end"})
    ->ArgsProduct({{kPlain, kAt, kAnsi, kCtrlA}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// What the scroll bar and Page Up and Down ask at every scroll: the rows.
void BM_RowsLong(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const std::vector<std::string> lines = LongMessage(kind);
  const wm::MessagePaint paint = LongPaint(lines, state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(wm::MessageRows(paint));
}
BENCHMARK(BM_RowsLong)
    ->ArgNames({"kind", "wrap"})
    ->ArgsProduct({{kPlain, kAt, kAnsi, kCtrlA}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

class Reporter : public wm::bench::RatioReporter {
 public:
  Reporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary(std::ostream&) const {
    std::printf("\nThe message of 19,000 characters, wrapped against cut (time in us):\n");
    for (int kind = 0; kind < 4; ++kind) {
      for (int end = 0; end < 2; ++end) {
        const std::string name = "BM_PaintLong/kind:" + std::to_string(kind);
        const double cut = Time(name + "/wrap:0/end:" + std::to_string(end));
        const double wrapped = Time(name + "/wrap:1/end:" + std::to_string(end));
        if (cut > 0 && wrapped > 0)
          std::printf("  %-6s from its %s: wrapped %8.1f, cut %8.1f, ratio %.2f\n",
                      kKindNames[kind], end != 0 ? "end" : "top", wrapped, cut, wrapped / cut);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(argc, argv, {})) return 1;
  return wm::bench::RunWithSummary<Reporter>([] { return std::string(); });  // no folder made
}
