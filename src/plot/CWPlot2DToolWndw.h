#pragma once

#include "plot/CHAxesLimits.h"
#include "plot/CWOffScreenDC.h"
#include "plot/CWPlot2D.h"
#include "plot/CWPlotWindowState.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPicture>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

// The interactive plot window as its worker thread owns it: the plot engine with an off-screen
// image, the mouse tools (location read-out, three zooms, marker placement), the tool bar and
// context-menu commands, the axes limits, the marker and the colour schemes. It has no widget:
// the view on the main thread passes the user's input in as plain calls (client coordinates,
// tool bar included) and shows GetImage() with GetState(); the window's placement and
// visibility belong to the worker that hosts it. Used from one thread only.
class CWPlot2DToolWndw : public CWPlot2D {
public:
    // Mouse tools (currentTool).
    enum Tool : int {
        ToolLocation = 0,
        ToolVerticalZoom = 1,
        ToolHorizontalZoom = 2,
        ToolBothZoom = 3,
        ToolPlaceMarker = 4,
    };

    // Context-menu commands.
    enum MenuCommand : int {
        CmdCopyImage = 36100,
        CmdSaveImage = 36101,
        CmdPrintImage = 36102,
        CmdSaveFormattedData = 36103,
        CmdScreenColorScheme = 36104,
        CmdPaperColorScheme = 36105,
        CmdShowHideToolbar = 36106,
        CmdLinesOn = 36107,
        CmdSymbolsOn = 36108,
        CmdSaveToMemory1 = 36109,
        CmdMemory1On = 36110,
        CmdSaveToMemory2 = 36111,
        CmdMemory2On = 36112,
    };

    // Tool bar commands.
    enum ToolCommand : int {
        CmdLocationTool = 40034,
        CmdVerticalZoomTool = 40035,
        CmdHorizontalZoomTool = 40036,
        CmdBothZoomTool = 40037,
        CmdLockVerticalScale = 40038,
        CmdLockHorizontalScale = 40039,
        CmdAxesLimits = 40041,
        CmdMarkerOnOff = 40047,
        CmdPlaceMarker = 40048,
    };

    // The read-out window of the location tool, pixels.
    static constexpr int kValueWindowWidth = 185;
    static constexpr int kValueWindowHeight = 43;
    // The image before the view reports a size.
    static constexpr int kInitialSize = 400;

    // toolbarKind 0..3 chooses the tool bar and the limits dialog.
    explicit CWPlot2DToolWndw(int toolbarKind = 0);
    ~CWPlot2DToolWndw() override;

    // ----- input from the view -----

    // The client area is width x height pixels; toolbarButtonsWidth is the width the docked
    // tool bar takes while it is shown. Rebuilds the image (client minus tool bar) and redraws.
    void SetClientSize(int width, int height, int toolbarButtonsWidth);
    // Left button, pointer moves and release, in client coordinates.
    void OnLButtonDown(QPoint client);
    void OnMouseMove(QPoint client);
    void OnLButtonUp(QPoint client);
    // A key pressed (Qt::Key): Backspace steps back to the scale before the last zoom, Home to
    // the automatic scale.
    virtual void OnKeyDown(int key);
    // The mouse wheel turned by angleDelta (120 a notch, positive away from the user) over the
    // client point: both axes zoom in (or out) about the value under the pointer.
    void OnMouseWheel(QPoint client, int angleDelta);
    // New data that no locked axis range shows any of: both axes go back to auto-scale (true).
    bool UnlockAxesHidingData();
    // A tool-bar or context-menu command; false for an id this window does not handle (the
    // view then leaves the button or item disabled). The dialogs of CmdSaveImage, CmdPrintImage,
    // CmdSaveFormattedData, CmdCopyImage and CmdAxesLimits are the view's: it calls the
    // operations below with their results.
    virtual bool OnCommand(int id);
    // Accept of an axes limits dialog, values in the units of the axis titles.
    void ApplyAxesLimits(const CHAxesLimitsDialogValues& typed);

