#include "app/CWZirazarApp.h"
#include "GuiTestApp.h"
#include "app/CHScreenFit.h"
#include "app/CHWindowGrid.h"
#include "app/CWErrorDlg.h"
#include "app/CWFrameCanvas.h"
#include "app/CWWorkerView.h"
#include "app/CWZirazarActivePlotsDlg.h"
#include "app/CWZirazarMainWndw.h"
#include "app/CWZirazarWorkers.h"
#include "core/CHAppSettings.h"
#include "core/CWAppSettings.h"
#include "core/CWUIThread.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad937x/CHAD937XBBConfig.h"
#include "plot/CHWindowPlacement.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kConfigVisible = 5;
constexpr int kConfigAD936X = 1;
constexpr int kConfigAD937X = 2;
constexpr int kConfigFamily = 3;

// Answers the next file dialog with name under the filter at filterIndex.
void AnswerFileDialog(const QString& name, int filterIndex) {
    QTimer::singleShot(0, [name, filterIndex] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().at(filterIndex));
        dialog->selectFile(name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void SaveScreenshot(QWidget& widget, const char* name) {
    const QString folder = QString(ZIRAZAR_BUILD_DIR) + "/screenshots";
    QDir().mkpath(folder);
    widget.grab().save(folder + "/" + name);
}

// The application started with short pauses, its user directory in a temporary folder: a
// first start, which shows and arranges the five windows.
class CWZirazarAppTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    CWZirazarAppTest() {
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
        QDir::setCurrent(home.path());
    }
    ~CWZirazarAppTest() override {
        if (app && !app->HasEnded()) app->Shutdown();
        app.reset();
    }
    void SetUp() override {
        app = std::make_unique<CWZirazarApp>(CWZirazarApp::Pauses{1, 1, 1});
        ASSERT_TRUE(app->InitInstance());
        main = app->MainWindow();
        ASSERT_EVENTUALLY(main->WindowsReady(), 10000);
    }
    CWUIThread& Thread(int worker) { return app->Workers().Thread(worker); }
    QMdiSubWindow* Sub(int worker) { return main->View(worker)->SubWindow(); }

    QTemporaryDir home;
    std::unique_ptr<CWZirazarApp> app;
    CWZirazarMainWndw* main = nullptr;
};

TEST(CHWindowGrid, CellsForThreeAndFiveWindowsAndNone) {
    const CHRect work{0, 0, 700, 500};
    EXPECT_EQ(CHWindowGrid::Cells(3, work),
              (std::vector<CHRect>{{1, 1, 349, 249}, {1, 251, 349, 499}, {351, 1, 699, 249}}));
    const auto five = CHWindowGrid::Cells(5, CHRect{0, 30, 701, 531});
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[1], (CHRect{1, 281, 232, 529}));  // 233 x 250 cells
    EXPECT_EQ(five[4], (CHRect{467, 31, 698, 279})); // the sixth cell stays empty
    EXPECT_TRUE(CHWindowGrid::Cells(0, work).empty());
}

