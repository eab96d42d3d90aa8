// A board's new-files list of 750 KB shown through View, New Files in the real main window
// (offscreen): the file found and read, its lines split and put into the edit box, the
// widget shown the text, the events processed. Against the same text set into a plain
// QPlainTextEdit of the same font (no model, no file), and in the edit-box view and the
// colour view.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qt/cp437.h"
#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "support/qt_window.h"

namespace {

// Lines of a board's file list, CR LF ended, to 750 KB.
std::string NewFilesList() {
  std::string text;
  for (int i = 0; text.size() < 750 * 1024; ++i)
    text += "FILE" + std::to_string(100000 + i) + ".ZIP  " + std::to_string(1000 + i * 37) +
            "  A file uploaded to the board, with a description of its own\r\n";
  return text;
}

struct Window : wm::bench::QtBenchWindow {
  Window()
      : QtBenchWindow("wrenmail-textfile", [](const std::string& dir) {
          std::filesystem::create_directories(dir + "/WORK");
          std::ofstream(dir + "/WORK/NEWFILES.TXT", std::ios::binary) << NewFilesList();
        }) {
    window->Shared().settings.pathTable.workDir.set(home + "/WORK");
  }
};

Window* theWindow = nullptr;

void ShowNewFiles(benchmark::State& state, bool editBoxView) {
  Window& w = *theWindow;
  w.window->Command(editBoxView ? wm::menu::kEditBoxView : wm::menu::kColorText);
  QApplication::processEvents();
  for (auto _ : state) {
    w.window->Shared().edit.Clear();
    QApplication::processEvents();
    auto start = std::chrono::steady_clock::now();
    w.window->Command(wm::menu::kNewFiles);
    QApplication::processEvents();
    state.SetIterationTime(wm::bench::SecondsSince(start));
  }
  if (w.window->Shared().edit.Length() < 750 * 1024 ||
      wm::qt::ToCp437(w.view->EditBox()->toPlainText()) != w.window->Shared().edit.Text())
    state.SkipWithError("the list was not shown whole");
  state.SetLabel("750 KB");
}

void BM_NewFilesInTheEditBox(benchmark::State& state) {
  ShowNewFiles(state, true);
}
void BM_NewFilesInColour(benchmark::State& state) {
  ShowNewFiles(state, false);
}

void BM_PlainWidget(benchmark::State& state) {
  QPlainTextEdit plain;
  plain.setFont(theWindow->view->EditBox()->font());
  plain.setLineWrapMode(QPlainTextEdit::NoWrap);
  plain.resize(theWindow->view->EditBox()->size());
  plain.show();
  const QString text = wm::qt::FromCp437(NewFilesList());
  for (auto _ : state) {
    plain.clear();
    QApplication::processEvents();
    auto start = std::chrono::steady_clock::now();
    plain.setPlainText(text);
    QApplication::processEvents();
    state.SetIterationTime(wm::bench::SecondsSince(start));
  }
  state.SetLabel("750 KB");
}

BENCHMARK(BM_NewFilesInTheEditBox)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewFilesInColour)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWidget)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return wm::bench::RunWithWindow(argc, argv, theWindow);
}
