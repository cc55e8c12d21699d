// The "AD936x Design" sheet through its buttons, against recording fake windows.
#include "design/CWZirazarAD936XDesignSheet.h"
#include "app/GuiTestApp.h"
#include "cli/CliRun.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "core/CHError.h"
#include "design/CWBusyWork.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "plot/CWUnitsButton.h"
#include "plot/CWZirazarPlotWndw.h"
#include "support/FakeWorkers.h"

#include "core/CHAppSettings.h"

#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Reads the whole file in binary mode so that saved files can be compared byte for byte. A file
// that cannot be opened gives an empty string, which is why the save test checks for emptiness
// before comparing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh sheet wired to fake target windows and fake prompts. The test presses
// buttons on the sheet's pages and then checks what the fakes recorded: plot parameters sent,
// configuration events, and messages or errors shown. Controls are found by object names that hold
// their numeric ids.
class DesignSheetTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    // A missing control is reported as a failure with its id, and nullptr is returned instead of
    // stopping the test.
    template <class T> T* Control(QWidget& page, int id) {
        T* control = page.findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // A simulated left click; if the button was not found, the click is skipped.
    void Click(QWidget& page, int id) {
        QPushButton* button = Control<QPushButton>(page, id);
        if (button) QTest::mouseClick(button, Qt::LeftButton);
    }
    QString Text(QWidget& page, int id) { return Control<QLineEdit>(page, id)->text(); }
    void SetText(QWidget& page, int id, const QString& text) {
        Control<QLineEdit>(page, id)->setText(text);
    }
    // Buttons (2) to (8) of a page, given its button ids in that order.
    void RunPage(QWidget& page, std::initializer_list<int> buttons) {
        for (int id : buttons)
            Click(page, id);
    }
    // The transmitter's steps, in order. The first id starts the digital suggestion, as the
    // refusal at 0.3 Msps shows.
    void RunTransmitter() { RunPage(Tx(), {1069, 1064, 1065, 1062, 1070, 1063, 1067}); }
    // The receiver's steps, in the same order as the transmitter's but with that page's own ids.
    void RunReceiver() { RunPage(Rx(), {1096, 1077, 1083, 1084, 1097, 1092, 1099}); }

    QWidget& Tx() { return sheet.Transmitter(); }
    QWidget& Rx() { return sheet.Receiver(); }
    QWidget& Save() { return sheet.SavePage(); }

    // Declared before sheet and so constructed first, since sheet's initialiser takes
    // windows.Targets() and prompts.
    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAD936XDesignSheet sheet{nullptr, windows.Targets(), prompts};
};

