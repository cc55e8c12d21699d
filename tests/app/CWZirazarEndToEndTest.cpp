// The desktop application used as a user would: the real application with its six workers, the
// tools opened from the menu, their buttons pressed, and what the windows then show.
#include "GuiTestApp.h"
#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "app/CWZirazarActivePlotsDlg.h"
#include "app/CWZirazarApp.h"
#include "app/CWZirazarMainWndw.h"
#include "app/CWZirazarWorkers.h"
#include "core/CHWindowGrid.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XDesignSheet.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "dsp/dialogs/CWZirazarFIRDlg.h"
#include "dsp/dialogs/CWZirazarStdFIRDlg.h"
#include "plot/CWPlot2DToolWndw.h"
#include "support/FakeWorkers.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

const QString kExample = QString(ZIRAZAR_EXAMPLES_DIR) + "/zirazar_example.ftr";

void SaveScreenshot(QWidget& widget, const char* name) {
    const QString folder = QString(ZIRAZAR_BUILD_DIR) + "/screenshots";
    QDir().mkpath(folder);
    widget.grab().save(folder + "/" + name);
}

// Pixels of a trace colour in a plot window's picture: data set 1 is yellow, data set 2 green
// on the screen scheme.
int TracePixels(const QImage& image, bool secondTrace) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool match = secondTrace ? c.red() < 60 && c.green() > 120 && c.blue() < 100
                                           : c.red() > 200 && c.green() > 200 && c.blue() < 80;
            count += match ? 1 : 0;
        }
    return count;
}

// Dark text pixels in the configuration window's picture.
int TextPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).lightness() < 80 ? 1 : 0;
    return count;
}

// The real application started with short pauses, its user directory in a temporary folder
// so no user settings are read, and its tools' message boxes answered by a recorder.
class EndToEndTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    EndToEndTest() {
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
        QDir::setCurrent(home.path());
    }
    ~EndToEndTest() override {
        if (app && !app->HasEnded()) app->Shutdown();
        WaitUntil([&] { return !app || app->HasEnded(); }, std::chrono::seconds(10));
        app.reset();
    }
    void SetUp() override {
        app = std::make_unique<CWZirazarApp>(CWZirazarApp::Pauses{1, 1, 1}, prompts);
        ASSERT_TRUE(app->InitInstance());
        main = app->MainWindow();
        ASSERT_EVENTUALLY(app->Phase() == CWZirazarAppPhase::Ready, 10000);
    }

    // The tool the menu command shows, found among the main window's dialogs.
    template <class Tool> Tool* OpenTool(int commandId) {
        main->Action(commandId)->trigger();
        for (QDialog* dialog : main->findChildren<QDialog*>())
            if (auto* tool = dynamic_cast<Tool*>(dialog); tool && tool->isVisible()) return tool;
        return nullptr;
    }

    // Shows (or hides) the windows through "Active Windows", as a user does.
    void ShowWindows(std::initializer_list<int> boxes, bool show = true) {
        main->Action(CWZirazarMainWndw::CmdActiveWindows)->trigger();
        CWZirazarActivePlotsDlg* dialog = main->ActiveWindowsDialog();
        ASSERT_EVENTUALLY(dialog->isVisible(), 5000);
        for (int box : boxes)
            dialog->Box(box)->setChecked(show);
        QTest::mouseClick(dialog->findChild<QPushButton*>(
                              QString("button%1").arg(CWZirazarActivePlotsDlg::IdApply)),
                          Qt::LeftButton);
    }

    // Arranges the windows and waits until the first window in fill order has its cell.
    void ArrangeAndWait(int visibleCount, int firstInFillOrder) {
        main->Action(CWZirazarMainWndw::CmdArrangeWindows)->trigger();
        const auto cells = CHWindowGrid::Cells(visibleCount, main->WorkRect());
        ASSERT_EVENTUALLY(View(firstInFillOrder)->SubWindow()->geometry().topLeft() ==
                              QPoint(cells[0].left, cells[0].top),
                          5000);
    }

    CWWorkerView* View(int worker) { return main->View(worker); }
    // The picture the view shows now, once it fills the view's drawing area.
    QImage Shown(int worker) {
        const CWWorkerView* view = View(worker);
        const QImage& image = view->Frame().image;
        return image.size() == view->Canvas()->size() ? image : QImage();
    }
    // Every window shown has drawn itself at the size it has now (after an arrange).
    bool ShownWindowsDrawnAtTheirSize() {
        for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerFIR, WorkerConfig})
            if (View(worker)->SubWindow()->isVisible() && Shown(worker).isNull()) return false;
        return true;
    }
    bool ShowsTraces(int worker, bool both) {
        const QImage image = Shown(worker);
        return !image.isNull() && TracePixels(image, false) > 50 &&
               (!both || TracePixels(image, true) > 50);
    }

    QTemporaryDir home;
    FakePrompts prompts;
    std::unique_ptr<CWZirazarApp> app;
    CWZirazarMainWndw* main = nullptr;
};

