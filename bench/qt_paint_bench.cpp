// A full repaint of the colour view in the Qt host: a 60-line ANSI message against a plain
// message of the same lines without their codes, both through the real paint handling
// (header panel and message area) on a QPainter via the Qt canvas.
//
// Two measures of each: MainWindow::Paint into an image of the client area (the painters and
// the canvas alone), and a repaint of the main window's client widget (the same under Qt's
// paint event and backing store, as the window does it).
//
// And the largest message of today's packets, 19,000 characters in paragraphs of one line
// (plain, Ctrl-A and ANSI coloured), at the default window size (80 columns, 31 rows): painted
// wrapped against the same painted cut (View|Wrap Long Lines off), from its top and from its
// last row, and repainted with the scroll bar set; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/main_view.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"
#include "shell/main_window.h"
#include "support/qt_window.h"
#include "support/qwk_text.h"
#include "support/runs.h"
#include "viewer/painters.h"

namespace {

constexpr int kLines = 60;
constexpr int kClientW = 712, kClientH = 93 + 12 * kLines;  // every line shows

// One line of a board's ANSI message: eight coloured words, some on a background, 72
// characters drawn.
std::string AnsiLine(int i) {
  std::string line;
  for (int w = 0; w < 8; ++w) {
    int colour = 30 + (i + w) % 8;
    line += "\x1b[" + std::string((i + w) % 3 == 0 ? "1;" : "") + std::to_string(colour);
    if ((i + w) % 4 == 0) line += ";4" + std::to_string((i * 3 + w) % 8);
    line += "m";
    std::string word = "word" + std::to_string(i * 8 + w);
    word.resize(8, (i + w) % 5 == 0 ? '\xCD' : '.');
    line += word + " ";
  }
  return line + "\x1b[0m";
}

// The same line without its codes.
std::string Stripped(const std::string& line) {
  std::string out;
  for (std::size_t p = 0; p < line.size(); ++p) {
    if (line[p] == '\x1b') {
      while (p < line.size() && line[p] != 'm') ++p;
      continue;
    }
    out += line[p];
  }
  return out;
}

std::string Field(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// A folder's record of these lines.
std::string Record(const std::vector<std::string>& lines, const std::string& subject) {
  std::string text;
  for (const std::string& line : lines) text += line + "\xE3";
  std::size_t blocks = 1 + (text.size() + 127) / 128;
  text.resize((blocks - 1) * 128, ' ');
  std::string h = " " + Field("1", 7) + Field("06-05-94", 8) + Field("09:07", 5) +
                  Field("ALL", 25) + Field("SYSOP", 25) + Field(subject, 25) + Field("", 12) +
                  Field("", 8) + Field(std::to_string(blocks), 6) + "\xE1" + std::string(4, '\0') +
                  " ";
  return h + text;
}

// The long messages, in the order of the folder after the first two.
constexpr wm::bench::CodeKind kLongKinds[] = {wm::bench::kPlainCodes, wm::bench::kCtrlACodes,
                                              wm::bench::kAnsiCodes};
const char* const kLongNames[] = {"plain", "Ctrl-A", "ANSI"};

constexpr int kDefaultW = 712, kDefaultH = 474;

// The message with each line broken where the wrapped view breaks it at the default width,
// codes and all: the same rows of the same cells, which the cut view draws as they stand. A
// blank at a break belongs to neither row and goes.
std::vector<std::string> BrokenAsShown(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  const wm::ColorCodes codes = wm::FindColorCodes(lines);
  for (const std::string& line : lines) {
    wm::MessagePaint paint;
    paint.lines = std::span<const std::string>(&line, 1);
    paint.client = {kDefaultW, kDefaultH};
    paint.codes = codes;
    paint.wrap = paint.terminal = true;
    std::vector<std::string> rows(1);
    for (std::size_t at = 0; at < line.size(); ++at) {
      const wm::ShownPlace place = wm::PlaceOf(paint, 0, at);
      const auto row = static_cast<std::size_t>(std::max(place.row, 0));
      if (row >= rows.size()) rows.resize(row + 1);
      if (line[at] == ' ' && row > 0 && place.column == 0 && rows[row].empty()) continue;
      rows[row] += line[at];
    }
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return out;
}

// A folder of the ANSI page, the plain page, the three long messages and each of them broken
// as shown.
std::string Folder() {
  std::string out = Field("Paint bench", 128);
  for (bool ansi : {true, false}) {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back(ansi ? AnsiLine(i) : Stripped(AnsiLine(i)));
    out += Record(lines, ansi ? "ANSI" : "Plain");
  }
  for (wm::bench::CodeKind kind : kLongKinds)
    out += Record(wm::bench::LongMessageLines(kind), "Long");
  for (wm::bench::CodeKind kind : kLongKinds)
    out += Record(BrokenAsShown(wm::bench::LongMessageLines(kind)), "Broken");
  return out;
}

// The program's window on the Qt host with the folder loaded, offscreen.
struct Window : wm::bench::QtBenchWindow {
  Window()
      : QtBenchWindow("wrenmail-paint", [](const std::string& dir) {
          std::ofstream(dir + "/BENCH.DB", std::ios::binary) << Folder();
        }) {
    host->MoveMainWindow({0, 0, kClientW + 8, kClientH + 46});
    for (int i = 0; i < 100 && view->Client()->size() != QSize(kClientW, kClientH); ++i)
      QApplication::processEvents();
    window->Parts().store.ResetLists();
    window->Shared().settings.SetKind(wm::DatabaseKind::Folder);
    window->Shared().settings.databaseFile.set("BENCH.DB");
    window->Parts().store.LoadDatabase();
    window->Parts().store.GoTo(wm::ViewMode::AllMessages,
                               window->Parts().store.State().currentNumber);
  }
  void Show(bool ansi) { ShowNumber(ansi ? 1 : 2); }
  void ShowNumber(long n) {
    window->Parts().store.RestorePosition(n);
    window->Parts().store.ShowCurrentMessage();
    QApplication::processEvents();
  }
  // The client area of this size, as the layout step placed it.
  bool Resize(int w, int h) {
    host->MoveMainWindow({0, 0, w + 8, h + 46});
    for (int i = 0; i < 100 && view->Client()->size() != QSize(w, h); ++i)
      QApplication::processEvents();
    return view->Client()->size() == QSize(w, h) && window->Parts().display.ClientSize().w == w;
  }
  // View|Wrap Long Lines as asked.
  void Wrap(bool on) {
    if (window->Parts().display.Switches().wrapLines != on) window->Command(wm::menu::kWrapLines);
  }
};

// Made once the application exists, and gone before it is.
Window* theWindow = nullptr;

Window& TheWindow() {
  return *theWindow;
}

void BM_PaintColorView(benchmark::State& state) {
  bool ansi = state.range(0) != 0;
  Window& w = TheWindow();
  w.Show(ansi);
  if (w.window->Parts().display.State().hasAnsiCodes != ansi ||
      w.view->Client()->size() != QSize(kClientW, kClientH))
    state.SkipWithError("the message or the window is not as expected");
  QImage image(kClientW, kClientH, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    wm::qt::QtCanvas canvas(painter);
    w.window->Paint(canvas);
  }
  state.SetLabel(ansi ? "ansi" : "plain");
}

void BM_RepaintClient(benchmark::State& state) {
  bool ansi = state.range(0) != 0;
  Window& w = TheWindow();
  w.Show(ansi);
  for (auto _ : state) w.view->Client()->repaint();
  state.SetLabel(ansi ? "ansi" : "plain");
}

BENCHMARK(BM_PaintColorView)->ArgName("ansi")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintClient)->ArgName("ansi")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// args: the long message (0 plain, 1 Ctrl-A, 2 ANSI); how it is shown (0 cut, 1 wrapped, 2 cut
// after it was broken into the rows the wrapped view shows: the same page without the
// wrapping); from its last row; and the measure (0 the paint into an image, 1 the repaint of
// the client widget with its scroll bar).
void BM_PaintLongMessage(benchmark::State& state) {
  Window& w = TheWindow();
  const auto kind = static_cast<std::size_t>(state.range(0));
  const bool wrap = state.range(1) == 1, end = state.range(2) != 0, repaint = state.range(3) != 0;
  if (!w.Resize(kDefaultW, kDefaultH)) state.SkipWithError("the window is not at its default size");
  w.Wrap(wrap);
  const long broken = state.range(1) == 2 ? static_cast<long>(std::size(kLongKinds)) : 0;
  w.ShowNumber(3 + broken + static_cast<long>(kind));
  wm::Display& display = w.window->Parts().display;
  display.ScrollMessageArea(end ? display.MessageScrollRange().last : 0);
  state.counters["rows"] = display.MessageScrollRange().last + display.MessageScrollRange().page;
  QImage image(kDefaultW, kDefaultH, QImage::Format_RGB32);
  for (auto _ : state) {
    if (repaint) {
      w.view->Client()->repaint();
    } else {
      QPainter painter(&image);
      wm::qt::QtCanvas canvas(painter);
      w.window->Paint(canvas);
    }
  }
  w.Wrap(true);
  w.Resize(kClientW, kClientH);
  const char* const shown[] = {" cut", " wrapped", " broken, cut"};
  state.SetLabel(std::string(kLongNames[kind]) + shown[state.range(1)]);
}
BENCHMARK(BM_PaintLongMessage)
    ->ArgNames({"kind", "wrap", "end", "repaint"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

class Reporter : public wm::bench::RatioReporter {
 public:
  Reporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary(std::ostream&) const {
    std::printf(
        "\nThe message of 19,000 characters at 712 x 474 (us): wrapped against the same rows "
        "given as lines and cut (target <= 1.1), and against the message cut:\n");
    for (int kind = 0; kind < 3; ++kind)
      for (int repaint = 0; repaint < 2; ++repaint)
        for (int end = 0; end < 2; ++end) {
          auto name = [&](int wrap) {
            return "BM_PaintLongMessage/kind:" + std::to_string(kind) +
                   "/wrap:" + std::to_string(wrap) + "/end:" + std::to_string(end) +
                   "/repaint:" + std::to_string(repaint);
          };
          const double cut = Time(name(0)), wrapped = Time(name(1)), broken = Time(name(2));
          if (cut > 0 && wrapped > 0 && broken > 0)
            std::printf(
                "  %-6s %-7s from its %s: wrapped %7.1f, the rows as lines %7.1f (ratio %.3f), "
                "cut %7.1f (ratio %.3f)\n",
                kLongNames[kind], repaint != 0 ? "repaint" : "paint", end != 0 ? "end" : "top",
                wrapped, broken, wrapped / broken, cut, wrapped / cut);
        }
  }
};

}  // namespace

int main(int argc, char** argv) {
  return wm::bench::RunWithWindow<Window, Reporter>(argc, argv, theWindow);
}