    // ----- output -----

    // Draws the plot into the off-screen image again.
    void Redraw();
    const QImage& GetImage() const { return offscreen.GetImage(); }
    CWPlotWindowState GetState() const;

    // Writes the off-screen image in the format of the name's extension; fails, leaving any
    // existing file as it was, with a message naming the file.
    void SaveImage(const std::string& path);
    // "Save Formatted Data...": the plot data file.
    void SaveFormattedData(const std::string& path);
    // "Copy Image": the plot drawn as SVG at the size of the image.
    QByteArray RenderSvg();
    // "Print Image...": the plot drawn for the printer (lines one unit wide), at the size of the
    // image, for the view to play onto the page.
    QPicture RecordPrintPicture();

    // The rectangle a zoom drag of tool 1..3 from start to end shows, client coordinates, ends
    // included: a band 3 pixels wide at the start column (vertical), 3 pixels high at the start
    // row (horizontal), or the rectangle between the points (both axes).
    static CHRect RubberBandRect(int tool, QPoint start, QPoint end);
    // Where the value window opens for a pointer at client point, in a client area of the
    // given height: left of the pointer, or right of it near the left edge; vertically centred,
    // inside the client area.
    static CHRect ValueWindowRect(QPoint client, int clientHeight);

    // The value read-out texts of a point: y first, then x.
    static std::string ValueText(int axisType, double value);
    // The marker texts of the x and the y value.
    std::string MarkerXText() const;
    std::string MarkerYText() const;

    // Hooks of the derived windows: saving to the memories and snapping the marker onto data.
    virtual void SaveToMemory1();
    virtual void SaveToMemory2();
    virtual void SnapMarker();
    // Draws the marker.
    void DrawOverlay(QPainter& dc) override;

    // ----- settings and state -----
    bool screenScheme = true;
    bool paperScheme = false;
    bool toolbarVisible = true;
    int toolbarWidth = 0; // while shown, else 0; plot pixel x = client x - toolbarWidth
    int toolbarKind = 0;  // 0..3
    int currentTool = ToolLocation;
    bool dragVertical = false, dragHorizontal = false, dragBoth = false;
    QPoint dragStart, dragEnd, lastMousePoint;
    double zoomX1 = 0.0, zoomY1 = 0.0, zoomX2 = 0.0, zoomY2 = 0.0;
    CHRect rubberRect;
    CWOffScreenDC offscreen;
    bool markerOn = false;
    bool markerIsComplex = false;
    double markerX = 0.0, markerY = 0.0; // data units
    float markerRe = 0.0f, markerIm = 0.0f;
    QFont markerFont;
    QColor markerTextBackground; // black in the screen scheme, white in the paper scheme

protected:
    // Extra state of a derived window.
    virtual int CheckedView() const { return -1; }
    virtual bool HandlesMarkerCommands() const { return false; }

private:
    void ApplyScreenScheme();
    void ApplyPaperScheme();
    void ApplyZoom();
    // The y range of a zoom, rounded by the y axis type; bothAxes also rounds type 18.
    void ZoomY(double y1, double y2, bool bothAxes);
    void ZoomX(double x1, double x2);
    bool IsInPlotArea(QPoint client) const;
    // Keeps the scale as it is now for Backspace.
    void RememberScale();

    struct ScaleStep {
        double xMin, xMax, yMin, yMax;
        bool xAutoScale, yAutoScale;
    };
    static constexpr std::size_t kMaxScaleSteps = 50;
    std::vector<ScaleStep> m_scaleHistory;

    int m_clientWidth = kInitialSize;
    int m_clientHeight = kInitialSize;
    int m_toolbarButtonsWidth = 0;
    std::uint64_t m_frameNumber = 0;
    // The read-out of the location tool while the button is down.
    bool m_valueWindowVisible = false;
    CHRect m_valueWindowRect;
    std::string m_valueLine1, m_valueLine2;
};