TEST_F(EndToEndTest, AnalysisOfTheExampleFillsTheThreeResponseWindowsAndTheConfiguration) {
    // The FIR window is not needed; the total window is hidden during the run and must show the
    // run's response when it is shown again.
    ASSERT_NO_FATAL_FAILURE(
        ShowWindows({CWZirazarActivePlotsDlg::IdFIR, CWZirazarActivePlotsDlg::IdTotal}, false));
    ASSERT_EVENTUALLY(!View(WorkerTotal)->SubWindow()->isVisible(), 5000);
    auto* dialog = OpenTool<CWZirazarAD936XAnalysisDlg>(CWZirazarMainWndw::CmdAnalysis);
    ASSERT_NE(dialog, nullptr);
    dialog->FileNameEdit()->setText(kExample);
    QTest::mouseClick(dialog->AnalyzeButton(), Qt::LeftButton);

    // The example holds both chains: each response window shows a transmit and a receive trace.
    for (int worker : {WorkerAnalog, WorkerDigital})
        EXPECT_EVENTUALLY(ShowsTraces(worker, true), 20000) << worker;
    EXPECT_EVENTUALLY(TextPixels(Shown(WorkerConfig)) > 500, 10000);
    ASSERT_NO_FATAL_FAILURE(ShowWindows({CWZirazarActivePlotsDlg::IdTotal}));
    EXPECT_EVENTUALLY(ShowsTraces(WorkerTotal, true), 10000);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.messages.empty());

    ASSERT_NO_FATAL_FAILURE(ArrangeAndWait(4, WorkerDigital));
    // Shown() waits for the pictures drawn at the arranged sizes.
    for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal})
        EXPECT_EVENTUALLY(ShowsTraces(worker, true), 5000) << worker;
    SaveScreenshot(*main, "app_analysis.png");
}

// A first start (no startup settings) shows the five windows arranged in a main window large
// enough to read them, so that a new user sees every response of the first steps.
TEST_F(EndToEndTest, AFirstStartShowsTheFiveWindowsArranged) {
    EXPECT_GE(main->frameGeometry().width(), 700);
    EXPECT_GE(main->frameGeometry().height(), 600);
    const auto cells = CHWindowGrid::Cells(5, main->WorkRect());
    ASSERT_EVENTUALLY(View(WorkerDigital)->SubWindow()->geometry().topLeft() ==
                          QPoint(cells[0].left, cells[0].top),
                      5000);
    for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerFIR, WorkerConfig})
        EXPECT_TRUE(View(worker)->SubWindow()->isVisible()) << worker;
    // An empty plot shows its frame and "No data", never a black picture.
    const auto brightPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).lightness() > 100 ? 1 : 0;
        return count;
    };
    EXPECT_EVENTUALLY(brightPixels(Shown(WorkerTotal)) > 200, 5000);
    SaveScreenshot(*main, "app_first_start.png");
}

