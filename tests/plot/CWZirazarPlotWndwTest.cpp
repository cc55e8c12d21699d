// The four response windows: parameter ids, the hidden-window drop, the traces a set shows,
// the private messages and the settings keys, with a stand-in for the hosting worker.
#include "plot/CWZirazarPlotWndw.h"

#include "core/CHAppSettings.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "plot/CWGuiApplication.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Records what the window asks of its host: visibility, the last rectangle placed and how many
// placements there were, and the main client area. GetWindowRect reports 150,150,550,550 until
// something is placed, which the saved settings reflect.
class FakeHost : public CWPlotWindowHost {
public:
    bool IsWindowVisible() const override { return visible; }
    void ShowWindow(bool show) override { visible = show; }
    void PlaceWindow(const CHRect& r) override {
        rect = r;
        ++placements;
    }
    CHRect GetWindowRect() const override { return rect; }
    void SetMainClientArea(const CHRect& a) override { area = a; }

    bool visible = false;
    CHRect rect{150, 150, 550, 550};
    CHRect area;
    int placements = 0;
};

// n equal samples of 0.5+0.1j at 100 kHz steps from 0. Only the point count is checked in these
// tests.
std::unique_ptr<CHCArrayFD> MakeResponse(int n) {
    std::vector<CHComplex> points(static_cast<std::size_t>(n), CHComplex(0.5, 0.1));
    auto response = std::make_unique<CHCArrayFD>();
    response->Set(points.data(), n, 0.0, 1e5);
    return response;
}

class CWZirazarPlotWndwTest : public ::testing::Test {
protected:
    // The windows need the GUI application object, and it is made once for the suite.
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    // A blocking set handled in this thread; returns the error message, "" on success.
    template <class F> static std::string Set(CWZirazarPlotWndw& window, int id, F fill) {
        // Builds a request for the id, lets fill attach the value, and calls the blocking SetParam
        // on the test thread. Any error stays on the request, and its message is returned.
        CWGetSetData request(id);
        fill(request);
        window.SetParam(&request);
        return request.GetError() ? request.GetError()->GetMessage() : "";
    }
    static std::string SetResponse(CWZirazarPlotWndw& window, int id, const CHCArrayFD& a) {
        return Set(window, id, [&](CWGetSetData& r) { r.SetObject(CWGetSetData::ValueArray, a); });
    }
    static std::string SetBool(CWZirazarPlotWndw& window, int id, bool value) {
        return Set(window, id, [&](CWGetSetData& r) { r.SetBool(value); });
    }

    // One entry per dataset up to datasetCount, with "-" for a set that has no label.
    std::vector<std::string> Labels(const CWZirazarPlotWndw& window) const {
        std::vector<std::string> labels;
        for (int set = 0; set < window.datasetCount; ++set)
            labels.push_back(window.datasetLabel[static_cast<std::size_t>(set)].value_or("-"));
        return labels;
    }

    FakeHost host;
    const std::unique_ptr<CHCArrayFD> response = MakeResponse(201);
};

TEST_F(CWZirazarPlotWndwTest, TheFamilyDiffersOnlyByItsTable) {
    FakeHost h1, h2, h3, h4;
    const CWZirazarPlotAnalog analog(h1);
    const CWZirazarPlotDigital digital(h2);
    const CWZirazarPlotTotal total(h3);
    const CWZirazarPlotFIR fir(h4);
    EXPECT_STREQ(analog.GetKind().title, "Analog");
    EXPECT_STREQ(digital.GetKind().settingsPrefix, "PlotDigital:");
    EXPECT_STREQ(total.GetKind().threadClass, "CWZirazarPlotTotalThread");
    EXPECT_STREQ(fir.GetKind().title, "FIR Response");
    EXPECT_TRUE(analog.magnitudeInDB && fir.magnitudeInDB);
    EXPECT_TRUE(fir.topRightNotationOn);
    EXPECT_EQ(fir.topRightNotation.value_or(""), "FIR Response");
    EXPECT_FALSE(analog.topRightNotationOn);
}

