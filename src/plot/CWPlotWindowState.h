#pragma once

#include "core/CHRect.h"
#include "plot/CHAxesLimits.h"

#include <QPoint>

#include <cstdint>
#include <string>

// What a plot window's view shows besides the image and the window's placement: published by
// the worker with every frame, so the view keeps no state of its own. Rectangles are in the
// window's client coordinates (tool bar included) unless said otherwise.
struct CWPlotWindowState {
    std::uint64_t frameNumber = 0; // counts the drawings of the image; a stale frame is dropped

    // Tool bar: pressed buttons and enabled states.
    int toolbarKind = 0; // 0 and 1: tool bar 216, 2 and 3: tool bar 219
    bool toolbarVisible = true;
    int toolbarWidth = 0; // pixels, 0 while hidden; the image starts here
    int currentTool = 0;
    bool xAutoScale = true; // "Lock Horizontal Axis Scale" is pressed while false
    bool yAutoScale = true; // "Lock Vertical Axis Scale" is pressed while false
    bool markerOn = false;
    bool markerCommandsEnabled = false; // "Marker On/Off" and "Place Marker"

    // Context menu check marks.
    bool screenScheme = true;
    bool paperScheme = false;
    bool linesOn = true;    // data set 1
    bool symbolsOn = false; // data set 1
    bool memory1On = false;
    bool memory2On = false;
    int plotType = -1; // the checked view of a frequency-domain window, -1 without views

    // Geometry of the image and the plot area inside it (image coordinates).
    int imageWidth = 0;
    int imageHeight = 0;
    CHRect plotRect;

    // Value read-out of the location tool.
    bool valueWindowVisible = false;
    CHRect valueWindowRect;
    std::string valueLine1; // y
    std::string valueLine2; // x

    // Contents of the axes limits dialog and its titles.
    CHAxesLimitsDialogValues limitsDialog;
    std::string xTitle;
    std::string yTitle;

    friend bool operator==(const CWPlotWindowState&, const CWPlotWindowState&) = default;

    // The pointer at a client point lies over the plot area, edges included (the tool cursors
    // and mouse tools apply there).
    bool IsInPlotArea(QPoint client) const {
        const int x = client.x() - toolbarWidth;
        return x >= plotRect.left && x <= plotRect.right && client.y() >= plotRect.top &&
               client.y() <= plotRect.bottom;
    }
};