// Straight after a first start, with no window set up by hand.
TEST_F(EndToEndTest, DesignStepsVerifyAndTheWindowsShowTheFIRAndTheMergedResponses) {
    auto* sheet = OpenTool<CWZirazarAD936XDesignSheet>(CWZirazarMainWndw::CmdDesign);
    ASSERT_NE(sheet, nullptr);
    const auto press = [](QWidget& page, std::initializer_list<int> ids) {
        for (int id : ids) {
            auto* button = page.findChild<QPushButton*>(QString::number(id));
            ASSERT_NE(button, nullptr) << id;
            QTest::mouseClick(button, Qt::LeftButton);
        }
    };
    // Buttons (2) to (8) of each page, then (1) Verify Design.
    press(sheet->Transmitter(), {1069, 1064, 1065, 1062, 1070, 1063, 1067});
    press(sheet->Receiver(), {1096, 1077, 1083, 1084, 1097, 1092, 1099});
    press(sheet->SavePage(), {1103});
    EXPECT_TRUE(prompts.errors.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "The transmitter and receiver configurations are compatible.\nThis configuration "
              "can be saved.");
    EXPECT_EQ(prompts.messages[0].caption, "Information");
    // The receiver's Display buttons cleared what the transmitter had sent; its FIR is shown.
    for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerFIR})
        EXPECT_EVENTUALLY(ShowsTraces(worker, false), 10000) << worker;
    ASSERT_NO_FATAL_FAILURE(ArrangeAndWait(5, WorkerDigital));
    EXPECT_EVENTUALLY(ShowsTraces(WorkerFIR, false), 5000);
    EXPECT_EVENTUALLY(ShownWindowsDrawnAtTheirSize(), 5000);
    SaveScreenshot(*main, "app_design.png");
    SaveScreenshot(*sheet, "app_design_sheet.png");

    // (2) Display Responses: both chains in each window and the merged configuration.
    press(sheet->SavePage(), {1104});
    for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal})
        EXPECT_EVENTUALLY(ShowsTraces(worker, true), 10000) << worker;
    EXPECT_EVENTUALLY(TextPixels(Shown(WorkerConfig)) > 500, 10000);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EVENTUALLY(ShownWindowsDrawnAtTheirSize(), 5000);
    SaveScreenshot(*main, "app_design_responses.png");
}

TEST_F(EndToEndTest, LowpassFIRCreateShowsItsResponseInTheFIRWindow) {
    ASSERT_NO_FATAL_FAILURE(ShowWindows({CWZirazarActivePlotsDlg::IdFIR}));
    auto* dialog = OpenTool<CWZirazarFIRDlg>(CWZirazarMainWndw::CmdLowpassFIR);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("1044"), Qt::LeftButton);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("1067")->text().isEmpty());
    EXPECT_EVENTUALLY(ShowsTraces(WorkerFIR, false), 10000);
    SaveScreenshot(*main, "app_lowpass_fir.png");
    SaveScreenshot(*dialog, "app_lowpass_fir_dialog.png");
}

