// The analysis dialog, session and session thread against recording fake windows.
#include "analysis/CWZirazarAnalysisSession.h"
#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "analysis/CWZirazarAnalysisSessionThread.h"
#include "app/GuiTestApp.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "core/CHAppSettings.h"
#include "design/CWUnitField.h"
#include "plot/CWZirazarPlotWndw.h"
#include "support/FakeWorkers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The corpus directory is fixed at build time. Tests that need its files skip, rather than fail,
// when the files are absent.
const std::string kCorpus = ZIRAZAR_CORPUS_DIR;
// The two .ftr files give different file names, so a test can tell which run filled the windows by
// the name the configuration window received. The profile is analysed as the other chip family.
const std::string kFtr128 = kCorpus + "/ftr/analogdevicesinc__TransceiverToolbox__LTE20_MHz.ftr";
const std::string kFtrOther = kCorpus + "/ftr/analogdevicesinc__TransceiverToolbox__LTE10_MHz.ftr";
const std::string kProfile =
    kCorpus + "/ad937x/analogdevicesinc__iio-oscilloscope__profile_TxBW100_ORxBW100_RxBW100.txt";

// Base classes are built before members, so whatever GuiTestAppFirst sets up already exists when
// the dialog member below is constructed.
class AnalysisSessionTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so a missing corpus skips the test before the session
        // thread is started.
        if (!std::filesystem::exists(kFtr128) || !std::filesystem::exists(kProfile))
            GTEST_SKIP() << "corpus files not found under " << kCorpus;
        ASSERT_TRUE(thread.Start());
    }

    // Sets the file name and presses Analyze.
    void Analyze(const std::string& path) {
        // The dialog reads the file name from its edit when Analyze is pressed, so the text is set
        // before the click.
        dialog.FileNameEdit()->setText(QString::fromStdString(path));
        QTest::mouseClick(dialog.AnalyzeButton(), Qt::LeftButton);
    }

    // Waits until the configuration window got the file name of a finished run of path.
    bool WaitForRun(const std::string& path) {
        // Polls until the last file name sent to the configuration window is path and its newest
        // event is a non-empty configuration set. Matching the name alone is not enough, because a
        // failed run also sends the name, followed by a failure (see the unparsable file test).
        return WaitUntil([&] {
            const auto names = windows.config.Sets(CWZirazarConfigWndw::ParamFileName);
            const auto configs = windows.config.Events();
            return !names.empty() && names.back().text == path && !configs.empty() &&
                   configs.back().set && !configs.back().config.empty();
        });
    }

    // Declaration order matters: the thread is built from windows' link and targets, and the
    // dialog from the thread and prompts, so those members must come first.
    FakeTargets windows;
    FakePrompts prompts;
    CWZirazarAnalysisSessionThread thread{windows.link, windows.Targets()};
    CWZirazarAD936XAnalysisDlg dialog{nullptr, &thread, prompts};
};

// What one response window got since its last clear message.
std::vector<FakeEvent> SinceLastClear(const FakeWorker& window, int clearKind) {
    // Scans backwards for the newest clear, an event that is not marked set and has id clearKind,
    // and returns the events after it. For example, with five events and the clear at index 2 it
    // returns events 3 and 4. A window that was never cleared counts as having nothing.
    std::vector<FakeEvent> events = window.Events();
    // The loop starts at size and decrements after the test, so it visits size-1 down to 0 and
    // also works on an empty list.
    for (std::size_t i = events.size(); i-- > 0;)
        if (!events[i].set && events[i].id == clearKind)
            return {events.begin() + static_cast<long>(i) + 1, events.end()};
    return {};
}