TEST_F(DesignSheetTest, DefaultDesignVerifiesAndSavesTheCommandLinesFile) {
    RunTransmitter();
    // After the default run, the converter-rate field shows 320 Msps, matching the 320000000 DAC
    // rate that the configuration window receives later.
    EXPECT_EQ(Text(Tx(), 1058), "320.000000");
    EXPECT_EQ(Text(Tx(), 1060), "128");
    EXPECT_EQ(Text(Tx(), 1066), "1280.000000");
    EXPECT_EQ(Text(Tx(), 1046), "15.833333");
    EXPECT_EQ(Control<CWUnitsButton>(Tx(), 1047)->text(), "MHz");
    EXPECT_EQ(Text(Tx(), 1051), "64");
    EXPECT_EQ(Text(Tx(), 1041), "16.000");
    EXPECT_EQ(Text(Tx(), 1045), "24.000");
    EXPECT_EQ(Control<QComboBox>(Tx(), 1057)->currentText(), "Bypass");
    EXPECT_FALSE(Text(Tx(), 1052).isEmpty());
    // 0 here; the out-of-range test below sees 3 together with red text.
    EXPECT_EQ(sheet.Transmitter().GetConverterColor(), 0);

    RunReceiver();
    EXPECT_EQ(Text(Rx(), 1078), "640.000000");
    EXPECT_EQ(Text(Rx(), 1046 + 35), "28.000000");
    EXPECT_EQ(Control<QComboBox>(Rx(), 1076)->currentText(), "Decim by 2");
    // The streamed message is evaluated only when the assertion fails, so errors[0] exists
    // whenever it is read.
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();

    // Each window got its notation and the page's trace; the FIR window 1001 points.
    const auto notations = windows.total.Sets(PlotParamNotation);
    // The total window gets two notations, one per page's run, and one trace from each direction.
    ASSERT_EQ(notations.size(), 2u);
    EXPECT_EQ(notations[0].text, "Total");
    EXPECT_EQ(windows.total.Sets(PlotParamTxResponse).size(), 1u);
    EXPECT_EQ(windows.total.Sets(PlotParamRxResponse).size(), 1u);
    // The analog window's trace has 2001 points and the FIR window's has 1001.
    EXPECT_EQ(windows.analog.Sets(PlotParamRxResponse).at(0).numPoints, 2001);
    const auto fir = windows.fir.Sets(FIRPlotParamResponse);
    ASSERT_EQ(fir.size(), 2u);
    EXPECT_EQ(fir[0].numPoints, 1001);

    // Verify gives an Information message, not an error, once both pages are designed.
    Click(Save(), 1103);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "The transmitter and receiver configurations are compatible.\nThis configuration "
              "can be saved.");
    EXPECT_EQ(prompts.messages[0].caption, "Information");
    EXPECT_EQ(prompts.messages[0].icon, CWUserPrompts::Icon::Information);

    // Clears earlier events so that only what Send produces is counted: four events, starting with
    // MsgClear and ending with the "ad936x" configuration.
    windows.ClearEvents();
    Click(Save(), 1104);
    const auto config = windows.config.Events();
    ASSERT_EQ(config.size(), 4u);
    EXPECT_EQ(config[0].id, CWZirazarConfigWndwThread::MsgClear);
    EXPECT_EQ(config[3].config, "ad936x");
    EXPECT_EQ(config[3].dacRate, 320000000u);
    EXPECT_EQ(windows.digital.Sets(PlotParamRxResponse).size(), 1u);

    const std::string folder = testing::TempDir() + "/design-sheet";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/sheet"; // no extension is added
    // The fake file dialog returns this path; the path has no extension, and the saved file keeps
    // it that way.
    prompts.answer = QString::fromStdString(path);
    Click(Save(), 1102);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_EQ(prompts.lastFilters, QStringList{"ftr files (*.ftr)"});
    // The command line's default design, run in the same folder, must write the same bytes as the
    // sheet's default design.
    const CliRun cli = RunCliIn(folder, "design -o cli.ftr");
    ASSERT_EQ(cli.exitStatus, 0);
    const std::string saved = ReadFile(path);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadFile(folder + "/cli.ftr"));
}

// Verify before any design is an error, not a message, and its call stack names the save page's
// handler.
TEST_F(DesignSheetTest, VerifyReportsTheFirstConflict) {
    Click(Save(), 1103);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].GetMessage(),
              "Invalid transmitter configuration. Did you finish the transmitter design?");
    EXPECT_NE(prompts.errors[0].GetCallStack().find("CWZirazarAD936XSavePage::OnVerifyButton\n"),
              std::string::npos);
    prompts.errors.clear();

    RunTransmitter();
    RunReceiver();
    // The cutoff is half the RF bandwidth the save page checks.
    SetText(Tx(), 1046, "22.5");
    Click(Tx(), 1067);
    Click(Save(), 1103);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "The transmit bandwidth is out of range.\nTransmit BW = "
                                        "45.000000 MHz\nLimits are 0.2 to 40 MHz.");
    EXPECT_EQ(prompts.messages[0].caption, "Error");
    EXPECT_EQ(prompts.messages[0].icon, CWUserPrompts::Icon::Error);

    // Restores the cutoff and gives the receiver 128 taps while the transmitter keeps 64; both
    // pages are redone so that Verify reaches the tap-count check.
    SetText(Tx(), 1046, "20");
    SetText(Rx(), 1091, "128");
    Click(Rx(), 1092);
    Click(Tx(), 1067);
    Click(Rx(), 1099);
    Click(Save(), 1103);
    // (A 128-tap design may also report that it did not converge.)
    ASSERT_GE(prompts.messages.size(), 2u);
    // Only the last message is checked, because a convergence message may come before it.
    EXPECT_EQ(prompts.messages.back().text,
              "The number of FIR filter coefficients do not agree.\nAt "
              "present, those must be the same.");
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(DesignSheetTest, FieldsThatHoldNoNumberStopTheStepAndNameTheField) {
    const struct {
        int field;
        const char* text;
        int button;
        const char* named;
    } cases[] = {{1039, "", 1064, "(1) Input sample rate"},
                 {1039, "forty", 1069, "(1) Input sample rate"},
                 {1039, "-40", 1064, "(1) Input sample rate"},
                 {1039, "1e400", 1063, "(1) Input sample rate"},
                 {1041, "nan", 1063, "Passband frequency"},
                 {1051, "64.5", 1063, "Number of coeffs"},
                 {1043, "x", 1063, "Passband ripple (+/-)"}};
    // The field is restored after each case, so every case starts from the default fields.
    for (const auto& c : cases) {
        const QString before = Text(Tx(), c.field);
        SetText(Tx(), c.field, c.text);
        windows.ClearEvents();
        prompts.errors.clear();
        Click(Tx(), c.button);
        ASSERT_EQ(prompts.errors.size(), 1u) << c.text;
        EXPECT_NE(prompts.errors[0].GetMessage().find(std::string("\"") + c.named + "\""),
                  std::string::npos)
            << prompts.errors[0].GetMessage();
        EXPECT_NE(prompts.errors[0].GetCallStack().find("CWZirazarAD936XXmtrPage::On"),
                  std::string::npos);
        // A refused step must send nothing to any window.
        for (FakeWorker* window : {&windows.analog, &windows.digital, &windows.total, &windows.fir})
            EXPECT_TRUE(window->Events().empty()) << c.text;
        SetText(Tx(), c.field, before);
    }
    // Steps that need an earlier step's result say which step to press first.
    for (int button : {1065, 1062, 1067}) {
        prompts.errors.clear();
        Click(Tx(), button);
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0].GetMessage().rfind("Press (3) Display Digital first: (", 0), 0u)
            << prompts.errors[0].GetMessage();
        EXPECT_NE(prompts.errors[0].GetMessage().find("\"DAC sample rate\""), std::string::npos);
    }
}

