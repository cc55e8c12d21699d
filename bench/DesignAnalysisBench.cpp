// The analysis dialog, the design sheet and the lowpass FIR step from the button to the last
// request the response windows receive. The windows are recording stand-ins (no copy of the
// arrays, no drawing): PlotWindowBench measures the windows' own part. Run with
// QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "analysis/CWZirazarAnalysisSessionThread.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XDesignSheet.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "support/FakeWorkers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "DesignAnalysisBench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

void Click(QWidget& page, int id) {
    page.findChild<QPushButton*>(QString::number(id))->click();
}

// Analyze of a 128-tap .ftr file: from the button until the configuration window has the
// configuration (the last request of a run).
void BM_AnalyzeFtr128(benchmark::State& state) {
    EnsureApplication();
    const std::string path = std::string(ZIRAZAR_CORPUS_DIR) +
                             "/ftr/analogdevicesinc__TransceiverToolbox__LTE20_MHz.ftr";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("corpus file not found");
        return;
    }
    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAnalysisSessionThread session(windows.link, windows.Targets());
    session.Start();
    CWZirazarAD936XAnalysisDlg dialog(nullptr, &session, prompts);
    dialog.FileNameEdit()->setText(QString::fromStdString(path));
    for (auto _ : state) {
        windows.ClearEvents();
        dialog.AnalyzeButton()->click();
        WaitUntil([&] {
            return windows.config.Sets(CWZirazarConfigWndw::ParamAD936XConfig).size() == 1;
        });
    }
}
BENCHMARK(BM_AnalyzeFtr128)->Unit(benchmark::kMillisecond)->UseRealTime();

// "(7) Create FIR" with 128 taps on the receiver page (ADC 640 Msps): until the FIR window has
// the response.
void BM_CreateFIR128(benchmark::State& state) {
    EnsureApplication();
    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAD936XDesignSheet sheet(nullptr, windows.Targets(), prompts);
    QWidget& rx = sheet.Receiver();
    rx.findChild<QLineEdit*>("1091")->setText("128");
    for (auto _ : state)
        Click(rx, 1092);
}
BENCHMARK(BM_CreateFIR128)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default design through the buttons (2) to (8) of both pages and Verify.
void BM_DefaultDesign(benchmark::State& state) {
    EnsureApplication();
    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAD936XDesignSheet sheet(nullptr, windows.Targets(), prompts);
    for (auto _ : state) {
        for (int id : {1069, 1064, 1065, 1062, 1070, 1063, 1067})
            Click(sheet.Transmitter(), id);
        for (int id : {1096, 1077, 1083, 1084, 1097, 1092, 1099})
            Click(sheet.Receiver(), id);
        Click(sheet.SavePage(), 1103);
        windows.ClearEvents();
    }
}
BENCHMARK(BM_DefaultDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