TEST_F(AnalysisSessionTest, FtrFileFillsTheThreeResponseWindowsAndTheConfigurationWindow) {
    Analyze(kFtr128);
    ASSERT_TRUE(WaitForRun(kFtr128));
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(windows.link.Errors().empty());

    // After its clear, each response window gets the notation text, then the transmit response,
    // then the receive response, in that order.
    const struct {
        FakeWorker* window;
        const char* notation;
    } cases[] = {
        {&windows.analog, "Analog"}, {&windows.digital, "Digital"}, {&windows.total, "Total"}};
    for (const auto& c : cases) {
        const std::vector<FakeEvent> got = SinceLastClear(*c.window, MsgPlotClear);
        ASSERT_EQ(got.size(), 3u) << c.notation;
        EXPECT_EQ(got[0].id, PlotParamNotation);
        EXPECT_EQ(got[0].text, c.notation);
        EXPECT_EQ(got[1].id, PlotParamTxResponse);
        EXPECT_EQ(got[2].id, PlotParamRxResponse);
        // The dialog's initial range is the baseband rate (30.72 Msps) with the automatic count.
        for (const FakeEvent& array : {got[1], got[2]}) {
            EXPECT_EQ(array.numPoints, 2001) << c.notation;
            // 2001 points span 2000 steps, so the start plus 2000 steps must land exactly on the
            // 30.72e6 upper end of the range.
            EXPECT_DOUBLE_EQ(array.startFreq + 2000 * array.freqStep, 30.72e6) << c.notation;
        }
    }
    const std::vector<FakeEvent> config =
        SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear);
    // After its clear the configuration window gets six values: chip family, file name, device,
    // data port, the rate the clocks were derived from, and the chip configuration.
    ASSERT_EQ(config.size(), 6u);
    EXPECT_EQ(config[0].id, CWZirazarConfigWndw::ParamChipFamily);
    // Chip family 1 is what an .ftr file is analysed as; the profile test expects 2.
    EXPECT_EQ(config[0].intValue, 1);
    EXPECT_EQ(config[1].text, kFtr128);
    // The device (AD9361 over LVDS by default) and the file's own clocks.
    EXPECT_EQ(config[2].id, CWZirazarConfigWndw::ParamDevice);
    EXPECT_EQ(config[2].intValue, 0);
    EXPECT_EQ(config[3].id, CWZirazarConfigWndw::ParamDataPort);
    EXPECT_EQ(config[4].id, CWZirazarConfigWndw::ParamDerivedFromRate);
    // ParamDerivedFromRate carries the typed rate, so 0 means the clocks came from the file
    // itself. Compare 541666 in the rate test.
    EXPECT_EQ(config[4].intValue, 0);
    EXPECT_EQ(config[5].id, CWZirazarConfigWndw::ParamAD936XConfig);
    EXPECT_EQ(config[5].dacRate, 245760000u);
    // This run sends nothing to the FIR window.
    EXPECT_TRUE(windows.fir.Events().empty());
}

TEST_F(AnalysisSessionTest, DialogShowsTheSessionSettingsAndTheChosenCountWhenShownAgain) {
    // A manual count of 501 and the second frequency range are chosen before the first run; the
    // session has to remember both.
    dialog.AutoNumFreqsCheck()->setChecked(false);
    dialog.NumFreqsEdit()->setText("501");
    dialog.FreqRangeList()->setCurrentIndex(1);
    Analyze(kFtr128);
    ASSERT_TRUE(WaitForRun(kFtr128));
    // The total window's last event is its receive response, which carries the chosen count.
    EXPECT_EQ(SinceLastClear(windows.total, MsgPlotClear).back().numPoints, 501);

    // A count that is not a number leaves the previous choice in force.
    dialog.NumFreqsEdit()->setText("many");
    Analyze(kFtrOther);
    ASSERT_TRUE(WaitForRun(kFtrOther));
    EXPECT_EQ(SinceLastClear(windows.total, MsgPlotClear).back().numPoints, 501);

    // A count the analysis does not take (the command line's limit) is refused, naming it,
    // before anything runs.
    const std::pair<const char*, const char*> refused[] = {
        {"20000000",
         "Number of frequencies 20000000 is out of range: an analysis takes 2 to 100000."},
        {"-5", "Number of frequencies -5 is out of range: an analysis takes 2 to 100000."}};
    // Each refused count, above or below the range, must give exactly one error, and the message
    // quotes the number as it was typed.
    for (const auto& [text, message] : refused) {
        // Errors are cleared for each case, so the size check counts only this press.
        prompts.errors.clear();
        dialog.NumFreqsEdit()->setText(text);
        Analyze(kFtrOther);
        ASSERT_EQ(prompts.errors.size(), 1u) << text;
        EXPECT_EQ(prompts.errors[0].GetMessage(), message);
    }
    prompts.errors.clear();

    dialog.AutoNumFreqsCheck()->setChecked(true);
    Analyze(kFtrOther);
    // numPoints of 2001 tells this run from the earlier ones. Their total windows also held three
    // events after the clear, but with 501 points.
    ASSERT_TRUE(WaitUntil([&] {
        return SinceLastClear(windows.total, MsgPlotClear).size() == 3 &&
               SinceLastClear(windows.total, MsgPlotClear).back().numPoints == 2001 &&
               SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear).size() == 6;
    }));

    // The fields are scrambled here, so whatever show() puts back can only come from the session.
    dialog.FileNameEdit()->clear();
    dialog.NumFreqsEdit()->clear();
    dialog.AutoNumFreqsCheck()->setChecked(false);
    dialog.FreqRangeList()->setCurrentIndex(0);
    dialog.show();
    EXPECT_EQ(dialog.FileNameEdit()->text().toStdString(), kFtrOther);
    // The count field now shows 2001, the count the automatic setting produced, not the text typed
    // before.
    EXPECT_EQ(dialog.NumFreqsEdit()->text(), "2001");
    EXPECT_TRUE(dialog.AutoNumFreqsCheck()->isChecked());
    // Range index 1 was chosen at the start of the test and has stayed in force through every
    // later run.
    EXPECT_EQ(dialog.FreqRangeList()->currentIndex(), 1);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