// A value the configuration cannot hold, or typed with a unit of its own, is refused where it
// is typed, with the field, the value as read and the limit.
TEST_F(DesignSheetTest, ValuesThatDoNotFitAreRefusedWhereTyped) {
    const struct {
        int field;
        const char* text;
        int button;
        const char* message;
    } cases[] = {
        {1039, "5000", 1064,
         "\"(1) Input sample rate\" is 5000 Msps, more than the configuration's rate fields "
         "hold: at most 4294.967295 Msps."},
        {1039, "15.36M", 1069,
         "\"(1) Input sample rate\" must hold a plain number; \"15.36M\" has a unit "
         "suffix.\nThe unit, Msps, is chosen with the button beside the field."},
        {1046, "1e30", 1062,
         "\"Lowpass cutoff\" is 1e30 MHz, more than the configuration's bandwidth fields (twice "
         "the cutoff) hold: at most 2147.483647 MHz."},
        {1039, "0.3", 1069,
         "Unable to suggest a digital configuration.\nThe input sample rate, 0.300000 Msps, is "
         "below the chip's minimum of 0.520833 Msps."},
    };
    // Run once with valid fields, so the converter field has a value that every refusal must leave
    // as it is.
    Click(Tx(), 1064);
    const QString converter = Text(Tx(), 1058);
    for (const auto& c : cases) {
        const QString before = Text(Tx(), c.field);
        SetText(Tx(), c.field, c.text);
        windows.ClearEvents();
        prompts.errors.clear();
        Click(Tx(), c.button);
        ASSERT_EQ(prompts.errors.size(), 1u) << c.text;
        EXPECT_EQ(prompts.errors[0].GetMessage(), c.message);
        EXPECT_TRUE(windows.analog.Events().empty() && windows.digital.Events().empty());
        EXPECT_EQ(Text(Tx(), 1058), converter);
        SetText(Tx(), c.field, before);
    }
}

