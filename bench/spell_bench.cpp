// The spell checker against the word list Wrenmail brings (build/share/wrenmail/wr.spl, about
// 100,000 words):
// - LoadDictionary: wr.spl read from the home directory into the sorted dictionary, against
//   a plain read of the same file split into its lines (string views, no list);
// - CheckSpelling: a reply of 19,000 characters whose words are all in the dictionary (so
//   no dialog opens) checked word by word, against the walk alone over the same text (the
//   words found and selected, none looked up), and against the same words looked up by a
//   scan of the list (from the place of the word's first letter, wrapping round) instead of
//   the binary search.
// - LoadSpeller: what start-up reads with the real dictionary (LoadDictionary given Hunspell's
//   en_US): its files and wr.spl as the user's word list, against LoadDictionary (wr.spl
//   alone, as before);
// - CheckWithSpeller: the same reply walked by NextUnknownWord with Hunspell and wr.spl
//   judging whole words, against CheckSpelling as before; CheckWordListAlone: the walk with
//   the word list alone (no dictionary found); CheckSpellingWithHunspell: the Spell button's
//   CheckSpelling itself with Hunspell loaded, against CheckSpelling with the word list alone.
// The words of the reply are drawn from the dictionary itself, in small letters, with commas
// and full stops, in lines of up to 72 characters: many are rare words Hunspell does not know,
// so wr.spl is asked too. At the end the medians, their ratios and the time per word are
// printed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "compose/line_file.h"
#include "compose/speller.h"
#include "compose/spelling.h"
#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr std::size_t kReplyChars = 19'000;

// The word list of this build, beside the benchmark in ../share/wrenmail.
const std::string& WordFile() {
  static const std::string bytes = [] {
    fsys::path exe = fsys::read_symlink("/proc/self/exe");
    fsys::path path = exe.parent_path().parent_path() / "share" / "wrenmail" / "wr.spl";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": missing; build the dictionary_spl target");
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  return bytes;
}

const std::string& Home() {
  static const std::string home = [] {
    std::string dir = wm::bench::MakeTempDir("wrenmail-spell-bench");
    wm::bench::WriteFile(fsys::path(dir) / "wr.spl", WordFile());
    return dir;
  }();
  return home;
}

// A reply of known words, 19,000 characters in lines ended by CR LF.
const std::string& Reply() {
  static const std::string text = [] {
    std::vector<std::string> words = wm::ParseLineFile(WordFile());
    std::mt19937 random(7);
    std::string out, line;
    while (out.size() < kReplyChars) {
      std::string word = wm::ToSmallLetters(words[random() % words.size()]);
      if (random() % 9 == 0) word += random() % 2 ? "," : ".";
      if (line.size() + 1 + word.size() > 72) {
        out += line + "\r\n";
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
    }
    out.resize(kReplyChars);
    return out;
  }();
  return text;
}

std::size_t WordCount(const std::string& text) {
  std::size_t n = 0, at = 0;
  while (std::optional<wm::WordSpan> w = wm::NextWord(text, at)) {
    ++n;
    at = w->start + w->length;
  }
  return n;
}

struct Window {
  wm::headless::ScriptedHost host;
  wm::MainWindow window{host, Home()};
  Window() {
    window.Shared().settings.homeDir.set(Home());
    window.Parts().compose.LoadDictionary();
    window.Parts().display.ShowEditBox();
  }
};

void BM_LoadDictionary(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.window.Parts().compose.LoadDictionary();
    benchmark::DoNotOptimize(w.window.Parts().compose.State().dictionary.Count());
  }
  state.counters["words"] = w.window.Parts().compose.State().dictionary.Count();
}