// The second press comes before the first run has finished, so the session has to end up reporting
// the second file.
TEST_F(AnalysisSessionTest, AnalyzePressedTwiceGivesTheResultsOfTheSecondFile) {
    Analyze(kFtrOther);
    Analyze(kFtr128);
    ASSERT_TRUE(WaitForRun(kFtr128));
    // A step of the first press may still start the run once more; whenever the windows are
    // complete again they hold the second file's results.
    std::vector<FakeEvent> config;
    // WaitForRun can return while a run restarted by the first press is only half done. So the
    // test waits until every response window has three events after its clear and the
    // configuration window six, and only then checks the name.
    ASSERT_TRUE(WaitUntil([&] {
        config = SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear);
        for (FakeWorker* window : {&windows.analog, &windows.digital, &windows.total})
            if (SinceLastClear(*window, MsgPlotClear).size() != 3u) return false;
        return config.size() == 6u;
    }));
    EXPECT_EQ(config[1].text, kFtr128);
    EXPECT_TRUE(windows.link.Errors().empty());
}

TEST_F(AnalysisSessionTest, UnparsableFileLeavesTheWindowsClearedAndShowsTheReadersMessage) {
    // A freshly written file whose first line is followed by one the reader can't parse.
    const std::string path = testing::TempDir() + "/broken.ftr";
    std::ofstream(path) << "TX 3 GAIN 0 INT 2\nthis is no filter\n";
    Analyze(path);
    // The reader's failure reaches the link's error list, not the prompts.
    ASSERT_TRUE(WaitUntil([&] { return !windows.link.Errors().empty(); }));
    const CHError error = windows.link.Errors().front();
    EXPECT_FALSE(error.GetMessage().empty());
    const std::string stack = error.GetCallStack();
    // The call stack lists the innermost function first, one name per line: Execute, then the
    // thread's continue handler, then its idle handler.
    EXPECT_NE(stack.find("CWZirazarAnalysisSession::Execute\n"
                         "CWZirazarAnalysisSessionThread::OnMsgSessionContinue\n"
                         "CWZirazarAnalysisSessionThread::OnIdle\n"),
              std::string::npos)
        << stack;
    // The clear messages are posted, not waited for: the windows take them in their own time.
    ASSERT_TRUE(WaitUntil([&] {
        for (FakeWorker* window :
             {&windows.analog, &windows.digital, &windows.total, &windows.config})
            if (window->Events().empty()) return false;
        return true;
    }));
    // Each response window got only its clear, with no partial results from the failed run.
    for (FakeWorker* window : {&windows.analog, &windows.digital, &windows.total}) {
        ASSERT_EQ(window->Events().size(), 1u);
        EXPECT_EQ(window->Events().back().id, MsgPlotClear);
        EXPECT_FALSE(window->Events().back().set);
    }
    // The configuration window is cleared, then told which file failed and why, rather than
    // keep showing the file before.
    const std::vector<FakeEvent> config = windows.config.Events();
    ASSERT_EQ(config.size(), 3u);
    EXPECT_EQ(config[0].id, CWZirazarConfigWndwThread::MsgClear);
    EXPECT_EQ(config[1].id, CWZirazarConfigWndw::ParamFileName);
    EXPECT_EQ(config[1].text, path);
    EXPECT_EQ(config[2].id, CWZirazarConfigWndw::ParamFailure);
    EXPECT_EQ(config[2].text, error.GetMessage());
    std::remove(path.c_str());
}