// The pages' suggestions alone lead to designs that verify, also where the plain rule for each
// page would pick converter rates that do not pair (15.36, 25 Msps) or a DAC below its range.
TEST_F(DesignSheetTest, SuggestionsVerifyAtOrdinaryRates) {
    // The rate is typed on both pages, and only the suggestions then choose stages.
    for (const char* rate : {"15.36", "25", "1", "0.521"}) {
        SCOPED_TRACE(rate);
        SetText(Tx(), 1039, rate);
        SetText(Rx(), 1071, rate);
        prompts.messages.clear();
        RunTransmitter();
        RunReceiver();
        // A suggestion that changed the other page's stages says so; the transmitter's steps
        // are then taken again.
        for (const auto& message : prompts.messages)
            EXPECT_EQ(message.text.rfind("Suggest Digital also changed the ", 0), 0u)
                << message.text;
        // If the receiver's suggestion changed the transmitter's stages, the transmitter's later
        // steps are run again without its own suggestion, so the changed stages are kept.
        if (!prompts.messages.empty() &&
            prompts.messages.back().text.find("transmitter page's stages") != std::string::npos)
            RunPage(Tx(), {1064, 1065, 1062, 1070, 1063, 1067});
        Click(Save(), 1103);
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
        ASSERT_FALSE(prompts.messages.empty());
        // The Information caption is the one Verify gives to compatible pages.
        EXPECT_EQ(prompts.messages.back().caption, "Information") << prompts.messages.back().text;
    }
    // At 0.521 Msps only interpolation by 4 reaches the DAC's 25 Msps.
    EXPECT_EQ(Control<QComboBox>(Tx(), 1054)->currentText(), "Interp by 4");
}

// Only what was verified from the pages as they are now is written; otherwise nothing, and why.
TEST_F(DesignSheetTest, SaveWritesOnlyWhatWasVerified) {
    const std::string folder = testing::TempDir() + "/design-sheet-refusals";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/design.ftr";
    // Any file left from an earlier run is removed, so the existence checks reflect only this
    // test.
    std::filesystem::remove(path);
    prompts.answer = QString::fromStdString(path);
    // A failed ASSERT inside this lambda leaves only the lambda, so the test's later steps still
    // run.
    const auto refusedWith = [&](const std::string& start) {
        prompts.errors.clear();
        Click(Save(), 1102);
        ASSERT_EQ(prompts.errors.size(), 1u) << start;
        EXPECT_EQ(prompts.errors[0].GetMessage().rfind(start, 0), 0u)
            << prompts.errors[0].GetMessage();
        EXPECT_FALSE(std::filesystem::exists(path));
    };
    refusedWith("Nothing is saved: the design has not been verified.");

    RunTransmitter();
    RunReceiver();
    // Verified once here; changing the cutoff and redoing the transmitter then makes that
    // verification stale.
    Click(Save(), 1103);
    // The transmitter redone with a cutoff out of range: the verification fails.
    const QString cutoff = Text(Tx(), 1046);
    SetText(Tx(), 1046, "45");
    Click(Tx(), 1067);
    refusedWith("Nothing is saved: the transmitter design has changed since it was verified.");
    // Verifying the changed design fails, so saving is refused for a different reason than before.
    Click(Save(), 1103);
    EXPECT_EQ(prompts.messages.back().caption, "Error");
    refusedWith("Nothing is saved: the last verification failed.");

    // Restoring the cutoff and verifying again lets the save write the file.
    SetText(Tx(), 1046, cutoff);
    Click(Tx(), 1067);
    Click(Save(), 1103);
    prompts.errors.clear();
    Click(Save(), 1102);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A failed Create keeps the last design; a 128-tap design that did not converge says which
// sound design it delivered instead of calling it a failure.
TEST_F(DesignSheetTest, CreateFIRKeepsTheLastDesignAndNamesADeliveredOne) {
    RunTransmitter();
    const QString ripple = Text(Tx(), 1052);
    // The 64 integer taps of the current design, for comparison once the failed Create has run.
    const std::vector<short> taps(sheet.Transmitter().GetDesign().GetFIRDesigner().GetIntCoeffs(),
                                  sheet.Transmitter().GetDesign().GetFIRDesigner().GetIntCoeffs() +
                                      64);
    // Two taps cannot be designed: Create must report an error and leave the taps, the ripple
    // field and the FIR window untouched.
    SetText(Tx(), 1051, "2");
    windows.ClearEvents();
    Click(Tx(), 1063);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(windows.fir.Events().empty());
    EXPECT_EQ(Text(Tx(), 1052), ripple);
    const CHLowPassFIRDesignV2& designer = sheet.Transmitter().GetDesign().GetFIRDesigner();
    ASSERT_EQ(designer.GetNumTaps(), 64);
    EXPECT_EQ(std::vector<short>(designer.GetIntCoeffs(), designer.GetIntCoeffs() + 64), taps);

    // 128 taps gives exactly one message, captioned "Design Delivered", that names the smaller tap
    // count actually designed.
    SetText(Tx(), 1051, "128");
    prompts.messages.clear();
    Click(Tx(), 1063);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Design Delivered");
    ASSERT_LT(designer.GetDesignedNumTaps(), 128);
    EXPECT_EQ(
        prompts.messages[0].text.rfind(
            "Delivered a " + std::to_string(designer.GetDesignedNumTaps()) + "-tap design.\n", 0),
        0u)
        << prompts.messages[0].text;
    EXPECT_EQ(windows.fir.Sets(FIRPlotParamResponse).size(), 1u);
}

TEST_F(DesignSheetTest, ConverterRateOutOfRangeIsRedAndClosingOnlyHides) {
    // The converter rate is the input rate times the chain's factors: 5 gives 40 Msps and 2.5
    // gives 20 Msps, both ×8 with this chain.
    SetText(Tx(), 1039, "5");
    Control<QComboBox>(Tx(), 1057)->setCurrentIndex(0);
    Click(Tx(), 1064);
    EXPECT_EQ(Text(Tx(), 1058), "40.000000");
    EXPECT_EQ(sheet.Transmitter().GetConverterColor(), 0);
    SetText(Tx(), 1039, "2.5");
    Click(Tx(), 1064);
    EXPECT_EQ(Text(Tx(), 1058), "20.000000");
    EXPECT_EQ(sheet.Transmitter().GetConverterColor(), 3);
    EXPECT_EQ(Control<QLineEdit>(Tx(), 1058)->palette().color(QPalette::Text), QColor(Qt::red));

    // A chain whose converter rate would not fit 32 bits (274.6875 Msps x 16 wraps to about
    // 100 Msps) is refused and the fields keep what they showed.
    SetText(Tx(), 1039, "274.6875");
    Control<QComboBox>(Tx(), 1057)->setCurrentIndex(1);
    windows.ClearEvents();
    Click(Tx(), 1064);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].GetMessage().find("4395000000 Hz"), std::string::npos)
        << prompts.errors[0].GetMessage();
    // The refused chain leaves the field at 20 Msps and sends no digital response.
    EXPECT_EQ(Text(Tx(), 1058), "20.000000");
    EXPECT_TRUE(windows.digital.Sets(PlotParamTxResponse).empty());

    // Closing the sheet only hides it; its fields keep their values.
    sheet.show();
    sheet.close();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Text(Tx(), 1058), "20.000000");

    // No multiple of a 2000 Msps DAC rate lies in the PLL's range: the PLL field is emptied
    // rather than left with the rate of the chain before.
    EXPECT_FALSE(Text(Tx(), 1066).isEmpty());
    SetText(Tx(), 1039, "2000");
    for (int list : {1054, 1055, 1056, 1057})
        Control<QComboBox>(Tx(), list)->setCurrentIndex(list == 1054 ? 1 : 0);
    prompts.errors.clear();
    Click(Tx(), 1064);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_EQ(Text(Tx(), 1058), "2000.000000");
    EXPECT_TRUE(Text(Tx(), 1066).isEmpty());
    // With the PLL field empty, the next step refuses and names "BB PLL rate".
    Click(Tx(), 1067);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].GetMessage().find("\"BB PLL rate\""), std::string::npos);
}

