#pragma once

class CWUIThread;

// The workers that show what the design pages, the FIR dialogs and the analysis session
// compute. Any of them may be null (a worker that does not exist); nothing is sent to it then.
struct CWResponseTargets {
    CWUIThread* analog = nullptr;
    CWUIThread* digital = nullptr;
    CWUIThread* total = nullptr;
    CWUIThread* fir = nullptr;
    CWUIThread* config = nullptr;
};
