#pragma once

#include "core/CHRect.h"
#include "plot/CWPlotWindowState.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// One item of a worker window's context menu; the view builds the menu from these.
struct CWMenuItem {
    int id = 0; // command id sent back with MsgViewCommand; 0 for a separator
    std::string text;
    bool checked = false;
    bool checkable = false;
    bool enabled = true;

    static CWMenuItem Separator() { return CWMenuItem{}; }
    bool IsSeparator() const { return id == 0; }
    friend bool operator==(const CWMenuItem&, const CWMenuItem&) = default;
};

// What the view of a worker window must show besides the picture: the worker's own state, copied
// into every frame so the view keeps nothing of its own. A worker window that needs more (a unit
// text, a read-out) adds a field here.
struct CWWindowState {
    std::string title;
    bool visible = false;
    // Outer rectangle of the window in work-area coordinates (the main window's client area
    // below its tool bar, origin at its top left), the user's moves included.
    CHRect windowRect;
    // Increases whenever the worker itself shows, hides or places the window; placedRect is
    // where it put it then. The view applies visible and placedRect only when placeSerial
    // changed, so a frame published before the user's own move or close reached the worker does
    // not undo it, and a frame that stands in for several (CWWindowHub keeps only the newest)
    // still carries the worker's last placement.
    int placeSerial = 0;
    CHRect placedRect;
    std::vector<CWMenuItem> contextMenu; // empty: no context menu
    std::vector<int> checkedCommands;    // tool-bar buttons shown pressed
    std::vector<int> disabledCommands;   // tool-bar buttons shown greyed
    int cursorShape = 0;                 // a Qt::CursorShape; 0 is the arrow
    CWPlotWindowState plot;              // plot windows: tools, read-out, limits, geometry

    friend bool operator==(const CWWindowState&, const CWWindowState&) = default;
};

// One published picture of a worker window, with the number of frames the worker has published
// so far. On the way to the view only the newest frame of a worker waits (CWWindowHub).
struct CWWindowFrame {
    QImage image; // the client area; an implicitly shared copy, safe to hand across threads
    std::uint64_t serial = 0;
    CWWindowState state;
};