TEST_F(DesignSheetTest, CompensateBoxFlattensTheTotalAndAPresetSavesTheCommandLinesFile) {
    QCheckBox* txBox = Control<QCheckBox>(Tx(), 1068);
    QCheckBox* rxBox = Control<QCheckBox>(Rx(), 1068);
    ASSERT_TRUE(txBox && rxBox);
    EXPECT_EQ(txBox->text(), "Compensate for HB's and analog");
    EXPECT_TRUE(txBox->isEnabled());
    EXPECT_FALSE(txBox->isChecked());

    // The box alone: the same requirements, designed for the total instead of the FIR.
    RunTransmitter();
    // The plain design's figure in field 1110. With the box on, Create must bring it below a
    // quarter of that value.
    const double plainRipple = Text(Tx(), 1110).toDouble();
    QTest::mouseClick(txBox, Qt::LeftButton);
    EXPECT_TRUE(txBox->isChecked());
    Click(Tx(), 1063);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_LT(Text(Tx(), 1110).toDouble(), plainRipple / 4.0);

    // A preset fills both pages' requirements and designs them for those with the boxes on; the
    // save page verifies, shows the totals and writes the command line's file.
    QComboBox* presets = Control<QComboBox>(Tx(), 1114);
    ASSERT_TRUE(presets);
    const int lte20 = presets->findText("LTE20");
    ASSERT_GT(lte20, 0);
    presets->setCurrentIndex(lte20);
    // setCurrentIndex alone does not emit activated, which Qt emits only on user choice, so the
    // signal is emitted here by hand.
    emit presets->activated(lte20);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_TRUE(rxBox->isChecked());
    // The preset sets 112 taps on both pages and checks both compensate boxes.
    EXPECT_EQ(Text(Tx(), 1051), "112");
    EXPECT_EQ(Text(Rx(), 1091), "112");
    EXPECT_LE(Text(Tx(), 1111).toDouble(), -85.0);
    EXPECT_LE(Text(Rx(), 1113).toDouble(), -80.0);

    prompts.messages.clear();
    Click(Save(), 1103);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.rfind(
                  "The transmitter and receiver configurations are compatible.", 0),
              0u)
        << prompts.messages[0].text;
    const QString totals = Control<QLabel>(Save(), 1106)->text();
    EXPECT_TRUE(totals.startsWith("Transmit total: passband ripple (+/-) = "))
        << totals.toStdString();
    EXPECT_TRUE(totals.contains("\nReceive total: ")) << totals.toStdString();

    const std::string folder = testing::TempDir() + "/design-sheet-preset";
    std::filesystem::create_directories(folder);
    prompts.answer = QString::fromStdString(folder + "/sheet.ftr");
    Click(Save(), 1102);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    // The command line's preset must write the same file as the sheet's.
    const CliRun cli = RunCliIn(folder, "design --preset LTE20 -o cli.ftr");
    ASSERT_EQ(cli.exitStatus, 0);
    EXPECT_EQ(ReadFile(folder + "/sheet.ftr"), ReadFile(folder + "/cli.ftr"));

    // Images of the transmitter and save tabs are written to the screenshot folder.
    sheet.show();
    sheet.Tabs().setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
    EXPECT_TRUE(
        sheet.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/design-transmitter-lte20.png"));
    sheet.Tabs().setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/design-save-lte20.png"));
}