// A recalled main window rectangle comes back on the screens, at least the minimum size and at
// most a screen's: from a damaged file, other screens or another resolution.
TEST(CHScreenFit, RecalledRectanglesComeBackVisibleAndOfASaneSize) {
    const std::vector<CHRect> screens = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    const struct {
        CHRect recalled;
        CHRect fitted;
    } cases[] = {
        {{100, 10, 800, 610}, {100, 10, 800, 610}},               // fits: unchanged
        {{-100000, -100000, 100000, 100000}, {0, 0, 1920, 1040}}, // everywhere: one screen
        {{50000, 50000, 50700, 50600}, {1220, 440, 1920, 1040}},  // far off: nearest corner
        {{2000, 100, 2700, 700}, {2000, 100, 2700, 700}},         // on the second screen
        {{3000, 500, 3700, 1100}, {2500, 424, 3200, 1024}},       // half off the second
        {{10, 10, 20, 20}, {10, 10, 10 + CHScreenFit::kMinWidth, 10 + CHScreenFit::kMinHeight}},
        {{-2147483000, 0, 2147483000, 100}, {0, 0, 1920, CHScreenFit::kMinHeight}}, // overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHScreenFit::Fit(c.recalled, screens), c.fitted)
            << c.recalled.left << " " << c.recalled.top;
    EXPECT_EQ(CHScreenFit::Fit({1, 2, 3, 4}, {}), (CHRect{1, 2, 3, 4})); // no screen known

    // A first start: 80% of a large screen, the described 700 x 600 on a small one.
    EXPECT_EQ(CHScreenFit::FirstStart({0, 0, 1920, 1040}), (CHRect{192, 104, 1728, 936}));
    EXPECT_EQ(CHScreenFit::FirstStart({0, 0, 800, 700}), (CHRect{50, 50, 750, 650}));
    EXPECT_EQ(CHScreenFit::FirstStart({0, 0, 640, 480}), (CHRect{0, 0, 640, 480}));
}

// A worker window placed far outside the work area (a damaged settings file) keeps a corner in
// it; a window moved partly past the right or bottom edge stays where it was put.
TEST(CHWindowPlacement, AMoveKeepsACornerOfTheWindowInTheWorkArea) {
    const CHRect area{0, 30, 700, 560};
    const CHRect current{10, 40, 310, 340};
    const struct {
        CHRect proposed, placed;
    } cases[] = {
        {{500, 300, 800, 600}, {500, 300, 800, 600}},
        {{100000, 100000, 100300, 100300}, {660, 520, 960, 820}},
        {{-100000, -100000, -99700, -99700}, {0, 30, 300, 330}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHWindowPlacement::Constrain(c.proposed, current, area), c.placed)
            << c.proposed.left;
}

TEST_F(CWZirazarAppTest, StartsShowsTheMainWindowFirstAndShutsDownJoiningEveryWorker) {
    EXPECT_EQ(main->windowTitle(), "Zirazar");
    // Shown at 100, 10 with 700 x 600 before the workers; a first start then sizes it for the
    // screen.
    const QRect screen = main->screen()->availableGeometry();
    const CHRect first =
        CHScreenFit::FirstStart(CHRect{screen.left(), screen.top(), screen.left() + screen.width(),
                                       screen.top() + screen.height()});
    EXPECT_EQ(main->frameGeometry(),
              QRect(first.left, first.top, first.right - first.left, first.bottom - first.top));
    QAction* exit = main->Action(CWZirazarMainWndw::CmdExit);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    ASSERT_EVENTUALLY(app->HasEnded(), 10000);
    app.reset(); // joins the six threads; a worker left running would hang or abort here
}

TEST_F(CWZirazarAppTest, TheMenuHasEveryCommand) {
    for (int id : {32707, 32712, 32708, 32713, 32709, 32721, 32736, 32737, 32738, 32717, 32718,
                   32719, 32720, 32711, 32701, 32703})
        EXPECT_NE(main->Action(id), nullptr) << id;
    EXPECT_EQ(main->Action(32713)->text(), "Recall StartupSettings...");
    EXPECT_EQ(main->Action(32701)->toolTip(), "Clear plots");
}

TEST_F(CWZirazarAppTest, ActiveWindowsApplyShowsTheChosenAndArrangesThem) {
    main->Action(CWZirazarMainWndw::CmdActiveWindows)->trigger();
    CWZirazarActivePlotsDlg* dialog = main->ActiveWindowsDialog();
    ASSERT_EVENTUALLY(dialog->isVisible(), 5000);
    EXPECT_TRUE(dialog->Box(CWZirazarActivePlotsDlg::IdConfig)->isChecked()); // a first start
    dialog->Box(CWZirazarActivePlotsDlg::IdTotal)->setChecked(false);
    dialog->Box(CWZirazarActivePlotsDlg::IdFIR)->setChecked(false);
    dialog->OnApplyButton();
    EXPECT_FALSE(dialog->isVisible());
    bool visible = false;
    Thread(WorkerConfig).GetParam(kConfigVisible, visible);
    EXPECT_TRUE(visible);
    // 300 + 200 ms later: digital, analog, configuration in the three cells.
    const auto cells = CHWindowGrid::Cells(3, main->WorkRect());
    ASSERT_EVENTUALLY(
        (Sub(WorkerConfig)->geometry().topLeft()) == (QPoint(cells[2].left, cells[2].top)), 5000);
    EXPECT_EQ(Sub(WorkerDigital)->geometry().topLeft(), QPoint(cells[0].left, cells[0].top));
    EXPECT_EQ(Sub(WorkerAnalog)->geometry().topLeft(), QPoint(cells[1].left, cells[1].top));

    // With 1038 cleared Apply hides the dialog and does not arrange.
    Sub(WorkerConfig)->move(40, 50);
    main->Action(CWZirazarMainWndw::CmdActiveWindows)->trigger();
    ASSERT_EVENTUALLY(dialog->isVisible(), 5000);
    EXPECT_TRUE(dialog->Box(CWZirazarActivePlotsDlg::IdConfig)->isChecked());
    dialog->Box(CWZirazarActivePlotsDlg::IdAutoArrange)->setChecked(false);
    dialog->OnApplyButton();
    QTest::qWait(600);
    EXPECT_EQ(Sub(WorkerConfig)->pos(), QPoint(40, 50));
}

TEST_F(CWZirazarAppTest, SettingsSavedThenRecalledRestoreTheLayout) {
    Thread(WorkerConfig).SetParam(kConfigVisible, true);
    Thread(WorkerConfig).SetParamNoWait(6, CHRect{30, 40, 330, 340});
    ASSERT_EVENTUALLY((Sub(WorkerConfig)->geometry()) == (QRect(30, 40, 300, 300)), 5000);
    const QString file = home.filePath("layout");
    const QPoint savedTopLeft = main->frameGeometry().topLeft();
    AnswerFileDialog(file, 0);
    main->Action(CWZirazarMainWndw::CmdSaveSettings)->trigger();
    // The relay has reached the configuration window when its keys are in the file.
    const std::string saved = file.toStdString() + ".config";
    ASSERT_EVENTUALLY(
        [&] {
            std::ifstream in(saved);
            return std::string(std::istreambuf_iterator<char>(in), {}).find("Config:Font size") !=
                   std::string::npos;
        }(),
        5000);

    main->move(200, 100);
    Thread(WorkerConfig).SetParamNoWait(6, CHRect{5, 6, 105, 106});
    Thread(WorkerConfig).SetParam(kConfigVisible, false);
    ASSERT_EVENTUALLY(!Sub(WorkerConfig)->isVisible(), 5000);

    AnswerFileDialog(QString::fromStdString(saved), 0);
    main->Action(CWZirazarMainWndw::CmdRecallSettings)->trigger();
    ASSERT_EVENTUALLY(Sub(WorkerConfig)->isVisible(), 5000);
    ASSERT_EVENTUALLY((Sub(WorkerConfig)->geometry()) == (QRect(30, 40, 300, 300)), 5000);
    EXPECT_EQ(main->frameGeometry().topLeft(), savedTopLeft);
}

TEST_F(CWZirazarAppTest, AGarbageSettingsFileChangesNothingAndTheRelayEnds) {
    const QPoint topLeft = main->frameGeometry().topLeft();
    Thread(WorkerConfig).SetParam(kConfigVisible, false); // shown by the first start
    const std::string file = home.filePath("garbage.config").toStdString();
    std::ofstream(file) << "Settings File v1\nConfig:Visible = \nConfig:Font size = x\n\x01\x02";
    AnswerFileDialog(QString::fromStdString(file), 0);
    main->Action(CWZirazarMainWndw::CmdRecallSettings)->trigger();
    // A blocking request answered afterwards shows the worker went through its recall step.
    bool visible = true;
    ASSERT_EVENTUALLY(
        [&] {
            Thread(WorkerConfig).GetParam(kConfigVisible, visible);
            return !visible;
        }(),
        5000);
    EXPECT_EQ(main->frameGeometry().topLeft(), topLeft);
}

TEST_F(CWZirazarAppTest, SaveWindowToFileAppendsTheFilterExtensionOrWritesNothing) {
    AnswerFileDialog(home.filePath("shot"), 1); // JPEG
    main->Action(CWZirazarMainWndw::CmdSaveWindowToFile)->trigger();
    EXPECT_TRUE(QFile::exists(home.filePath("shot.jpg")));
    AnswerFileDialog(home.filePath("a.png.txt"), 3); // PNG: contains ".png", unknown encoder
    main->Action(CWZirazarMainWndw::CmdSaveWindowToFile)->trigger();
    EXPECT_FALSE(QFile::exists(home.filePath("a.png.txt")));
    EXPECT_FALSE(QFile::exists(home.filePath("a.png.txt.png")));
}

TEST_F(CWZirazarAppTest, CopyWindowImagePutsSvgAndBitmapOnTheClipboard) {
    QApplication::clipboard()->clear();
    main->Action(CWZirazarMainWndw::CmdCopyWindowImage)->trigger();
    ASSERT_EVENTUALLY(QApplication::clipboard()->mimeData() &&
                          QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"),
                      3000);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data("image/svg+xml").startsWith("<?xml"));
}

TEST_F(CWZirazarAppTest, AWorkerErrorIsShownInTheErrorDialogAndNoneIsLost) {
    // The dialog runs its own loop, so a timer answers it as a user would.
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CWErrorDlg*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->windowTitle(), "An Error Occurred");
            shown << dialog->Lines();
            dialog->accept();
        }
    });
    closer.start(10);
    // Two unknown private kinds: two errors, shown one after the other.
    Thread(WorkerConfig).GetQueue().PutMessage(77);
    Thread(WorkerConfig).GetQueue().PutMessage(78);
    ASSERT_EVENTUALLY((shown.size()) == (2), 5000);
    EXPECT_EQ(shown, (QStringList{"Unhandled message in thread queue.",
                                  "Unhandled message in thread queue."}));
}

