#pragma once

#include "core/CHRect.h"
#include "core/CWThreadQueue.h"

#include <string>
#include <vector>

// The messages a view puts on its worker's queue for the user's input. They are common to every
// worker window, above the private kinds of each worker. The datum is the sender's id (the
// worker id of the view); the payload, where there is one, belongs to whoever takes the message.
enum CWViewMessageKind : int {
    MsgViewResize = 100,       // CWViewGeometry; coalesced (the newest size wins)
    MsgViewMove = 101,         // CWViewGeometry; coalesced
    MsgViewMousePress = 102,   // CWViewMouse
    MsgViewMouseMove = 103,    // CWViewMouse; coalesced
    MsgViewMouseRelease = 104, // CWViewMouse
    MsgViewDoubleClick = 105,  // CWViewMouse
    MsgViewKey = 106,          // CWViewKey
    MsgViewContextMenu = 107,  // CWViewMouse: the right button opened the context menu there
    MsgViewCommand = 108,      // CWViewCommand: a context-menu item or tool-bar button
    MsgViewClose = 109,        // no payload: the user closed (hid) the window
    MsgViewDialogResult = 110, // CWDialogResult
    MsgViewWheel = 111,        // CWViewMouse with wheelDelta
};

// A new outer rectangle (work-area coordinates) and the size of the area the worker draws.
struct CWViewGeometry : CWThreadPayload {
    CHRect windowRect;
    int clientWidth = 0;
    int clientHeight = 0;
};

// A mouse event in the drawing area's pixels.
struct CWViewMouse : CWThreadPayload {
    int x = 0;
    int y = 0;
    int button = 0;     // Qt::MouseButton of a press or release
    int buttons = 0;    // Qt::MouseButtons held
    int modifiers = 0;  // Qt::KeyboardModifiers
    int wheelDelta = 0; // MsgViewWheel: vertical angle, 120 a notch, positive away from the user
};

struct CWViewKey : CWThreadPayload {
    int key = 0;       // Qt::Key
    int modifiers = 0; // Qt::KeyboardModifiers
    bool press = true;
    std::string text; // UTF-8
};

struct CWViewCommand : CWThreadPayload {
    int commandId = 0;
};

// The answer to a CWDialogRequest, matched by requestId.
struct CWDialogResult : CWThreadPayload {
    int requestId = 0;
    bool accepted = false;
    std::string fileName;       // file dialogs: the chosen UTF-8 path
    int filterIndex = 0;        // file dialogs: the chosen filter, counted from 0
    std::vector<double> values; // dialogs of a subclass
};
