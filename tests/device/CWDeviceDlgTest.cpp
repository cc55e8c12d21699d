// "Load to Device" and "Show Running Configuration" through the real widgets and the real
// libiio client, against the fake iiod.
#include "device/dialogs/CWDeviceDlg.h"
#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "app/GuiTestApp.h"
#include "core/CWAppDirectories.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XDesignSheet.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "device/FakeIiod.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "support/Eventually.h"
#include "support/FakeWorkers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The LTE20 filter file used by the silent-device test, which skips when it is missing.
const fs::path kLTE20 =
    fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr";

// Each test gets its own FakeIiod and a FakePrompts that collects reported errors and returns the
// answer set in it.
class DeviceDialog : public ::testing::Test, public GuiTestAppFirst {
protected:
    // Runs once before the suite. The home is cleared and XDG_CONFIG_HOME is set before
    // CWAppDirectories::Initialize is called, so no URI left over from an earlier run fills in the
    // dialog.
    static void SetUpTestSuite() {
        // The remembered URI goes to a user directory of the test's own.
        const std::string home = testing::TempDir() + "/device-dialog-home";
        fs::remove_all(home);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        CWAppDirectories::Initialize();
    }

    // The dialog's log of load steps as plain text.
    QString Steps(const CWDeviceDlg& dialog) const { return dialog.StepsView()->toPlainText(); }
    // An ASSERT inside this helper returns only from the helper, not from the test that calls it.
    void Screenshot(QWidget& widget, const char* name) {
        ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
        EXPECT_TRUE(widget.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/" + name));
    }

    FakeIiod server;
    FakePrompts prompts;
};

// The save page loads the design its last Verify took, and shows the steps and read-back.
TEST_F(DeviceDialog, SavePageLoadsTheVerifiedDesign) {
    FakeTargets windows;
    // A design sheet built on fake targets and the fixture's prompts, so errors are collected and
    // not shown.
    CWZirazarAD936XDesignSheet sheet{nullptr, windows.Targets(), prompts};
    // Buttons are found by an object name that is their numeric id; a failed ASSERT_NE returns
    // only from the lambda.
    const auto click = [](QWidget& page, int id) {
        auto* button = page.findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Before any Verify there is nothing to load.
    click(sheet.SavePage(), 1107);
    // Load without a design reports exactly one error and creates no device dialog.
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(sheet.SavePage().findChild<CWDeviceDlg*>(), nullptr);
    prompts.errors.clear();

    // These clicks on the transmitter and receiver pages, followed by 1103 on the save page, give
    // a design that can be exported and loaded.
    for (int id : {1069, 1064, 1065, 1062, 1070, 1063, 1067})
        click(sheet.Transmitter(), id);
    for (int id : {1096, 1077, 1083, 1084, 1097, 1092, 1099})
        click(sheet.Receiver(), id);
    click(sheet.SavePage(), 1103);
    // The streamed message is built only when the assertion fails, so errors[0] is read only when
    // it exists.
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    // Export... writes the verified design in the format of the name's extension.
    const fs::path folder = fs::path(testing::TempDir()) / "device-export";
    fs::create_directories(folder);
    for (const char* name : {"design.h", "design.dtsi"}) {
        // prompts.answer is the path the file prompt returns; .h and .dtsi each choose their
        // export format.
        prompts.answer = QString::fromStdString((folder / name).string());
        click(sheet.SavePage(), 1108);
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    }
    // Reads each exported file whole so one marker line from each can be searched.
    std::ifstream header(folder / "design.h"), tree(folder / "design.dtsi");
    const std::string headerText{std::istreambuf_iterator<char>(header), {}};
    const std::string treeText{std::istreambuf_iterator<char>(tree), {}};
    EXPECT_NE(headerText.find("#define AD936X_TX_FIR_TAP_COUNT "), std::string::npos);
    EXPECT_NE(treeText.find("adi,rx-path-clock-frequencies = <"), std::string::npos);

    // With a verified design, 1107 creates a CWDeviceDlg as a child of the save page.
    click(sheet.SavePage(), 1107);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    auto* dialog = sheet.SavePage().findChild<CWDeviceDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->RateEdit()->isVisible()); // the design has its own clocks
    // The dialog is pointed at this test's fake iiod before the load starts.
    dialog->UriEdit()->setText(QString::fromStdString(server.Uri()));
    QTest::mouseClick(dialog->ActionButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialog->Busy(), 20000);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    const QString steps = Steps(*dialog);
    EXPECT_TRUE(steps.contains("Enable the FIR: voltage_filter_fir_en = 1")) << steps.toStdString();
    EXPECT_TRUE(steps.contains("  rx_path_rates: BBPLL:")) << steps.toStdString();
    EXPECT_TRUE(steps.endsWith("The device runs the file.")) << steps.toStdString();
    // WithDriver runs the lambda on the fake's driver; the RX FIR must now be enabled there.
    EXPECT_TRUE(server.WithDriver([](FakeAD9361Driver& d) { return d.RxFirEnabled(); }));
    Screenshot(*dialog, "device-load-design.png");

    // The URI is remembered for the next dialog.
    CWDeviceDlg next(nullptr, prompts);
    EXPECT_EQ(next.UriEdit()->text().toStdString(), server.Uri());
}

// A device that stops answering: the windows keep working (a timer keeps its pace), Cancel is
// taken at once, and the load ends with the failing step within the timeout.
TEST_F(DeviceDialog, SilentDeviceLeavesTheWindowsResponsive) {
    if (!fs::exists(kLTE20)) GTEST_SKIP() << "corpus not found: " << ZIRAZAR_CORPUS_DIR;
    CHAD936XFtrFile file;
    file.SetFileName(kLTE20.string().c_str());
    file.ReadFile();
    file.ParseFile();
    // The fake stops answering the WRITE of filter_fir_config, so the load hangs at that step
    // until it times out.
    server.SetFault({FakeIiod::FaultKind::kSilent, "WRITE", "filter_fir_config", 0, ""});
    CWDeviceDlg dialog(nullptr, prompts);
    // The builder returns the file's device load without a sample rate; its optional rate argument
    // is not used.
    dialog.ShowLoad("LTE20_MHz.ftr", false, [&](std::optional<std::uint64_t>) {
        return CHAD936XDeviceLoad(*file.GetConfig(), std::nullopt);
    });
    dialog.UriEdit()->setText(QString::fromStdString(server.Uri()));

    // The ticker fires every 20 ms, and each tick records the gap since the one before. Qt
    // dispatches timer events from the event loop, so a blocked loop shows as a long gap.
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticker.start();
    QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
    // Waits until the write step shows, the load has ended, or 500 ms have passed, and then
    // cancels.
    ASSERT_EVENTUALLY(Steps(dialog).contains("Write the filter file") || !dialog.Busy() ||
                          total.elapsed() > 500,
                      2000);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    // The Cancelling text is checked right after the click, without waiting, so Cancel must be
    // handled at once.
    EXPECT_TRUE(Steps(dialog).contains("Cancelling")) << Steps(dialog).toStdString();
    Screenshot(dialog, "device-load-silent.png");
    ASSERT_EVENTUALLY(!dialog.Busy(), 15000);
    ticker.stop();
    // One timeout (5 s) and the time to get there, not one per call.
    EXPECT_LT(total.elapsed(), 9000);
    // No gap between ticks may reach a second while the device is silent.
    EXPECT_LT(longestGap, 1000) << "the event loop stalled";
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].GetMessage().starts_with("Write the filter file failed: "))
        << prompts.errors[0].GetMessage();
    // After the load ends, the Cancel button reads Close.
    EXPECT_EQ(dialog.CancelButton()->text(), "Close");
}