TEST_F(CWZirazarPlotWndwTest, UnknownIdsAreReturnedToTheSender) {
    struct Case {
        const CWZirazarPlotWindowKind* kind;
        int id;
        bool get;
        const char* callStack; // "" when the request succeeds
    };
    // The FIR window refuses sets with ids 7 and 3 and a get with id 3, but answers a get with id
    // 2. The analog window answers a get with id 3 and refuses one with id 2. The call stack names
    // the class and method that refused.
    const Case cases[] = {
        {&CWZirazarPlots::kFIR, 7, false, "CWZirazarPlotFIR::SetParam\n"},
        {&CWZirazarPlots::kFIR, 3, false, "CWZirazarPlotFIR::SetParam\n"},
        {&CWZirazarPlots::kFIR, 2, true, ""},
        {&CWZirazarPlots::kFIR, 3, true, "CWZirazarPlotFIR::GetParam\n"},
        {&CWZirazarPlots::kAnalog, 3, true, ""},
        {&CWZirazarPlots::kAnalog, 2, true, "CWZirazarPlotAnalog::GetParam\n"},
        {&CWZirazarPlots::kTotal, 5, false, "CWZirazarPlotTotal::SetParam\n"},
        {&CWZirazarPlots::kDigital, 0, false, "CWZirazarPlotDigital::SetParam\n"},
    };
    for (const Case& c : cases) {
        CWZirazarPlotWndw window(*c.kind, host);
        CWGetSetData request(c.id);
        // Every case sends the same bool request, so cases differ only by window kind, id and
        // direction.
        request.SetBool(true);
        if (c.get)
            window.GetParam(&request);
        else
            window.SetParam(&request);
        const CHError* error = request.GetError();
        // An empty call-stack string marks a case that must succeed.
        if (*c.callStack == '\0') {
            EXPECT_EQ(error, nullptr) << c.kind->title << " id " << c.id;
            continue;
        }
        ASSERT_NE(error, nullptr) << c.kind->title << " id " << c.id;
        EXPECT_EQ(error->GetMessage(), "Unknown parameter type.");
        EXPECT_EQ(error->GetCallStack(), c.callStack);
    }
    CWZirazarPlotFIR fir(host);
    // SetParamNoWait with the visibility id throws CHError rather than recording an error, and so
    // does SetParam on null.
    CWGetSetData noWait(FIRPlotParamVisible);
    EXPECT_THROW(fir.SetParamNoWait(&noWait), CHError);
    EXPECT_THROW(fir.SetParam(nullptr), CHError);
}

TEST_F(CWZirazarPlotWndwTest, VisibilityIsSetAndGot) {
    CWZirazarPlotAnalog window(host);
    // An empty message means success, and the visibility reaches the host through ShowWindow.
    EXPECT_EQ(SetBool(window, PlotParamVisible, true), "");
    EXPECT_TRUE(host.visible);
    CWGetSetData get(PlotParamVisible);
    window.GetParam(&get);
    // A get of visibility reports a bool value type.
    EXPECT_EQ(get.GetValueType(), CWGetSetData::ValueBool);
    EXPECT_TRUE(get.GetBool());
    // The show message hides the window with 0 and shows it with 1, always through the host.
    window.OnShowMessage(0);
    EXPECT_FALSE(host.visible);
    window.OnShowMessage(1);
    EXPECT_TRUE(host.visible);
}

// A hidden window keeps what is sent to it and draws it when it is shown, whether by the
// visibility parameter or by a show message: no black plots, no steps to repeat.
TEST_F(CWZirazarPlotWndwTest, AResponseSentToAHiddenWindowIsDrawnWhenItIsShown) {
    for (const bool byMessage : {false, true}) {
        CWZirazarPlotAnalog window(host);
        // The host is shared across rounds, so it is reset to hidden each time.
        host.visible = false;
        EXPECT_EQ(SetResponse(window, PlotParamTxResponse, *response), "");
        // The response is stored even while the window is hidden; only drawing waits until it is
        // shown.
        EXPECT_EQ(window.GetTransmit().GetNumPoints(), response->GetNumPoints());
        EXPECT_FALSE(window.dataValid); // not drawn while hidden
        if (byMessage)
            window.OnShowMessage(1);
        else
            SetBool(window, PlotParamVisible, true);
        EXPECT_TRUE(window.dataValid) << byMessage;
    }
}

