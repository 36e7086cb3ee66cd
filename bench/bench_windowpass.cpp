// Speed of the main window's pass at its start-up size, a 20-pole VCVS low
// pass with magnitude, phase, group delay and pulse shown: one nominal pass
// ("Calc": entries, prototype, values, simulation, curves, plot, listing) and
// the 1000-run worst case with 5 % resistors, 10 % capacitors and a 1 MHz op
// amp. Offscreen by default; with a display (xvfb-run and
// QT_QPA_PLATFORM=xcb) the window is shown and each pass includes its paint,
// as the user waits for it.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/main/Main.h"
#include "app/main/Startup.h"
#include "platform/Dialogs.h"

namespace {

template <class T>
T* FindOrNull(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (T* child = window->findChild<T*>(name)) return child;
  return nullptr;
}

template <class T>
T* Find(const char* name) {
  if (T* found = FindOrNull<T>(name)) return found;
  std::fprintf(stderr, "no control named %s\n", name);
  std::abort();  // the control was renamed: the benchmark must follow
}

// A menu item or a button, clicked as the user would when it is not yet on.
void Check(const char* name) {
  if (QAction* item = FindOrNull<QAction>(name)) {
    if (!item->isChecked()) item->trigger();
    return;
  }
  QAbstractButton* button = Find<QAbstractButton>(name);
  if (!button->isChecked()) button->click();
}
void Uncheck(const char* name) {
  QAbstractButton* button = Find<QAbstractButton>(name);
  if (button->isChecked()) button->click();
}

bool Shown() { return QGuiApplication::platformName() != "offscreen"; }

// Paint what the pass left to paint, and wait for the display to have it.
void Settle() {
  if (!Shown()) return;
  QApplication::processEvents();
  QApplication::sync();
}

void Calc() {
  TopForm->CalcButtonClick(TopForm->CalcButton);
  Settle();
}

void NominalDesign() {
  Check("VCVSLowPass");
  Find<QLineEdit>("NumPolesBox")->setText("20");
  for (const char* box : {"PlotMagBox", "PlotPhaseBox", "PlotGDBox", "PlotPulseBox"}) Check(box);
  Check("ExactButton");
  Check("IdealOpAmpCheckBox");
  Calc();
}

void BM_NominalPass(benchmark::State& state) {
  NominalDesign();
  for (auto _ : state) Calc();
}
BENCHMARK(BM_NominalPass)->Unit(benchmark::kMillisecond);

void BM_WorstCase1000Runs(benchmark::State& state) {
  NominalDesign();
  Uncheck("IdealOpAmpCheckBox");
  Find<QLineEdit>("GainBWBox")->setText("1");
  Check("FivePercentResistorButton");
  Check("TenPercentCapacitorButton");
  Find<QLineEdit>("WorstCaseMaxBox")->setText("1000");
  Check("WorstButton");
  Settle();
  for (auto _ : state) Calc();
  Check("ExactButton");
}
BENCHMARK(BM_WorstCase1000Runs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A folder of its own for the design folder and the settings.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
  if (!std::getenv("XDG_RUNTIME_DIR"))
    setenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit().constData(), 1);
  QDir(home.path()).mkpath("Documents");
  QApplication app(argc, argv);
  SetDialogMode(TDialogMode::Record);
  CreateApplicationWindows();
  TopForm->FormShow();
  if (Shown()) {
    TopForm->show();
    QElapsedTimer exposed;
    exposed.start();
    while (exposed.elapsed() < 500) QApplication::processEvents();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyApplicationWindows();
  return 0;
}
