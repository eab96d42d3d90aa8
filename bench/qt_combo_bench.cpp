// The summary combo box after a load of a big packet: the list's single reset reaching a
// model-backed Qt combo box, compared with filling the list itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <cstdlib>
#include <string>

#include "platform/qt/control_views.h"
#include "platform/ui/controls.h"

namespace {

wm::qt::CoreGuard guard({}, {});

void FillList(wm::ui::ListControl& list, int n) {
  list.BeginUpdate();
  list.Clear();
  for (int i = 0; i < n; ++i)
    list.Append("SENDER" + std::to_string(i % 300) + "  > ALL  : Subject of thread " +
                std::to_string(i / 10));
  list.EndUpdate();
}

// Filling the core's list alone: what any load pays.
void BM_FillList(benchmark::State& state) {
  wm::ui::ListControl list(534);
  for (auto _ : state) FillList(list, static_cast<int>(state.range(0)));
}

// The same fill with the combo box bound to the list, until the combo knows its rows.
void BM_FillBoundCombo(benchmark::State& state) {
  wm::ui::ListControl list(534);
  QComboBox combo;
  wm::qt::BindCombo(combo, list, guard, [] {});
  for (auto _ : state) {
    FillList(list, static_cast<int>(state.range(0)));
    list.Select(0);
    benchmark::DoNotOptimize(combo.count());
  }
}

// Dropping the list down once it holds the packet's lines.
void BM_DropDown(benchmark::State& state) {
  wm::ui::ListControl list(534);
  QComboBox combo;
  combo.resize(400, 24);
  combo.show();
  wm::qt::BindCombo(combo, list, guard, [] {});
  FillList(list, static_cast<int>(state.range(0)));
  list.Select(0);
  for (auto _ : state) {
    combo.showPopup();
    QApplication::processEvents();
    combo.hidePopup();
  }
}

BENCHMARK(BM_FillList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBoundCombo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropDown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