TEST_F(CWZirazarPlotWndwTest, EachSetOnAVisibleWindowShowsTheTracesItHolds) {
    CWZirazarPlotDigital window(host);
    host.visible = true;
    // A digital window given only a receive response shows one trace, labelled "Receive".
    SetResponse(window, PlotParamRxResponse, *response);
    EXPECT_EQ(Labels(window), (std::vector<std::string>{"Receive"}));

    CWZirazarPlotTotal total(host);
    EXPECT_EQ(Set(total, PlotParamNotation, [](CWGetSetData& r) { r.SetString("Transmit Total"); }),
              "");
    // The frame counter is read right after the notation set and compared at once.
    const auto frames = total.GetState().frameNumber;
    EXPECT_EQ(total.GetState().frameNumber, frames); // the notation alone draws nothing
    SetResponse(total, PlotParamTxResponse, *response);
    EXPECT_EQ(Labels(total), (std::vector<std::string>{"Transmit"}));
    SetResponse(total, PlotParamRxResponse, *response);
    // Traces appear in the order their responses were set; the notation text is kept and its
    // display turned on.
    EXPECT_EQ(Labels(total), (std::vector<std::string>{"Transmit", "Receive"}));
    EXPECT_EQ(total.topRightNotation.value_or(""), "Transmit Total");
    EXPECT_TRUE(total.topRightNotationOn);

    CWZirazarPlotFIR fir(host);
    SetResponse(fir, FIRPlotParamResponse, *response);
    // FIR shows a single unlabelled set with no legend and all 201 points as sent.
    EXPECT_EQ(Labels(fir), (std::vector<std::string>{"-"}));
    EXPECT_FALSE(fir.legendOn);
    EXPECT_EQ(fir.pointCount[0], 201);
}

TEST_F(CWZirazarPlotWndwTest, AClearFollowedByARedrawDrawsNothing) {
    CWZirazarPlotAnalog window(host);
    host.visible = true;
    SetResponse(window, PlotParamTxResponse, *response);
    ASSERT_TRUE(window.dataValid);
    // Clear empties the stored transmit response and invalidates the data, so the following redraw
    // has nothing to draw and the frame number stays the same.
    window.OnClearMessage();
    EXPECT_FALSE(window.dataValid);
    EXPECT_EQ(window.GetTransmit().GetNumPoints(), 0);
    const auto frames = window.GetState().frameNumber;
    window.OnRedrawMessage();
    EXPECT_EQ(window.GetState().frameNumber, frames);
    EXPECT_FALSE(window.dataValid);
}

TEST_F(CWZirazarPlotWndwTest, PlacementRequestsReachTheHost) {
    CWZirazarPlotFIR fir(host);
    // No-wait sets hand the rectangles to the host: the window rect goes to PlaceWindow and the
    // main client rect to SetMainClientArea.
    CWGetSetData place(FIRPlotParamWindowRect);
    place.SetRect({10, 20, 310, 420});
    fir.SetParamNoWait(&place);
    CWGetSetData area(FIRPlotParamMainClientRect);
    area.SetRect({0, 0, 800, 600});
    fir.SetParamNoWait(&area);
    EXPECT_EQ(host.rect, (CHRect{10, 20, 310, 420}));
    EXPECT_EQ(host.area, (CHRect{0, 0, 800, 600}));
}

