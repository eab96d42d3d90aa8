// ANSI art drawn into rows of cells, as the colour view needs them: by our terminal screen
// (AnsiScreen) and by libvterm, Debian's terminal library, on the same art in the same run.
// Each engine turns the message's lines into rows of cells with PC palette colours; libvterm
// is handed the lines as a board's caller's terminal gets them (CR LF between lines, the DOS
// set's bytes as characters of their own, ESC[2J followed by a home, as at a board, and
// ESC[s and ESC[u as ESC 7 and ESC 8, the only save and restore it reads) and its cells are
// read back with vterm_screen_get_cell. Before timing, the two results are
// compared cell by cell (character, and colour where one is drawn); the differences are
// printed at the end with the ratios.
//
// The art, made the same way every run:
// - advert: a board's advert that clears the screen, draws a frame and goes back over it
//   (ESC[A, ESC[nC, ESC[nD, ESC[H, ESC[s, ESC[u, ESC[K, ESC[J), 18 lines;
// - drawing: an 80 x 24 colour drawing of block characters, each colour change a sequence,
//   runs of blanks as ESC[nC as drawing programs save them, some rows exactly 80 wide;
// - tall: 150 rows of such a drawing, so the screen scrolls, with lines that go up a row to
//   draw over the one above;
// - frames: ten frames drawn over each other from ESC[H.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/runs.h"
#include "viewer/ansi_screen.h"

#if WRENMAIL_VTERM
#include <vterm.h>
#endif

namespace {

using Rows = std::vector<std::vector<wm::ScreenCell>>;

enum Art { kAdvert, kDrawing, kTall, kFrames };
const char* const kArtNames[] = {"advert", "drawing", "tall", "frames"};

std::string Sgr(int bright, int fg, int bg) {
  return "\x1b[" + std::to_string(bright) + ";" + std::to_string(30 + fg) + ";" +
         std::to_string(40 + bg) + "m";
}

std::vector<std::string> Advert() {
  std::vector<std::string> lines = {"\x1b[0m\x1b[2J\x1b[H\x1b[1;34m\xC9" + std::string(76, '\xCD') +
                                    "\xBB"};
  for (int r = 0; r < 14; ++r) lines.push_back("\x1b[1;34m\xBA\x1b[76C\xBA");
  lines.push_back("\x1b[1;34m\xC8" + std::string(76, '\xCD') + "\xBC");
  // Back over the frame: the board's name, its software, the way in.
  lines.push_back("\x1b[14A\x1b[20C\x1b[1;33;44m  Wrenmail Online BBS - Running Synchronet  " +
                  std::string("\x1b[0m\x1b[2B\x1b[40D\x1b[1;37mtelnet://bbs.example.org:23"));
  lines.push_back(
      "\x1b[s\x1b[3B\x1b[10D\x1b[5;31m  NEW  \x1b[u\x1b[0;36m Mystic, Enigma, Synchronet "
      "\x1b[K\x1b[2B\x1b[30C\x1b[1;32mQWK networking daily");
  lines.push_back("\x1b[20;1H\x1b[0;35m" + std::string(79, '\xDC') + "\x1b[J\x1b[0m");
  return lines;
}

// Rows of block characters in runs of colours, blanks as forward moves.
std::vector<std::string> Drawing(int rows, unsigned seed, bool overdraw) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const char blocks[] = {'\xB0', '\xB1', '\xB2', '\xDB', '\xDC', '\xDF', '\xDD', '\xDE'};
  std::vector<std::string> lines = {"\x1b[0m\x1b[2J\x1b[1;1H"};
  for (int r = 0; r < rows; ++r) {
    std::string line = r == 0 ? lines.back() : std::string();
    int column = 0;
    const int width = r % 5 == 0 ? 80 : 60 + below(20);
    while (column < width) {
      const int run = std::min(width - column, 1 + below(9));
      if (below(4) == 0) {
        line += "\x1b[" + std::to_string(run) + "C";
      } else {
        line += Sgr(below(2), below(8), below(8));
        for (int k = 0; k < run; ++k) line += blocks[below(8)];
      }
      column += run;
    }
    if (overdraw && r % 7 == 6) line += "\x1b[A\x1b[255D\x1b[1;37m\xFE\x1b[B";
    if (r == 0)
      lines.back() = line;
    else
      lines.push_back(line + "\x1b[0m");
  }
  return lines;
}

