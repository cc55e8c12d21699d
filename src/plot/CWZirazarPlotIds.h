#pragma once

// How other threads address the four response windows (Qt-free, so that the analysis session
// can use them without the windows).

// Parameter ids of the analog, digital and total windows.
enum CWZirazarPlotParam : int {
    PlotParamTxResponse = 1,     // set: complex frequency-domain array
    PlotParamRxResponse = 2,     // set: complex frequency-domain array
    PlotParamVisible = 3,        // get and set: bool
    PlotParamNotation = 4,       // set: text of the top-right notation
    PlotParamWindowRect = 5,     // no-wait set: rectangle, main window client coordinates
    PlotParamMainClientRect = 6, // no-wait set: rectangle the window is kept in
};

// Parameter ids of the FIR window.
enum CWZirazarFIRPlotParam : int {
    FIRPlotParamResponse = 1,       // set: complex frequency-domain array
    FIRPlotParamVisible = 2,        // get and set: bool
    FIRPlotParamWindowRect = 3,     // no-wait set: rectangle
    FIRPlotParamMainClientRect = 4, // no-wait set: rectangle
};

// Private queue messages of the four plot threads.
enum CWZirazarPlotMessage : int {
    MsgPlotShow = 7,   // datum 1 shows a hidden window, anything else hides a shown one
    MsgPlotRedraw = 8, // draws the held responses again
    MsgPlotClear = 9,  // empties the held responses and the plot
};
