// The two FIR dialogs through their buttons, against a recording fake FIR window.
#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "app/GuiTestApp.h"
#include "dsp/CHFIR.h"
#include "dsp/dialogs/CWZirazarFIRDlg.h"
#include "dsp/dialogs/CWZirazarStdFIRDlg.h"
#include "plot/CHUnitCodes.h"
#include "plot/CWUnitsButton.h"
#include "plot/CWZirazarPlotWndw.h"
#include "support/FakeWorkers.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Codes passed to CHUnitCodes::FindByCode for the kHz and ksps units. The megahertz unit has a
// named constant instead.
constexpr int kKHz = 7; // unit codes
constexpr int kKsps = 11;

// Both dialogs share one fake FIR window and one prompt recorder. Errors and events from either
// dialog therefore land in the same lists.
class FIRDialogsTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    // Finds a control by the object name equal to its numeric id. A missing control fails the test
    // and returns null.
    template <class T> T* Control(QWidget& dialog, int id) {
        T* control = dialog.findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void Click(QWidget& dialog, int id) {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    }
    QLineEdit* Edit(QWidget& dialog, int id) { return Control<QLineEdit>(dialog, id); }

    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarFIRDlg lowpass{nullptr, &windows.fir, prompts};
    CWZirazarStdFIRDlg standard{nullptr, &windows.fir, prompts};
};

TEST_F(FIRDialogsTest, EstimateGivesFortyOneTapsForTheInitialValues) {
    // The estimate button writes its tap count into field 1055.
    Click(lowpass, 1046);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(Edit(lowpass, 1055)->text(), "41");
}

TEST_F(FIRDialogsTest, CreateSendsTheResponseAndSaveWritesTheChosenLayout) {
    // Save before any Create has no taps to write, so it reports exactly one error from
    // OnSaveButton.
    Click(lowpass, 1048);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].GetMessage(), "No coefficients to output.");
    EXPECT_EQ(prompts.errors[0].GetCallStack(), "CWZirazarFIRDlg::OnSaveButton\n");
    prompts.errors.clear();

    // Create first clears the plot and then sends one response set. It has 1001 points, and the
    // last point lands at 20 MHz.
    Click(lowpass, 1044);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    const auto events = windows.fir.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, MsgPlotClear);
    EXPECT_EQ(events[1].id, FIRPlotParamResponse);
    EXPECT_EQ(events[1].numPoints, 1001);
    EXPECT_DOUBLE_EQ(events[1].startFreq + 1000 * events[1].freqStep, 20e6);
    EXPECT_FALSE(Edit(lowpass, 1067)->text().isEmpty());
    EXPECT_FALSE(Edit(lowpass, 1068)->text().isEmpty());

    const std::string path = testing::TempDir() + "/lowpass-taps.txt";
    // The browse button takes the path from the fake prompt's answer, writes it into field 1056
    // and passes no file filters.
    prompts.answer = QString::fromStdString(path);
    Click(lowpass, 1047);
    EXPECT_EQ(Edit(lowpass, 1056)->text().toStdString(), path);
    EXPECT_TRUE(prompts.lastFilters.isEmpty());
    Control<QComboBox>(lowpass, 1038)->setCurrentIndex(3); // single column (integer)
    Click(lowpass, 1048);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // The single-column layout writes one tap per line, 64 lines for this design.
    EXPECT_EQ(lines, 64);
    std::filesystem::remove(path);
}

TEST_F(FIRDialogsTest, KilohertzUnitsMakeTheSameNumbersAThousandTimesSmaller) {
    // As the user picks the unit from each button's menu.
    const auto pick = [](CWUnitField& field, int code) {
        field.UnitsButton()->OnUnitCommand(CHUnitCodes::FindByCode(code)->commandId);
        EXPECT_EQ(field.GetUnitCode(), code);
    };
    // All three fields switch units together. The typed numbers stay the same, so every frequency
    // becomes a thousand times smaller.
    pick(lowpass.SampleRateField(), kKsps);
    pick(lowpass.PassbandField(), kKHz);
    pick(lowpass.StopbandField(), kKHz);
    EXPECT_EQ(lowpass.PassbandField().UnitsButton()->text(), "kHz");
    Click(lowpass, 1044);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    const auto sets = windows.fir.Sets(FIRPlotParamResponse);
    ASSERT_EQ(sets.size(), 1u);
    // The last response point moves from 20 MHz to 20 kHz.
    EXPECT_DOUBLE_EQ(sets[0].startFreq + 1000 * sets[0].freqStep, 20e3);

    // The standard dialog also scales with its symbol rate and sample rate units.
    pick(standard.SymbolRateField(), kKHz);
    pick(standard.SampleRateField(), kKsps);
    Click(standard, 1115);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    EXPECT_DOUBLE_EQ(windows.fir.Sets(FIRPlotParamResponse).back().freqStep * 1000, 20e3);
}

// The same edge typed in another unit is the same edge: units convert exactly (8200 x 1e3 is
// 8199999.999999999 when multiplied).
TEST_F(FIRDialogsTest, AnEdgeTypedInAnotherUnitGivesTheSameResults) {
    const auto pick = [](CWUnitField& field, int code) {
        field.UnitsButton()->OnUnitCommand(CHUnitCodes::FindByCode(code)->commandId);
    };
    const struct {
        const char* pass;
        int unitCode;
    } cases[] = {{"8.2", CHUnitCodes::kMHz}, {"8200", kKHz}, {"8200000", 6 /* Hz */}};
    std::vector<std::pair<QString, QString>> results;
    for (const auto& c : cases) {
        pick(lowpass.PassbandField(), c.unitCode);
        Edit(lowpass, 1061)->setText(c.pass);
        Click(lowpass, 1044);
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
        // Stores the text of both result fields, so the comparison below needs the text to match
        // exactly.
        results.emplace_back(Edit(lowpass, 1067)->text(), Edit(lowpass, 1068)->text());
    }
    for (const auto& r : results)
        EXPECT_EQ(r, results[0]);
}