std::vector<std::string> Frames() {
  std::vector<std::string> lines;
  for (int frame = 0; frame < 10; ++frame) {
    std::vector<std::string> art = Drawing(12, 100 + static_cast<unsigned>(frame), false);
    art[0] = "\x1b[H" + art[0].substr(art[0].find("\x1b[1;1H") + 6);
    lines.insert(lines.end(), art.begin(), art.end());
  }
  lines.front() = "\x1b[2J" + lines.front();
  return lines;
}

std::vector<std::string> ArtOf(Art art) {
  switch (art) {
    case kAdvert:
      return Advert();
    case kDrawing:
      return Drawing(24, 7, false);
    case kTall:
      return Drawing(150, 11, true);
    default:
      return Frames();
  }
}

Rows Ours(const std::vector<std::string>& lines) {
  wm::AnsiScreen screen({}, false);
  for (const std::string& line : lines) {
    screen.Write(line);
    screen.EndLine();
  }
  Rows rows(static_cast<std::size_t>(screen.Rows()));
  for (int r = 0; r < screen.Rows(); ++r) {
    const auto cells = screen.Row(r);
    rows[static_cast<std::size_t>(r)].assign(cells.begin(), cells.end());
  }
  return rows;
}

#if WRENMAIL_VTERM

constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// libvterm as a board's caller's terminal: 80 x 25, the rows that scroll off kept.
class Vterm {
 public:
  Vterm() : vt_(vterm_new(wm::AnsiScreen::kScreenRows, wm::AnsiScreen::kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.sb_pushline = &Vterm::PushLine;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Vterm() { vterm_free(vt_); }
  Vterm(const Vterm&) = delete;
  Vterm& operator=(const Vterm&) = delete;

  Rows Draw(const std::vector<std::string>& lines) {
    vterm_screen_reset(screen_, 1);
    rows_.clear();
    for (const std::string& line : lines) {
      Feed(line);
      vterm_input_write(vt_, "\r\n", 2);
    }
    VTermScreenCell cell;
    for (int r = 0; r < wm::AnsiScreen::kScreenRows; ++r) {
      std::vector<wm::ScreenCell>& row = rows_.emplace_back();
      for (int c = 0; c < wm::AnsiScreen::kColumns; ++c) {
        vterm_screen_get_cell(screen_, {r, c}, &cell);
        row.push_back(Cell(cell));
      }
    }
    for (auto& row : rows_)
      while (!row.empty() && row.back().Empty()) row.pop_back();
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
    return std::move(rows_);
  }

 private:
  // The DOS set's bytes (and the glyphs below 32) as characters of a private area, so each
  // is one character that is read back as its byte.
  void Feed(const std::string& line) {
    input_.clear();
    for (std::size_t p = 0; p < line.size(); ++p) {
      const auto b = static_cast<unsigned char>(line[p]);
      const bool control =
          b == 0x1B || b == '\r' || b == '\n' || b == '\b' || b == '\t' || b == '\a' || b == 0;
      if (b >= 0x80 || (b < 0x20 && !control)) {
        const char32_t c = 0xE000 + b;
        input_ += static_cast<char>(0xE0 | (c >> 12));
        input_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        input_ += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        input_ += static_cast<char>(b);
      }
      if (line.compare(p, 4, "\x1b[2J") == 0) {
        input_ += "[2J\x1b[H";  // a board's clear homes the cursor
        p += 3;
      } else if (line.compare(p, 3, "\x1b[s") == 0 || line.compare(p, 3, "\x1b[u") == 0) {
        input_ += line[p + 2] == 's' ? '7' : '8';  // libvterm reads DEC's save and restore only
        p += 2;
      }
    }
    vterm_input_write(vt_, input_.data(), input_.size());
  }

  static int Index(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
  }

  static wm::ScreenCell Cell(const VTermScreenCell& in) {
    int fg = Index(in.fg, true), bg = Index(in.bg, false);
    int color = fg < 0 ? 15 : kAnsiToPc[fg & 7] | ((fg & 8) || in.attrs.bold ? 8 : 0);
    int ground = (bg < 0 ? 0 : kAnsiToPc[bg & 7] | (bg & 8)) | (in.attrs.blink ? 8 : 0);
    if (in.attrs.reverse) std::swap(color, ground);
    wm::ScreenCell out;
    const uint32_t c = in.chars[0];
    if (c == 0 && ground == 0) return out;  // never drawn, or erased on black
    out.bytes[0] = static_cast<char>(c == 0 ? ' ' : c >= 0xE000 ? c - 0xE000 : c);
    out.size = 1;
    out.color = static_cast<std::uint8_t>(color);
    out.background = static_cast<std::uint8_t>(ground);
    return out;
  }

  static int PushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Vterm*>(user);
    std::vector<wm::ScreenCell>& row = self->rows_.emplace_back();
    for (int c = 0; c < cols; ++c) row.push_back(Cell(cells[c]));
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  Rows rows_;
  std::string input_;
};

#endif

// The cells where the two engines differ: a character, or the colour of one drawn.
int Differences(const Rows& a, const Rows& b, std::string& first) {
  int count = 0;
  const std::size_t rows = std::max(a.size(), b.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < 80; ++c) {
      wm::ScreenCell x, y;
      if (r < a.size() && c < a[r].size()) x = a[r][c];
      if (r < b.size() && c < b[r].size()) y = b[r][c];
      const char cx = x.Empty() ? ' ' : x.bytes[0], cy = y.Empty() ? ' ' : y.bytes[0];
      const bool differ =
          cx != cy || x.background != y.background || (cx != ' ' && x.color != y.color);
      if (!differ) continue;
      if (count++ == 0)
        first = "row " + std::to_string(r) + " column " + std::to_string(c) + ": '" + cx + "' " +
                std::to_string(x.color) + "/" + std::to_string(x.background) + " against '" + cy +
                "' " + std::to_string(y.color) + "/" + std::to_string(y.background);
    }
  }
  return count;
}

std::map<int, std::string>& Agreement() {
  static std::map<int, std::string> notes;
  return notes;
}

// args: art, engine (0 ours, 1 libvterm).
void BM_DrawArt(benchmark::State& state) {
  const auto art = static_cast<Art>(state.range(0));
  const std::vector<std::string> lines = ArtOf(art);
  const bool vterm = state.range(1) != 0;
#if WRENMAIL_VTERM
  Vterm terminal;
  if (Agreement().count(static_cast<int>(art)) == 0) {
    std::string first;
    const Rows ours = Ours(lines), theirs = terminal.Draw(lines);
    const int differ = Differences(ours, theirs, first);
    Agreement()[static_cast<int>(art)] = std::to_string(ours.size()) + " rows; " +
                                         std::to_string(differ) + " cells differ" +
                                         (differ != 0 ? " (first at " + first + ")" : "");
  }
#else
  if (vterm) {
    state.SkipWithError("built without libvterm");
    return;
  }
#endif
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  for (auto _ : state) {
#if WRENMAIL_VTERM
    Rows rows = vterm ? terminal.Draw(lines) : Ours(lines);
#else
    Rows rows = Ours(lines);
#endif
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_DrawArt)
    ->ArgNames({"art", "vterm"})
    ->ArgsProduct({{kAdvert, kDrawing, kTall, kFrames}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

class Reporter : public wm::bench::RatioReporter {
 public:
  Reporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary(std::ostream&) const {
    std::printf("\nlibvterm against our screen (time, ratio; the cells compared):\n");
    for (int art = 0; art < 4; ++art) {
      const std::string name = "BM_DrawArt/art:" + std::to_string(art);
      const double ours = Time(name + "/vterm:0"), theirs = Time(name + "/vterm:1");
      auto agreement = Agreement().find(art);
      std::printf("  %-8s ours %8.1f us, libvterm %8.1f us, ratio %.2f; %s\n", kArtNames[art], ours,
                  theirs, ours > 0 ? theirs / ours : 0.0,
                  agreement == Agreement().end() ? "not compared" : agreement->second.c_str());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(argc, argv, {})) return 1;
  return wm::bench::RunWithSummary<Reporter>([] { return std::string(); });  // no folder made
}