// "DAC/ADC sample rate": the receive trace runs to the ADC rate (640 MHz), the transmit trace to
// the DAC rate (320 MHz). The data file writes each against its own frequencies.
TEST_F(EndToEndTest, TheDataFileOfAConverterRangePairHasAFrequencyColumnPerTrace) {
    auto* dialog = OpenTool<CWZirazarAD936XAnalysisDlg>(CWZirazarMainWndw::CmdAnalysis);
    ASSERT_NE(dialog, nullptr);
    dialog->FileNameEdit()->setText(kExample);
    dialog->FreqRangeList()->setCurrentIndex(1);
    QTest::mouseClick(dialog->AnalyzeButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(ShowsTraces(WorkerTotal, true), 20000);

    // The window's save dialog (a real one) is accepted with its default name in the current
    // folder.
    const QString path = home.filePath("data.txt");
    QTimer::singleShot(200, [] {
        auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(save, nullptr);
        QMetaObject::invokeMethod(save, "accept");
    });
    View(WorkerTotal)->SendCommand(CWPlot2DToolWndw::CmdSaveFormattedData);
    ASSERT_EVENTUALLY(QFile::exists(path), 10000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0], "Frequency \tTransmit Magnitude \tReceive Frequency \tReceive Magnitude ");
    const QStringList last = lines.back().split('\t');
    ASSERT_EQ(last.size(), 4);
    EXPECT_DOUBLE_EQ(last[0].toDouble(), 320e6);
    EXPECT_DOUBLE_EQ(last[2].toDouble(), 640e6);
    EXPECT_TRUE(prompts.errors.empty());
}

// A startup settings file whose main window rectangle lies far off every screen and is larger
// than any (a damaged file): the window comes back visible and no larger than the screen.
class FarOffScreenStartTest : public EndToEndTest {
protected:
    FarOffScreenStartTest() {
        WriteStartupSettings(home.path(), "MainWindow:Rect = -100000 -100000 100000 100000\n");
    }
};

TEST_F(FarOffScreenStartTest, TheMainWindowComesBackVisibleOnTheScreen) {
    const QRect screen = main->screen()->availableGeometry();
    ASSERT_EVENTUALLY(main->frameGeometry().width() <= screen.width(), 5000);
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << main->frameGeometry().x();
    EXPECT_LE(main->frameGeometry().height(), screen.height());
    EXPECT_GE(main->width(), main->minimumWidth());
    // The recall relay goes on through the workers; it must be through before the shutdown.
    EXPECT_EVENTUALLY(app->Phase() == CWZirazarAppPhase::Ready, 10000);
}

// Every control with visible text keeps it as its accessible name ('&' of mnemonics dropped),
// and each worker window's canvas has the window's title.
std::vector<std::string> UnnamedControls(const QWidget& root) {
    std::vector<std::string> wrong;
    const auto check = [&](const QWidget* widget, QString text) {
        text.remove('&');
        if (!text.trimmed().isEmpty() && widget->accessibleName() != text)
            wrong.push_back(text.toStdString() + " named \"" +
                            widget->accessibleName().toStdString() + "\"");
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(button, button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(label, label->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            check(group, group->title());
    }
    return wrong;
}

TEST_F(EndToEndTest, ControlsAreNamedByTheirTextAndCanvasesByTheirWindowTitle) {
    const auto* design = OpenTool<CWZirazarAD936XDesignSheet>(CWZirazarMainWndw::CmdDesign);
    const auto* analysis = OpenTool<CWZirazarAD936XAnalysisDlg>(CWZirazarMainWndw::CmdAnalysis);
    const auto* lowpass = OpenTool<CWZirazarFIRDlg>(CWZirazarMainWndw::CmdLowpassFIR);
    const auto* standard = OpenTool<CWZirazarStdFIRDlg>(CWZirazarMainWndw::CmdStandardFIR);
    const std::pair<const char*, const QWidget*> roots[] = {{"main window", main},
                                                            {"design sheet", design},
                                                            {"analysis dialog", analysis},
                                                            {"lowpass FIR dialog", lowpass},
                                                            {"standard FIR dialog", standard}};
    for (const auto& [name, root] : roots) {
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(UnnamedControls(*root), std::vector<std::string>{}) << name;
    }
    for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerFIR, WorkerConfig}) {
        const CWWorkerView* view = View(worker);
        EXPECT_FALSE(view->SubWindow()->windowTitle().isEmpty()) << worker;
        EXPECT_EQ(view->Canvas()->accessibleName(), view->SubWindow()->windowTitle()) << worker;
    }
}

} // namespace