TEST_F(DesignSheetTest, DesignToRequirementsPicksTheChainThatMeetsAndVerifies) {
    // 15.36 Msps with a pass band of a third of the rate, a stop band 1.25 times that, +/-0.25 dB
    // and 80 dB: the FIR at twice the rate meets with 80 taps, at four times it needs more than
    // the chip loads. Each page's fields as typed; the pages' own stage lists are ignored.
    for (QWidget* page : {&Tx(), &Rx()}) {
        const bool transmit = page == &Tx();
        SetText(*page, transmit ? 1039 : 1071, "15.36");
        SetText(*page, transmit ? 1041 : 1085, "5.12");
        SetText(*page, transmit ? 1045 : 1088, "6.4");
        SetText(*page, transmit ? 1043 : 1087, "0.25");
        SetText(*page, transmit ? 1050 : 1090, "80");
    }
    QPushButton* button = Control<QPushButton>(Tx(), 1115);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Design to Requirements");
    // The button exists only on the transmitter page; one press designs both directions.
    EXPECT_EQ(Rx().findChild<QPushButton*>("1115"), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    for (QWidget* page : {&Tx(), &Rx()}) {
        const bool transmit = page == &Tx();
        EXPECT_EQ(Control<QComboBox>(*page, transmit ? 1054 : 1073)->currentIndex(), 2); // by 2
        EXPECT_EQ(Text(*page, transmit ? 1051 : 1091), "80");
        EXPECT_LE(std::fabs(Text(*page, transmit ? 1110 : 1112).toDouble()), 0.25);
        EXPECT_LE(Text(*page, transmit ? 1111 : 1113).toDouble(), -80.0);
        bool said = false;
        for (const QLabel* label : page->findChildren<QLabel*>())
            said = said || label->text().contains("FIR x2: meets with 80 taps");
        EXPECT_TRUE(said);
    }
    // Verified, and every response shown.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text.rfind(
                  "The transmitter and receiver configurations are compatible.", 0),
              0u);
    EXPECT_EQ(prompts.errors.size(), 0u);
}