TEST_F(AnalysisSessionTest, EmptyFileNameIsReportedAndStartsNothing) {
    // An empty name is refused by the dialog itself, before any message reaches the thread. The
    // error goes through the prompts with the button handler as the only entry in its call stack.
    Analyze("");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].GetMessage(),
              "No input file selected. Please browse to select a file name.");
    EXPECT_EQ(prompts.errors[0].GetCallStack(), "CWZirazarAD936XAnalysisDlg::OnAnalyzeButton\n");
    // A request answered now was queued after anything the button could have posted.
    std::string fileName;
    // fileName is thrown away; only the round trip to the thread matters, because it makes the
    // queue check below see everything the button posted.
    thread.GetParam(SessionParamFileName, fileName);
    EXPECT_FALSE(thread.GetQueue().IsMessageInQueue(MsgSessionContinue, false));
    EXPECT_TRUE(windows.analog.Events().empty());
}

TEST_F(AnalysisSessionTest, ProfileIsAnalysedInTheChosenDirection) {
    dialog.FileNameEdit()->setText(QString::fromStdString(kProfile));
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton); // cancelled: keeps the name
    // Browse offers the three filters in this order, and the fake prompts record them even when
    // the dialog is cancelled.
    EXPECT_EQ(prompts.lastFilters,
              QStringList({"ftr files (*.ftr)", "AD937x profiles (*.txt)", "All files (*)"}));
    // With an answer set, the next Browse picks the profile, and choosing a profile enables the
    // direction list.
    prompts.answer = QString::fromStdString(kProfile);
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.DirectionList()->isEnabled());

    // Index 0 analyses transmit and index 1 receive. The plots carry the matching response, and
    // the notation gains the direction as a prefix.
    for (const int direction : {0, 1}) {
        dialog.DirectionList()->setCurrentIndex(direction);
        QTest::mouseClick(dialog.AnalyzeButton(), Qt::LeftButton);
        const int param = direction == 0 ? PlotParamTxResponse : PlotParamRxResponse;
        const std::string prefix = direction == 0 ? "Transmit " : "Receive ";
        ASSERT_TRUE(WaitUntil([&] {
            const auto got = SinceLastClear(windows.total, MsgPlotClear);
            // A profile run gives each response window two events after its clear (notation and
            // one response) and the configuration window three, against three and six for an .ftr
            // run.
            return got.size() == 2 && got[0].text == prefix + "Total" &&
                   SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear).size() == 3;
        })) << prefix;
        for (FakeWorker* window : {&windows.analog, &windows.digital, &windows.total}) {
            const auto got = SinceLastClear(*window, MsgPlotClear);
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[1].id, param);
            EXPECT_GT(got[1].numPoints, 1);
        }
        const auto config = SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear);
        // Chip family 2 here, against 1 for an .ftr file.
        EXPECT_EQ(config[0].intValue, 2);
        EXPECT_EQ(config[2].id, CWZirazarConfigWndw::ParamAD937XConfig);
        EXPECT_EQ(config[2].config, "ad937x");
    }
    dialog.FileNameEdit()->setText(QString::fromStdString(kFtr128));
    // prompts.answer still holds the profile at this point, so this Browse picks the profile
    // again. Only the next Browse, after the answer changes, picks the .ftr and disables the
    // direction list.
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    prompts.answer = QString::fromStdString(kFtr128);
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.DirectionList()->isEnabled());
}