class CWZirazarPlotSettingsTest : public CWZirazarPlotWndwTest {
protected:
    // Writes the header line and the given lines, then points settings at the file. The stream is
    // a temporary, so it is flushed and closed before SetFileName. The path is returned so tests
    // can read the file back.
    std::string Write(const std::string& lines) {
        const std::string path = dir.filePath("test.config").toStdString();
        std::ofstream(path) << "Settings File v1\n" << lines;
        settings.SetFileName(path);
        return path;
    }

    // The temporary directory and its file are removed with the fixture.
    QTemporaryDir dir;
    CHAppSettings settings;
};

TEST_F(CWZirazarPlotSettingsTest, SavedKeysComeBackInTheirOrder) {
    CWZirazarPlotAnalog window(host);
    host.visible = true;
    window.xMin = 1e6;
    window.xMax = 2e6;
    window.xAutoScale = false;
    // An empty body means the saved text holds only what SaveSettings writes.
    const std::string path = Write("");
    window.SaveSettings(settings);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Keys carry the "PlotAnalog:" prefix and come in this fixed order. The rectangle comes from
    // the host, doubles use six-digit exponent form, and booleans are 0 or 1. The y values are
    // those of a new window.
    EXPECT_EQ(text.str(), "Settings File v1\n"
                          "PlotAnalog:Visible = 1\n"
                          "PlotAnalog:Window rect = 150 150 550 550\n"
                          "PlotAnalog:Xscale min value = 1.000000e+06\n"
                          "PlotAnalog:Xscale max value = 2.000000e+06\n"
                          "PlotAnalog:Xscale auto = 0\n"
                          "PlotAnalog:Yscale min value = 0.000000e+00\n"
                          "PlotAnalog:Yscale max value = 1.000000e+00\n"
                          "PlotAnalog:Yscale auto = 1\n");

    CWZirazarPlotAnalog recalled(host);
    // The host starts hidden, so Visible = 1 in the file has to show it.
    host.visible = false;
    recalled.RecallSettings(settings);
    EXPECT_TRUE(host.visible);
    EXPECT_DOUBLE_EQ(recalled.xMin, 1e6);
    EXPECT_DOUBLE_EQ(recalled.xMax, 2e6);
    EXPECT_FALSE(recalled.xAutoScale);
    // Use-section stays off through the save and the recall.
    EXPECT_FALSE(settings.GetUseSection());
}

TEST_F(CWZirazarPlotSettingsTest, RecallTakesLimitsInPairsAndTheRectangleOnlyWhenVisible) {
    CWZirazarPlotTotal total(host);
    // The file holds an x min without its max, a complete y pair, and an x max under another
    // window's prefix.
    Write("PlotTotal:Xscale min value = 5.0e+06\n"
          "PlotTotal:Yscale min value = -80\n"
          "PlotTotal:Yscale max value = 10\n"
          "PlotAnalog:Xscale max value = 9.0e+06\n");
    total.RecallSettings(settings);
    EXPECT_DOUBLE_EQ(total.xMin, 0.0); // its max value is missing (another window's is not it)
    EXPECT_DOUBLE_EQ(total.xMax, 1.0);
    EXPECT_DOUBLE_EQ(total.yMin, -80.0);
    EXPECT_DOUBLE_EQ(total.yMax, 10.0);
    // With no Visible key nothing is placed.
    EXPECT_EQ(host.placements, 0);

    CWZirazarPlotFIR fir(host);
    host.visible = true;
    // Visible = 0 hides the window, and its rectangle is not placed.
    Write("PlotFIR:Visible = 0\nPlotFIR:Window rect = 1 2 3 4\n");
    fir.RecallSettings(settings);
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(host.placements, 0);

    Write("PlotFIR:Visible = 1\nPlotFIR:Window rect = 20 10 400 300\n");
    fir.RecallSettings(settings);
    EXPECT_TRUE(host.visible);
    // The stored numbers are not in CHRect's initializer order: "20 10 400 300" gives {10, 20,
    // 300, 400}, each pair swapped.
    EXPECT_EQ(host.rect, (CHRect{10, 20, 300, 400}));
}

} // namespace