// The floor: the same file read and cut into lines.
void BM_PlainReadLines(benchmark::State& state) {
  const std::string path = Home() + "/wr.spl";
  std::size_t lines = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string_view> views;
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      views.emplace_back(bytes.data() + start, end - start);
      start = end + 1;
    }
    lines = views.size();
    benchmark::DoNotOptimize(views.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

// The Spell button's check of the reply, through to its end.
void CheckThrough(benchmark::State& state, Window& w) {
  w.window.Shared().edit.SetText(Reply());
  for (auto _ : state) {
    state.PauseTiming();
    w.host.ExpectMessage(std::string(wm::kCheckQuestion), wm::ui::Answer::Yes);
    state.ResumeTiming();
    w.window.Parts().compose.CheckSpelling();
  }
  if (!w.host.Unused().empty() || !w.host.dialogs.empty())
    state.SkipWithError("the check did not run through without a dialog");
}

void BM_CheckSpelling(benchmark::State& state) {
  Window w;
  CheckThrough(state, w);
  state.counters["words"] = static_cast<double>(WordCount(Reply()));
  state.counters["chars"] = static_cast<double>(w.window.Shared().edit.Length());
}

// The floor: the same lines read from the edit box and their words selected, none looked up.
void BM_WalkOnly(benchmark::State& state) {
  Window w;
  w.window.Shared().edit.SetText(Reply());
  wm::ui::EditControl& edit = w.window.Shared().edit;
  for (auto _ : state) {
    for (int k = 0; k < edit.LineCount(); ++k) {
      std::string line = edit.Line(k).substr(0, wm::kMaxCheckedLine);
      std::size_t at = 0;
      while (std::optional<wm::WordSpan> word = wm::NextWord(line, at)) {
        int start = edit.LineIndex(k) + static_cast<int>(word->start);
        edit.SetSelection(start, start + static_cast<int>(word->length));
        at = word->start + word->length;
      }
    }
    benchmark::DoNotOptimize(edit.SelectionEnd());
  }
}

// The lookup as a scan: from the place where words of the first letter would stand if all 26
// letters began equally many words, on to the end and round from the top, each entry tried
// as a prefix, as a scan of the list would do it.
bool ScanKnows(const wm::ui::ListControl& d, int sizeAtStart, const std::string& key) {
  if (key.empty()) return true;
  int n = d.Count();
  if (n == 0) return false;
  int start = std::clamp((sizeAtStart / 26) * (key[0] - 'A'), 0, n - 1);
  for (int k = 0; k < n; ++k) {
    std::string_view e = d.Text((start + k) % n);
    if (e.size() >= key.size() && wm::ui::CompareNoCase(e.substr(0, key.size()), key) == 0)
      return true;
  }
  return false;
}

void BM_CheckByScan(benchmark::State& state) {
  Window w;
  const wm::ui::ListControl& d = w.window.Parts().compose.State().dictionary;
  const std::string& text = Reply();
  std::size_t known = 0;
  for (auto _ : state) {
    known = 0;
    std::size_t at = 0;
    while (std::optional<wm::WordSpan> word = wm::NextWord(text, at)) {
      known += ScanKnows(d, d.Count(), wm::LookupKey(text.substr(word->start, word->length)));
      at = word->start + word->length;
    }
    benchmark::DoNotOptimize(known);
  }
  if (known != WordCount(text)) state.SkipWithError("the scan missed words");
}

// Start-up with the real dictionary: LoadDictionary reading Hunspell's files and wr.spl.
void BM_LoadSpeller(benchmark::State& state) {
  Window w;
  w.window.Shared().programPaths.spellDictionary = std::string(wm::kSystemDictionary);
  for (auto _ : state) {
    w.window.Parts().compose.LoadDictionary();
    benchmark::DoNotOptimize(w.window.Parts().compose.State().speller.HasDictionary());
  }
  if (!w.window.Parts().compose.State().speller.HasDictionary())
    state.SkipWithError("no Hunspell dictionary: install hunspell-en-us");
}

// The Spell button with Hunspell loaded: the same reply checked through to its end.
void BM_CheckSpellingWithHunspell(benchmark::State& state) {
  Window w;
  w.window.Shared().programPaths.spellDictionary = std::string(wm::kSystemDictionary);
  w.window.Parts().compose.LoadDictionary();
  if (!w.window.Parts().compose.State().speller.HasDictionary()) {
    state.SkipWithError("no Hunspell dictionary: install hunspell-en-us");
    return;
  }
  CheckThrough(state, w);
}

// Every word of the reply judged, through to the end (all are known).
void Walk(benchmark::State& state, const wm::Speller& speller) {
  Window w;
  w.window.Shared().edit.SetText(Reply());
  const wm::ui::ListControl& words = w.window.Parts().compose.State().dictionary;
  bool clean = true;
  for (auto _ : state) {
    wm::SpellWalk walk = wm::NextUnknownWord(w.window.Shared().edit, {}, speller, words, "BJ> ");
    clean = clean && !walk.unknown && walk.after;
    benchmark::DoNotOptimize(walk.after);
  }
  if (!clean) state.SkipWithError("the walk stopped at a word");
}

void BM_CheckWithSpeller(benchmark::State& state) {
  wm::Speller speller;
  if (!speller.Load()) {
    state.SkipWithError("no Hunspell dictionary: install hunspell-en-us");
    return;
  }
  Walk(state, speller);
}

void BM_CheckWordListAlone(benchmark::State& state) {
  Walk(state, wm::Speller());
}

BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckSpelling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckByScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSpeller)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckWithSpeller)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckSpellingWithHunspell)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckWordListAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false}) {}

  // Times in milliseconds, the benchmarks' unit.
  void PrintSummary() const {
    double load = Time("BM_LoadDictionary"), read = Time("BM_PlainReadLines"),
           check = Time("BM_CheckSpelling"), walk = Time("BM_WalkOnly"),
           scan = Time("BM_CheckByScan"), loadSpeller = Time("BM_LoadSpeller"),
           speller = Time("BM_CheckWithSpeller"), alone = Time("BM_CheckWordListAlone"),
           hunspellCheck = Time("BM_CheckSpellingWithHunspell");
    std::printf("\n");
    if (load > 0 && read > 0)
      std::printf("LoadDictionary %.2f ms, against the plain read of the lines: %.2f\n", load,
                  load / read);
    if (check > 0 && walk > 0) {
      auto words = static_cast<double>(WordCount(Reply()));
      std::printf(
          "CheckSpelling %.3f ms for %zu characters, %.0f words: %.0f ns a word; "
          "against the walk alone: %.2f\n",
          check, Reply().size(), words, check * 1e6 / words, check / walk);
      if (scan > 0)
        std::printf(
            "The same words looked up by a scan from the first letter's place: %.1f ms, "
            "%.0f times the check\n",
            scan, scan / check);
    }
    if (loadSpeller > 0 && load > 0)
      std::printf("LoadSpeller (Hunspell en_US and wr.spl) %.2f ms, against LoadDictionary: %.2f\n",
                  loadSpeller, loadSpeller / load);
    if (speller > 0 && check > 0)
      std::printf("CheckWithSpeller %.3f ms, against CheckSpelling: %.2f\n", speller,
                  speller / check);
    if (hunspellCheck > 0 && check > 0)
      std::printf("CheckSpelling with Hunspell loaded %.3f ms, against CheckSpelling: %.2f\n",
                  hunspellCheck, hunspellCheck / check);
    if (alone > 0 && check > 0)
      std::printf("CheckWordListAlone %.3f ms, against CheckSpelling: %.2f\n", alone,
                  alone / check);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  std::error_code ignored;
  fsys::remove_all(Home(), ignored);
  return 0;
}