// An .ftr file without rate lines: the dialog asks for the device's sample rate (and only
// then), refuses to run without one, and remembers it; the configuration window learns the
// clocks were derived from it, and on which device.
TEST_F(AnalysisSessionTest, FileWithoutRateLinesTakesTheSampleRateAndTheDevice) {
    const std::string gsm = kCorpus + "/ftr/analogdevicesinc__iio-oscilloscope__GSM.ftr";
    if (!std::filesystem::exists(gsm)) GTEST_SKIP() << "corpus absent: " << gsm;
    dialog.FileNameEdit()->setText(QString::fromStdString(kFtr128));
    // A file with rate lines needs no typed rate, so the field is disabled once Analyze is
    // pressed.
    Analyze(kFtr128);
    EXPECT_FALSE(dialog.SampleRateField().Edit()->isEnabled());
    ASSERT_TRUE(WaitForRun(kFtr128));

    // Without a rate the reader says the file has none and how to give one.
    dialog.SampleRateField().Edit()->clear();
    Analyze(gsm);
    // Pressing Analyze with a file that has no rate lines enables the rate field, even though this
    // run then fails.
    EXPECT_TRUE(dialog.SampleRateField().Edit()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !windows.link.Errors().empty(); }));
    EXPECT_EQ(windows.link.Errors().front().GetMessage().rfind("The ftr file has no rate lines", 0),
              0u);

    // 0.541666 Msps is stored as 541666, the value the configuration window receives below as the
    // rate the clocks were derived from.
    dialog.SampleRateField().Edit()->setText("0.541666"); // Msps
    dialog.DeviceList()->setCurrentIndex(2);
    dialog.DataPortList()->setCurrentIndex(1);
    Analyze(gsm);
    ASSERT_TRUE(WaitForRun(gsm));
    const auto config = SinceLastClear(windows.config, CWZirazarConfigWndwThread::MsgClear);
    ASSERT_EQ(config.size(), 6u);
    EXPECT_EQ(config[2].intValue, 2); // AD9363
    EXPECT_EQ(config[3].intValue, 1); // CMOS
    EXPECT_EQ(config[4].intValue, 541666);
    EXPECT_EQ(config[5].dacRate, 25999968u);

    // The fields are cleared or changed, so show() has to reload the remembered rate (in the
    // field's own format), device and port from the session.
    dialog.SampleRateField().Edit()->clear();
    dialog.DeviceList()->setCurrentIndex(0);
    dialog.show();
    EXPECT_EQ(dialog.SampleRateField().Edit()->text(), "541.666000");
    EXPECT_EQ(dialog.DeviceList()->currentIndex(), 2);
    EXPECT_EQ(dialog.DataPortList()->currentIndex(), 1);
    // The screenshot directory is fixed at build time; mkpath creates it, and it also succeeds
    // when the directory already exists.
    ASSERT_TRUE(QDir().mkpath(ZIRAZAR_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog.grab().save(QString(ZIRAZAR_SCREENSHOT_DIR) + "/analysis-dialog-rate.png"));
    dialog.close();
}

// ----- the engine alone -----

TEST(AnalysisSessionEngine, StatusNeedsABitOutsideBits16To23) {
    CWZirazarAnalysisSession session({});
    // From the cases, a status is refused when it is zero or when all of its set bits lie in 16 to
    // 23, as with 0x00FF0000 and 0x00010000. One set bit outside that range, such as bit 24 in
    // 0x1000000 or bit 0 in 0x1, is enough for the status to be taken.
    const struct {
        std::uint32_t status;
        bool valid;
    } cases[] = {{0x0, false},      {0x00FF0000, false}, {0x00010000, false}, {0x1000000, true},
                 {0x3000002, true}, {0x1, true},         {0x5000000, true}};
    for (const auto& c : cases) {
        if (c.valid) {
            EXPECT_NO_THROW(session.SetStatus(c.status)) << std::hex << c.status;
            EXPECT_EQ(session.GetStatus(), c.status);
        } else {
            // A refused status must throw. ADD_FAILURE is reached only if it doesn't, and
            // GetStatus is not checked for these cases.
            try {
                session.SetStatus(c.status);
                ADD_FAILURE() << std::hex << c.status;
            } catch (const CHError& e) {
                EXPECT_EQ(e.GetMessage(), "Invalid session status.");
            }
        }
    }
}

TEST(AnalysisSessionEngine, RequestsCheckIdsAndTypes) {
    CWZirazarAnalysisSession session({});
    // For an id the session doesn't know, GetParam puts the error into the request instead of
    // throwing.
    CWGetSetData unknown(SessionParamDataPort + 1);
    session.GetParam(&unknown);
    ASSERT_NE(unknown.GetError(), nullptr);
    EXPECT_EQ(unknown.GetError()->GetMessage(), "Unknown parameter type.");
    EXPECT_EQ(unknown.GetError()->GetCallStack(), "CWZirazarAnalysisSession::GetParam\n");

    CWGetSetData wrongType(SessionParamNumFreqs);
    wrongType.SetBool(true);
    // A bool given where a count is expected also ends up as the request's error; a null pointer,
    // by contrast, throws.
    session.SetParam(&wrongType);
    ASSERT_NE(wrongType.GetError(), nullptr);

    try {
        session.SetParam(nullptr);
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Null pointer to input data.");
    }
    try {
        session.SetFileName(nullptr);
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Attempt to set file name to a Null string.");
    }
    // A run of an idle session does nothing.
    EXPECT_FALSE(session.Execute());
}