TEST_F(DesignSheetTest, CompensateBoxesAreKeptInSettings) {
    const std::string path = testing::TempDir() + "/design-sheet.config";
    CHAppSettings settings;
    settings.SetFileName(path);
    settings.ResetContents();
    // Only the receiver box is on when saved, so both recalled boxes show that recall overwrites
    // each page's state.
    sheet.Receiver().CompensateBox().setChecked(true);
    sheet.SaveSettings(settings);

    FakeTargets otherWindows;
    CWZirazarAD936XDesignSheet other{nullptr, otherWindows.Targets(), prompts};
    other.Transmitter().CompensateBox().setChecked(true);
    other.RecallSettings(settings);
    EXPECT_FALSE(other.Transmitter().CompensateBox().isChecked());
    EXPECT_TRUE(other.Receiver().CompensateBox().isChecked());

    // The phase requirement and switch too, per page; an empty requirement stays empty.
    sheet.Transmitter().EqualizeBox().setChecked(true);
    sheet.Transmitter().GroupDelayEdit().setText("1.5");
    settings.ResetContents();
    sheet.SaveSettings(settings);
    // Text typed in the receiver's edit before recall must be replaced by the saved empty value.
    other.Receiver().GroupDelayEdit().setText("9");
    other.RecallSettings(settings);
    EXPECT_TRUE(other.Transmitter().EqualizeBox().isChecked());
    EXPECT_FALSE(other.Receiver().EqualizeBox().isChecked());
    EXPECT_EQ(other.Transmitter().GroupDelayEdit().text(), "1.5");
    EXPECT_EQ(other.Receiver().GroupDelayEdit().text(), "");
}

TEST_F(DesignSheetTest, EqualizePhaseMeetsTheGroupDelayAskedForAndTheSavePageShowsIt) {
    RunTransmitter();
    RunReceiver();
    QCheckBox* equalize = Control<QCheckBox>(Rx(), 1123);
    ASSERT_TRUE(equalize);
    EXPECT_EQ(equalize->text(), "Equalize phase");
    // The group delay read before equalising must be above 1.0; after equalising with 0.5 asked,
    // it must be at most 0.5.
    const double before = Text(Rx(), 1124).toDouble();
    SetText(Rx(), 1122, "0.5");
    QTest::mouseClick(equalize, Qt::LeftButton);
    Click(Rx(), 1092);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    const double after = Text(Rx(), 1124).toDouble();
    EXPECT_GT(before, 1.0);
    EXPECT_LE(after, 0.5);
    EXPECT_FALSE(Text(Rx(), 1125).isEmpty());
    // Send and Verify; the save page's totals then include the receiver's group delay.
    Click(Rx(), 1099);
    Click(Save(), 1103);
    const QString totals = Control<QLabel>(Save(), 1106)->text();
    EXPECT_TRUE(totals.contains("Receive group delay (p-p) = ")) << totals.toStdString();

    sheet.show();
    sheet.Tabs().setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
    EXPECT_TRUE(
        sheet.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/design-receiver-equalised.png"));
    sheet.Tabs().setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/design-save-equalised.png"));
}

// The device choice is kept in settings and reaches the pages: Suggest Analog keeps an AD9363
// within its 20 MHz RF bandwidth, and Verify names the device whose limit a design passes.
TEST_F(DesignSheetTest, DeviceChoiceHoldsThePagesToItsLimits) {
    const std::string path = testing::TempDir() + "/design-device.config";
    CHAppSettings settings;
    settings.SetFileName(path);
    settings.ResetContents();
    // Index 2 is AD9363 and data-port index 1 is CMOS, as the recalled sheet shows.
    sheet.DeviceList().setCurrentIndex(2);
    sheet.DataPortList().setCurrentIndex(1);
    sheet.SaveSettings(settings);
    FakeTargets otherWindows;
    CWZirazarAD936XDesignSheet other{nullptr, otherWindows.Targets(), prompts};
    other.RecallSettings(settings);
    EXPECT_EQ(other.DeviceList().currentText(), "AD9363");
    EXPECT_EQ(other.DataPortList().currentText(), "CMOS");
    EXPECT_EQ(other.SavePage().GetDesign().GetDevice().model, CHAD936XDeviceModel::kAD9363);

    sheet.DataPortList().setCurrentIndex(0);
    RunTransmitter();
    RunReceiver();
    // 40 Msps suggests a 28 MHz receive cutoff on the AD9361; the AD9363 stops at 10 MHz.
    EXPECT_EQ(sheet.Receiver().GetDesign().GetConfig().RxBandwidth, 20000000u);
    prompts.messages.clear();
    sheet.SavePage().OnVerifyButton();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text,
              "The transmitter and receiver configurations are compatible.\nThis configuration "
              "can be saved.");
    // Under the first device choice the analog suggestion gives a wider bandwidth. After switching
    // back to AD9363, Verify names the receive RF bandwidth it rejects.
    sheet.DeviceList().setCurrentIndex(0);
    sheet.Receiver().OnSuggestAnalogButton();
    sheet.Receiver().OnDisplayTotalButton();
    sheet.DeviceList().setCurrentIndex(2);
    sheet.SavePage().OnVerifyButton();
    EXPECT_EQ(prompts.messages.back().text.rfind("The receive RF bandwidth 5", 0), 0u)
        << prompts.messages.back().text;
    // Removes the settings file this test wrote.
    std::remove(path.c_str());
}

