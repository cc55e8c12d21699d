// The "AD936x Design" sheet through its buttons, against recording fake windows.
#include "design/CWZirazarAD936XDesignSheet.h"
#include "app/GuiTestApp.h"
#include "cli/CliRun.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "plot/CWUnitsButton.h"
#include "plot/CWZirazarPlotWndw.h"
#include "support/FakeWorkers.h"

#include "core/CHAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesignSheetTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    template <class T> T* Control(QWidget& page, int id) {
        T* control = page.findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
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
    void RunTransmitter() { RunPage(Tx(), {1069, 1064, 1065, 1062, 1070, 1063, 1067}); }
    void RunReceiver() { RunPage(Rx(), {1096, 1077, 1083, 1084, 1097, 1092, 1099}); }

    QWidget& Tx() { return sheet.Transmitter(); }
    QWidget& Rx() { return sheet.Receiver(); }
    QWidget& Save() { return sheet.SavePage(); }

    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAD936XDesignSheet sheet{nullptr, windows.Targets(), prompts};
};

TEST_F(DesignSheetTest, DefaultDesignVerifiesAndSavesTheCommandLinesFile) {
    RunTransmitter();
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
    EXPECT_EQ(sheet.Transmitter().GetConverterColor(), 0);

    RunReceiver();
    EXPECT_EQ(Text(Rx(), 1078), "640.000000");
    EXPECT_EQ(Text(Rx(), 1046 + 35), "28.000000");
    EXPECT_EQ(Control<QComboBox>(Rx(), 1076)->currentText(), "Decim by 2");
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();

    // Each window got its notation and the page's trace; the FIR window 1001 points.
    const auto notations = windows.total.Sets(PlotParamNotation);
    ASSERT_EQ(notations.size(), 2u);
    EXPECT_EQ(notations[0].text, "Total");
    EXPECT_EQ(windows.total.Sets(PlotParamTxResponse).size(), 1u);
    EXPECT_EQ(windows.total.Sets(PlotParamRxResponse).size(), 1u);
    EXPECT_EQ(windows.analog.Sets(PlotParamRxResponse).at(0).numPoints, 2001);
    const auto fir = windows.fir.Sets(FIRPlotParamResponse);
    ASSERT_EQ(fir.size(), 2u);
    EXPECT_EQ(fir[0].numPoints, 1001);

    Click(Save(), 1103);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "The transmitter and receiver configurations are compatible.\nThis configuration "
              "can be saved.");
    EXPECT_EQ(prompts.messages[0].caption, "Information");
    EXPECT_EQ(prompts.messages[0].icon, CWUserPrompts::Icon::Information);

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
    prompts.answer = QString::fromStdString(path);
    Click(Save(), 1102);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_EQ(prompts.lastFilters, QStringList{"ftr files (*.ftr)"});
    const CliRun cli = RunCliIn(folder, "design -o cli.ftr");
    ASSERT_EQ(cli.exitStatus, 0);
    const std::string saved = ReadFile(path);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadFile(folder + "/cli.ftr"));
}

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

    SetText(Tx(), 1046, "20");
    SetText(Rx(), 1091, "128");
    Click(Rx(), 1092);
    Click(Tx(), 1067);
    Click(Rx(), 1099);
    Click(Save(), 1103);
    // (A 128-tap design may also report that it did not converge.)
    ASSERT_GE(prompts.messages.size(), 2u);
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
        for (FakeWorker* window : {&windows.analog, &windows.digital, &windows.total, &windows.fir})
            EXPECT_TRUE(window->Events().empty()) << c.text;
        SetText(Tx(), c.field, before);
    }
    // Steps that need an earlier step's result say which field is missing.
    prompts.errors.clear();
    Click(Tx(), 1065);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].GetMessage().find("\"DAC sample rate\""), std::string::npos);
}

TEST_F(DesignSheetTest, ConverterRateOutOfRangeIsRedAndClosingOnlyHides) {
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
    EXPECT_EQ(Text(Tx(), 1058), "20.000000");
    EXPECT_TRUE(windows.digital.Sets(PlotParamTxResponse).empty());

    sheet.show();
    sheet.close();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Text(Tx(), 1058), "20.000000");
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
    const double plainRipple = Text(Tx(), 1110).toDouble();
    QTest::mouseClick(txBox, Qt::LeftButton);
    EXPECT_TRUE(txBox->isChecked());
    Click(Tx(), 1063);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_LT(Text(Tx(), 1110).toDouble(), plainRipple / 4.0);

    // A preset fills and designs both pages with the boxes on; the save page pads the shorter
    // FIR, says so, shows the totals and writes the command line's file.
    QComboBox* presets = Control<QComboBox>(Tx(), 1114);
    ASSERT_TRUE(presets);
    const int lte20 = presets->findText("LTE20");
    ASSERT_GT(lte20, 0);
    presets->setCurrentIndex(lte20);
    emit presets->activated(lte20);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_TRUE(rxBox->isChecked());
    EXPECT_EQ(Text(Tx(), 1051), "128");
    EXPECT_EQ(Text(Rx(), 1091), "112");
    EXPECT_LE(Text(Tx(), 1111).toDouble(), -85.0);
    EXPECT_LE(Text(Rx(), 1113).toDouble(), -80.0);

    prompts.messages.clear();
    Click(Save(), 1103);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.rfind(
                  "Receive FIR padded from 112 to 128 taps (8 zero taps on each side) to match "
                  "the other direction.\n\nThe transmitter and receiver configurations are "
                  "compatible.",
                  0),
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
    const CliRun cli = RunCliIn(folder, "design --preset LTE20 -o cli.ftr");
    ASSERT_EQ(cli.exitStatus, 0);
    EXPECT_EQ(ReadFile(folder + "/sheet.ftr"), ReadFile(folder + "/cli.ftr"));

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

TEST_F(DesignSheetTest, CompensateBoxesAreKeptInSettings) {
    const std::string path = testing::TempDir() + "/design-sheet.config";
    CHAppSettings settings;
    settings.SetFileName(path);
    settings.ResetContents();
    sheet.Receiver().CompensateBox().setChecked(true);
    sheet.SaveSettings(settings);

    FakeTargets otherWindows;
    CWZirazarAD936XDesignSheet other{nullptr, otherWindows.Targets(), prompts};
    other.Transmitter().CompensateBox().setChecked(true);
    other.RecallSettings(settings);
    EXPECT_FALSE(other.Transmitter().CompensateBox().isChecked());
    EXPECT_TRUE(other.Receiver().CompensateBox().isChecked());
}

TEST_F(DesignSheetTest, PagesAreGrabbedForReview) {
    RunTransmitter();
    RunReceiver();
    sheet.show();
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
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

} // namespace