// A Create that fails keeps the last design: the FIR window is not cleared, the results stay
// and Save writes the last design's taps.
TEST_F(FIRDialogsTest, AFailedCreateKeepsTheLastDesign) {
    // The first Create succeeds and sets the result text that must survive the failed Create.
    Click(lowpass, 1044);
    const QString ripple = Edit(lowpass, 1067)->text();
    // A count of 3 taps makes the next Create fail. Events are cleared first, so any event seen
    // afterwards came from the failed Create.
    Edit(lowpass, 1055)->setText("3");
    windows.ClearEvents();
    Click(lowpass, 1044);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(windows.fir.Events().empty());
    EXPECT_EQ(Edit(lowpass, 1067)->text(), ripple);

    const std::string path = testing::TempDir() + "/lowpass-kept.txt";
    // The path is typed directly, so the browse prompt is not involved.
    Edit(lowpass, 1056)->setText(QString::fromStdString(path));
    Control<QComboBox>(lowpass, 1038)->setCurrentIndex(3); // single column (integer)
    prompts.errors.clear();
    Click(lowpass, 1048);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // Still the 64 taps of the first design, not 3.
    EXPECT_EQ(lines, 64);
    std::filesystem::remove(path);
}

TEST_F(FIRDialogsTest, StandardDialogMakesRaisedCosineTaps) {
    Click(standard, 1115);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors[0].GetMessage();
    ASSERT_NE(standard.GetFIR(), nullptr);
    EXPECT_EQ(standard.GetFIR()->GetCount(), 64);
    const auto sets = windows.fir.Sets(FIRPlotParamResponse);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].numPoints, 1001);
    EXPECT_DOUBLE_EQ(sets[0].startFreq + 1000 * sets[0].freqStep, 20e6);
}

TEST_F(FIRDialogsTest, FieldsThatHoldNoNumberAreNamedAndNothingIsSent) {
    const struct {
        QWidget* dialog;
        int field;
        const char* text;
        int button;
        const char* named;
    } cases[] = {{&lowpass, 1059, "", 1044, "Output sample rate"},
                 {&lowpass, 1061, "-8.2", 1044, "Passband frequency"},
                 {&lowpass, 1066, "1e400", 1046, "Stopband attenuation"},
                 {&lowpass, 1055, "sixty", 1044, "Number of coeffs"},
                 {&standard, 1111, "-40", 1115, "Sample rate"},
                 {&standard, 1117, "nan", 1115, "Filter parameter"}};
    // Each case types bad text and presses a button. It expects exactly one error that quotes the
    // field's label, and nothing sent to the FIR window. It then restores the text so that later
    // cases start from valid fields.
    for (const auto& c : cases) {
        const QString before = Edit(*c.dialog, c.field)->text();
        Edit(*c.dialog, c.field)->setText(c.text);
        prompts.errors.clear();
        Click(*c.dialog, c.button);
        ASSERT_EQ(prompts.errors.size(), 1u) << c.text;
        EXPECT_NE(prompts.errors[0].GetMessage().find(std::string("\"") + c.named + "\""),
                  std::string::npos)
            << prompts.errors[0].GetMessage();
        EXPECT_TRUE(windows.fir.Events().empty()) << c.text;
        Edit(*c.dialog, c.field)->setText(before);
    }
    // Requirements no design can meet are refused before the FIR window is cleared.
    for (const auto& [field, text] : {std::pair{1064, "30"}, std::pair{1055, "5000"}}) {
        // These values parse as numbers, but the requirement check refuses them.
        const QString before = Edit(lowpass, field)->text();
        Edit(lowpass, field)->setText(text);
        prompts.errors.clear();
        Click(lowpass, 1044);
        ASSERT_EQ(prompts.errors.size(), 1u) << text;
        EXPECT_NE(prompts.errors[0].GetCallStack().find("CHFIRRequirements::Check"),
                  std::string::npos)
            << prompts.errors[0].GetCallStack();
        EXPECT_TRUE(windows.fir.Events().empty()) << text;
        Edit(lowpass, field)->setText(before);
    }
    // A rate of 0 is left to the library's requirement checks, which name the problem.
    Edit(standard, 1111)->setText("0");
    prompts.errors.clear();
    Click(standard, 1115);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].GetCallStack().find("CWZirazarStdFIRDlg::OnCreateButton"),
              std::string::npos);
}

TEST_F(FIRDialogsTest, DialogsAreGrabbedForReview) {
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
    // Built with null pointers for its first two arguments, only for its screenshot.
    CWZirazarAD936XAnalysisDlg analysis(nullptr, nullptr, prompts);
    const struct {
        QDialog* dialog;
        const char* title;
        const char* file;
    } cases[] = {{&lowpass, "Lowpass FIR Filter Design", "fir-lowpass.png"},
                 {&standard, "Standard FIR Filters", "fir-standard.png"},
                 {&analysis, "AD936x Analysis", "analysis.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.dialog->windowTitle(), c.title);
        c.dialog->show();
        // Lets the shown dialog lay out and paint before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(c.dialog->grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/" + c.file));
        c.dialog->close();
        EXPECT_FALSE(c.dialog->isVisible());
    }
}

} // namespace