TEST(AnalysisSessionEngine, UnknownChipFamilyStopsTheRunInThePrepareStep) {
    CWZirazarAnalysisSession session({});
    CWGetSetData family(SessionParamChipFamily);
    family.SetInt(3);
    session.SetParam(&family);
    session.SetStatus(CWZirazarAnalysisSession::StatusStart);
    // Execute runs one step per call: from Start it moves to Prepare and returns true. The next
    // call, the Prepare step, throws for the unknown family 3 and leaves the session idle.
    EXPECT_TRUE(session.Execute());
    EXPECT_EQ(session.GetStatus(), CWZirazarAnalysisSession::StatusPrepare);
    try {
        session.Execute();
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Unknown chip family.");
        EXPECT_EQ(e.GetCallStack(), "CWZirazarAnalysisSession::Execute\n");
    }
    EXPECT_TRUE(session.IsIdle());
}

TEST(AnalysisSessionEngine, SettingsAreSavedAndRecalled) {
    const std::string path = testing::TempDir() + "/analysis-settings.txt";
    CHAppSettings settings;
    // The settings file lives in the test's temp directory and starts empty.
    settings.SetFileName(path);
    settings.ResetContents();
    {
        CWZirazarAnalysisSession session({});
        session.SetFileName("/data/a b.ftr");
        CWGetSetData count(SessionParamNumFreqs);
        count.SetInt(777);
        session.SetParam(&count);
        CWGetSetData automatic(SessionParamAutoNumFreqs);
        automatic.SetBool(false);
        session.SetParam(&automatic);
        for (const auto& [id, value] :
             {std::pair{SessionParamSampleRate, 541666}, std::pair{SessionParamDevice, 2},
              std::pair{SessionParamDataPort, 1}}) {
            CWGetSetData request(id);
            request.SetInt(value);
            session.SetParam(&request);
        }
        session.SaveSettings(settings);
    }
    CWZirazarAnalysisSession recalled({});
    // Recalling is tried on a session that is not idle: it must bring the session back to idle.
    recalled.SetStatus(CWZirazarAnalysisSession::StatusRead);
    recalled.RecallSettings(settings);
    EXPECT_TRUE(recalled.IsIdle());
    // These fields were never set before saving, so the values saved and recalled are the new
    // session's own: range 1, chip family 1, response type 1.
    const struct {
        int id;
        int value;
    } ints[] = {{SessionParamNumFreqs, 777},
                {SessionParamFreqRange, 1},
                {SessionParamChipFamily, 1},
                {SessionParamResponseType, 1}};
    for (const auto& c : ints) {
        CWGetSetData request(c.id);
        recalled.GetParam(&request);
        EXPECT_EQ(request.GetInt(), c.value) << c.id;
    }
    CWGetSetData name(SessionParamFileName);
    recalled.GetParam(&name);
    EXPECT_EQ(name.GetString(), "/data/a b.ftr");
    for (const auto& [id, value] :
         {std::pair{SessionParamSampleRate, 541666}, std::pair{SessionParamDevice, 2},
          std::pair{SessionParamDataPort, 1}}) {
        CWGetSetData request(id);
        recalled.GetParam(&request);
        EXPECT_EQ(request.GetInt(), value) << id;
    }
    CWGetSetData automatic(SessionParamAutoNumFreqs);
    recalled.GetParam(&automatic);
    // The automatic flag must come back typed as a bool, not as an int.
    EXPECT_EQ(automatic.GetValueType(), CWGetSetData::ValueBool);
    EXPECT_FALSE(automatic.GetBool());

    // Values no field accepts (a hand-edited file) are ignored: the fields keep their values.
    settings.ResetContents();
    settings.SetValue("Analysis:Num freqs", -5);
    settings.SetValue("Analysis:Freq range", 7);
    settings.SetValue("Analysis:Chip family", 0);
    settings.SetValue("Analysis:Response type", 3);
    // Every stored value is outside its field's range, so each field still holds what the first
    // recall gave it.
    recalled.RecallSettings(settings);
    for (const auto& c : ints) {
        CWGetSetData request(c.id);
        recalled.GetParam(&request);
        EXPECT_EQ(request.GetInt(), c.value) << c.id;
    }
    std::remove(path.c_str());
}

} // namespace
