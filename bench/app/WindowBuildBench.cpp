// In-process cost of building and painting the main window once, against the same window built
// straight on Qt (offscreen). Run with QT_QPA_PLATFORM=offscreen set by the program itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "MinimalWindow.h"
#include "app/Form_main.h"
#include "bench/support/Paired.h"
#include "platform/ui/Backend.h"
#include "platform/ui/qt/QtInspect.h"

namespace {

void BM_ProgramWindow(benchmark::State& state) {
  for (auto _ : state) {
    TfrmMain* form = nullptr;
    Application->SetTitle("Quorvel");
    Application->CreateForm(form);
    form->Show();
    UpdateWindow(form->Handle());
    Application->DestroyForms();
  }
}
BENCHMARK(BM_ProgramWindow)->Unit(benchmark::kMillisecond);

void BM_MinimalQtWindow(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<QWidget> w(BuildMinimalWindow());
    w->show();
    w->repaint();
  }
}
BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TUiBackend ui;
  if (!kwbench::Initialize(argc, argv)) return 1;
  const int result = kwbench::RunAndCompare({{"BM_ProgramWindow", "BM_MinimalQtWindow"}});
  benchmark::Shutdown();
  return result;
}
