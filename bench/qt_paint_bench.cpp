// A full repaint of the colour view in the Qt host: a 60-line ANSI message against a plain
// message of the same lines without their codes, both through the real paint handling
// (header panel and message area) on a QPainter via the Qt canvas.
//
// Two measures of each: MainWindow::Paint into an image of the client area (the painters and
// the canvas alone), and a repaint of the main window's client widget (the same under Qt's
// paint event and backing store, as the window does it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/main_view.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"
#include "shell/main_window.h"
#include "support/qt_window.h"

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

// A folder of two messages: the ANSI one and the plain one.
std::string Folder() {
  std::string out = Field("Paint bench", 128);
  for (bool ansi : {true, false}) {
    std::string text;
    for (int i = 0; i < kLines; ++i) text += (ansi ? AnsiLine(i) : Stripped(AnsiLine(i))) + "\xE3";
    std::size_t blocks = 1 + (text.size() + 127) / 128;
    text.resize((blocks - 1) * 128, ' ');
    std::string h = " " + Field("1", 7) + Field("06-05-94", 8) + Field("09:07", 5) +
                    Field("ALL", 25) + Field("SYSOP", 25) + Field(ansi ? "ANSI" : "Plain", 25) +
                    Field("", 12) + Field("", 8) + Field(std::to_string(blocks), 6) + "\xE1" +
                    std::string(4, '\0') + " ";
    out += h + text;
  }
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
  void Show(bool ansi) {
    window->Parts().store.RestorePosition(ansi ? 1 : 2);
    window->Parts().store.ShowCurrentMessage();
    QApplication::processEvents();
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

}  // namespace

int main(int argc, char** argv) {
  return wm::bench::RunWithWindow(argc, argv, theWindow);
}
