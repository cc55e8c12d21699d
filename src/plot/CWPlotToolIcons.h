#pragma once

#include <QCursor>
#include <QIcon>

// The drawn pictures of the plot windows: the 24 x 24 tool-bar buttons and the cursors of the
// location and zoom tools.
namespace CWPlotToolIcons {

// The button picture of a tool-bar command (40034..40048); an empty icon for other ids.
QIcon ForCommand(int commandId);
// A cross-hair with a centre gap (location tool).
QCursor LocationCursor();
// A magnifying glass (zoom tools).
QCursor ZoomCursor();

} // namespace CWPlotToolIcons