TEST(CWErrorDlg, ListsTheLinesOfEachCaseAndWritesTheDetailsFile) {
    GuiTestApp();
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    CHError error("First line\nsecond", "CWInner::Do");
    error.AppendToCallStack("CWOuter::OnIdle");
    CWErrorDlg dialog(error, nullptr);
    EXPECT_EQ(dialog.Lines(), (QStringList{"First line", "second"}));
    dialog.findChild<QPushButton*>("button1003")->click();
    EXPECT_EQ(dialog.Lines(), (QStringList{"First line", "second", " ",
                                           "Call stack:", "CWInner::Do", "CWOuter::OnIdle", ""}));
    dialog.findChild<QPushButton*>("button1004")->click();
    ASSERT_EQ(dialog.Lines().size(), 4);
    EXPECT_EQ(dialog.Lines()[0], "Error details written to the file:");
    EXPECT_TRUE(QFile::exists(dialog.Lines()[1]));
    EXPECT_EQ(dialog.Lines()[2], "in the folder:");
    EXPECT_EQ(dialog.Lines()[3], QDir::currentPath());
    // A name that cannot be written (a folder holds it): the failure, the path and the reason.
    for (int number = 1; number <= 100; ++number)
        QDir(folder.path()).mkdir(QString("Error Details %1.txt").arg(number));
    dialog.findChild<QPushButton*>("button1004")->click();
    ASSERT_EQ(dialog.Lines().size(), 2);
    EXPECT_EQ(dialog.Lines()[0], "Error details could not be written to the file:");
    EXPECT_TRUE(dialog.Lines()[1].startsWith(QDir::currentPath() + "/Error Details "));
    EXPECT_TRUE(dialog.Lines()[1].endsWith(".txt: Is a directory"))
        << dialog.Lines()[1].toStdString();
    EXPECT_EQ(CWErrorDlg(CHError(0), nullptr).Lines(), QStringList{"No error information"});
}

