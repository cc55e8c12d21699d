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

// The configuration window's requests that the design and analysis send.
namespace CWConfigWindowIds {
inline constexpr int kAD936XConfig = 1; // set: an AD936x configuration record
inline constexpr int kAD937XConfig = 2; // set: an AD937x configuration record
inline constexpr int kChipFamily = 3;   // set: 1 AD936x, 2 AD937x
inline constexpr int kFileName = 4;     // set: the file name shown on the first line
inline constexpr int kMsgClear = 34;    // queue message: forget the configurations shown
} // namespace CWConfigWindowIds