// The analysis dialog loads the file in its name field; a file without clock-rate lines asks
// for the rate it is to run at (GSM at 541,666 S/s).
TEST_F(DeviceDialog, AnalysisDialogLoadsAFileWithoutRateLinesAtTheGivenRate) {
    // The GSM file has no RTX/RRX lines, so the dialog has to ask for a rate.
    const fs::path gsm =
        fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__GSM.ftr";
    if (!fs::exists(gsm)) GTEST_SKIP() << "corpus not found: " << ZIRAZAR_CORPUS_DIR;
    CWZirazarAD936XAnalysisDlg analysis(nullptr, nullptr, prompts);
    analysis.FileNameEdit()->setText(QString::fromStdString(gsm.string()));
    QTest::mouseClick(analysis.LoadToDeviceButton(), Qt::LeftButton);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    CWDeviceDlg* dialog = analysis.DeviceDialog();
    ASSERT_NE(dialog, nullptr);
    // The rate field is shown because the file gives no clocks of its own.
    EXPECT_TRUE(dialog->RateEdit()->isVisible());
    dialog->UriEdit()->setText(QString::fromStdString(server.Uri()));
    dialog->RateEdit()->setText("541666");
    QTest::mouseClick(dialog->ActionButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialog->Busy(), 15000);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    const QString steps = Steps(*dialog);
    EXPECT_TRUE(steps.contains("Set the sample rate: sampling_frequency = 541666"))
        << steps.toStdString();
    EXPECT_TRUE(steps.endsWith("The device runs the file.")) << steps.toStdString();
    // RxClocks()[5] is the realised RX sample rate. It is the rounded BBPLL divided down by
    // whole-number dividers, so it can miss 541666 by a few Hz, and 16 Hz is allowed.
    EXPECT_NEAR(
        static_cast<double>(server.WithDriver([](FakeAD9361Driver& d) { return d.RxClocks()[5]; })),
        541666, 16);
}

// ShowRunning reads the device and hands its state and URI to the callback and does not load
// anything.
TEST_F(DeviceDialog, ShowRunningHandsTheStateOver) {
    CWDeviceDlg dialog(nullptr, prompts);
    std::optional<CHAD936XDeviceState> shown;
    std::string shownUri;
    dialog.ShowRunning([&](const CHAD936XDeviceState& state, const std::string& uri) {
        shown = state;
        shownUri = uri;
    });
    dialog.UriEdit()->setText(QString::fromStdString(server.Uri()));
    QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(shown.has_value(), 15000);
    EXPECT_EQ(shownUri, server.Uri());
    // The fake reports its default 30.72 MHz RX rate.
    EXPECT_EQ(shown->rxSampleRateHz, 30720000u);
    EXPECT_TRUE(Steps(dialog).contains("Baseband PLL = 983.040007 MHz"))
        << Steps(dialog).toStdString();
    EXPECT_TRUE(prompts.errors.empty());
}

} // namespace