// Rows of the frame that hold a pixel of the colour (or, with dark, any dark pixel).
bool RowsHold(const QImage& image, int top, int height, const QColor& colour) {
    for (int y = top; y < top + height && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (colour == Qt::black ? pixel.lightness() < 80 && pixel.saturation() < 60
                                    : pixel.red() > 200 && pixel.green() < 80)
                return true;
        }
    return false;
}

TEST_F(CWZirazarAppTest, TheConfigurationWindowDrawsItsLinesWithTheWarningColour) {
    Thread(WorkerConfig).SetParam(kConfigVisible, true);
    Thread(WorkerConfig).SetParamNoWait(6, CHRect{10, 10, 410, 410});
    const CWWorkerView* view = main->View(WorkerConfig);
    ASSERT_EVENTUALLY((view->Frame().image.size()) == (view->Canvas()->size()), 5000);
    // Before any configuration arrived nothing is out of range: no red.
    EXPECT_FALSE(RowsHold(view->Frame().image, 0, view->Frame().image.height(), Qt::red));

    CHAD936XBBConfig config; // all zero: the rate lines are out of range
    config.TxHB1Factor = 2;
    Thread(WorkerConfig).SetParam(kConfigFamily, 1);
    Thread(WorkerConfig).SetParam(kConfigAD936X, config);
    ASSERT_EVENTUALLY(RowsHold(view->Frame().image, 0, 16, Qt::red), 5000);
    QImage frame = view->Frame().image;
    EXPECT_TRUE(RowsHold(frame, 0, 16, Qt::red));        // line 0, PLL at 0 MHz
    EXPECT_TRUE(RowsHold(frame, 3 * 16, 16, Qt::black)); // line 3, a stage line
    EXPECT_FALSE(RowsHold(frame, 3 * 16, 16, Qt::red));
    SaveScreenshot(*main, "main_window_config_ad936x.png");

    config.BBPLLRate = 983'040'000; // within its limits now
    Thread(WorkerConfig).SetParam(kConfigAD936X, config);
    ASSERT_EVENTUALLY(!RowsHold(view->Frame().image, 0, 16, Qt::red), 5000);

    CHAD937XBBConfig config937;
    config937.TxInputRate = 122'880'000;
    Thread(WorkerConfig).SetParam(kConfigAD937X, config937);
    Thread(WorkerConfig).SetParam(kConfigFamily, 2);
    ASSERT_EVENTUALLY(RowsHold(view->Frame().image, 16, 16, Qt::black) &&
                          !RowsHold(view->Frame().image, 0, 16, Qt::black),
                      5000);
    frame = view->Frame().image;
    EXPECT_FALSE(RowsHold(frame, 0, frame.height(), Qt::red));
    SaveScreenshot(*main, "main_window_config_ad937x.png");

    // A failed analysis: the failure in the warning colour in place of the old lines.
    Thread(WorkerConfig).SetParam(8, std::string("Error opening ftr file \"x.ftr\"."));
    ASSERT_EVENTUALLY(RowsHold(view->Frame().image, 0, 2 * 16, Qt::red), 5000);
    SaveScreenshot(*main, "main_window_config_failure.png");
}

TEST_F(CWZirazarAppTest, TheConfigurationWindowsFontSizeFollowsItsContextMenu) {
    Thread(WorkerConfig).SetParam(kConfigVisible, true);
    CWWorkerView* view = main->View(WorkerConfig);
    ASSERT_EVENTUALLY(Sub(WorkerConfig)->isVisible(), 5000);
    view->SendCommand(37106);
    ASSERT_EVENTUALLY(view->Frame().state.contextMenu.size() == 7 &&
                          view->Frame().state.contextMenu[6].checked,
                      5000);
    EXPECT_FALSE(view->Frame().state.contextMenu[4].checked);
    EXPECT_EQ(view->Frame().state.contextMenu[0].text, "Copy Image");
}

} // namespace
