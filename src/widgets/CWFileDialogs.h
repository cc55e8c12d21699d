#pragma once

#include "bridge/CWViewInput.h"
#include "bridge/CWWorkerRequests.h"

class QWidget;

// The save and open file dialogs of the application: filters with their texts, one preselected,
// a default file name; a save dialog asks before overwriting and an open dialog requires an
// existing file.
namespace CWFileDialogs {

// Shows the dialog of request (SaveFile or OpenFile) modally over parent and gives its answer
// (requestId copied; accepted false on cancel).
CWDialogResult Run(QWidget* parent, const CWDialogRequest& request);

} // namespace CWFileDialogs