TEST_F(DesignSheetTest, PagesAreGrabbedForReview) {
    RunTransmitter();
    RunReceiver();
    sheet.show();
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
    // One image per tab, in tab order, after checking the tab titles and the window title.
    const char* names[] = {"design-transmitter.png", "design-receiver.png", "design-save.png"};
    ASSERT_EQ(sheet.Tabs().count(), 3);
    EXPECT_EQ(sheet.Tabs().tabText(0), "(1) AD936x Transmitter Design");
    EXPECT_EQ(sheet.Tabs().tabText(1), "(2) AD936x Receiver Design");
    EXPECT_EQ(sheet.Tabs().tabText(2), "(3) Save Design");
    EXPECT_EQ(sheet.windowTitle(), "AD936x Design");
    for (int i = 0; i < 3; ++i) {
        sheet.Tabs().setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(sheet.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/" + names[i]));
    }
}

// A step that takes longer than half a second shows a busy cursor and a progress dialog whose
// Cancel stops it; a short step's error reaches the caller.
TEST_F(DesignSheetTest, LongStepsShowProgressAndCanBeCancelled) {
    std::atomic<bool> cancel{false};
    QElapsedTimer clock;
    qint64 shownAfterMs = -1;
    bool busyCursor = false;
    QTimer poll;
    // Every 20 ms: notes whether the wait cursor is on, and at the first visible progress dialog
    // records the elapsed time, saves its image and clicks its one button.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        busyCursor = busyCursor || (QApplication::overrideCursor() &&
                                    QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget);
                progress && progress->isVisible() && shownAfterMs < 0) {
                shownAfterMs = clock.elapsed();
                QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR);
                progress->grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/design-progress.png");
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            }
    });
    poll.start(20);
    clock.start();
    // The work sleeps in 10 ms steps for up to 10 s and checks the flag between steps, so Cancel
    // ends it within about one step.
    const bool finished = CWBusyWork::Run(&Tx(), "Designing the FIR filter...", cancel, [&] {
        // Stops as a design does, at its next check of the flag.
        for (int i = 0; i < 1000 && !cancel; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (cancel) throw CHError("Design cancelled.");
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(cancel);
    EXPECT_GE(shownAfterMs, CWBusyWork::kProgressDelayMs);
    EXPECT_TRUE(busyCursor);
    // The override cursor must be gone once Run returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A quick step returns true, and a step's exception reaches the caller.
    EXPECT_TRUE(CWBusyWork::Run(&Tx(), "Quick", cancel, [] {}));
    EXPECT_THROW(CWBusyWork::Run(&Tx(), "Fails", cancel, [] { throw CHError("Failed."); }),
                 CHError);
}

// The application quitting during a step (every exec() then returns at once): the step is
// cancelled and waited for instead of being spun on until it ends by itself.
TEST_F(DesignSheetTest, QuittingDuringAStepCancelsIt) {
    std::atomic<bool> cancel{false};
    bool finished = true;
    bool cancelSeen = false;
    // Run starts from inside the event loop; the quit scheduled 100 ms later makes exec() return
    // at once, and Run must set the cancel flag and wait for the work to stop.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(100, [] { QCoreApplication::quit(); });
        finished = CWBusyWork::Run(&Tx(), "Designing the FIR filter...", cancel, [&] {
            for (int i = 0; i < 1000 && !cancel; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cancelSeen = cancel;
            if (cancel) throw CHError("Design cancelled.");
        });
    });
    QCoreApplication::exec();
    EXPECT_TRUE(cancelSeen);
    EXPECT_FALSE(finished);
}

} // namespace
