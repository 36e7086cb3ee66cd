// Speed of the circuit help window on a large page: about 1 MB of RTF in one
// paragraph with 20,000 bold runs, written to a temporary folder. "Circuit
// Info" opens it (show and activation, offscreen), the reader alone builds
// it, and the text layout alone lays it out at the window's width.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>
#include <string>

#include "app/help/Help.h"
#include "core/DesignState.h"
#include "platform/RtfReader.h"

namespace {

constexpr int RUNS = 20000;

// One paragraph: a bold part name, then about forty characters of plain text.
QByteArray LargePage() {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\sa80\\fs20 ";
  for (int k = 0; k < RUNS; ++k) {
    rtf += "{\\b R" + QByteArray::number(k) + "} sets the pole frequency with C1 and C2; ";
  }
  return rtf + "\\par}";
}

struct HelpFolder {
  QTemporaryDir dir;
  QByteArray rtf = LargePage();
  HelpFolder() {
    QFile file(dir.filePath("VCVS_LPF Help.rtf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) std::abort();
  }
};

HelpFolder& Folder() {
  static HelpFolder folder;
  return folder;
}

// "Circuit Info" on a closed window: shown, activated, the page laid out.
void BM_LargeHelpPageOpened(benchmark::State& state) {
  const std::string dir = Folder().dir.path().toStdString();
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<THelpForm>();
    form->CircuitTypeSource = [] { return int(VCVS_LPF); };
    form->HelpDirSource = [&dir] { return dir; };
    state.ResumeTiming();
    form->StartHelp(nullptr);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form->RichEdit1->document()->documentLayout()->documentSize());
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Folder().rtf.size());
}
BENCHMARK(BM_LargeHelpPageOpened)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargeHelpPageRead(benchmark::State& state) {
  for (auto _ : state) {
    QTextDocument doc;
    doc.setLayoutEnabled(false);
    ReadRtf(Folder().rtf, &doc);
    benchmark::DoNotOptimize(doc.characterCount());
  }
}
BENCHMARK(BM_LargeHelpPageRead)->Unit(benchmark::kMillisecond);

void BM_LargeHelpPageLaidOut(benchmark::State& state) {
  QTextDocument doc;
  ReadRtf(Folder().rtf, &doc);
  for (auto _ : state) {
    doc.setTextWidth(494);
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
  }
}
BENCHMARK(BM_LargeHelpPageLaidOut)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
