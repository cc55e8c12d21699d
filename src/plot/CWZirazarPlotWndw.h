#pragma once

#include "core/CHRect.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CWPlotCFDWndw.h"
#include "plot/CWZirazarPlotIds.h"

#include <cstdint>
#include <memory>

class CHAppSettings;
class CWGetSetData;

// What differs between the four response windows.
struct CWZirazarPlotWindowKind {
    const char* windowClass;    // "CWZirazarPlotAnalog": call-stack names of the window
    const char* threadClass;    // "CWZirazarPlotAnalogThread": call-stack names of its thread
    const char* title;          // "Analog"
    const char* settingsPrefix; // "PlotAnalog:"
    bool singleTrace;           // the FIR window: one trace without label, its own ids
};

namespace CWZirazarPlots {
extern const CWZirazarPlotWindowKind kAnalog;
extern const CWZirazarPlotWindowKind kDigital;
extern const CWZirazarPlotWindowKind kTotal;
extern const CWZirazarPlotWindowKind kFIR;
} // namespace CWZirazarPlots

// The worker that hosts a response window: it owns the window's visibility and placement.
class CWPlotWindowHost {
public:
    virtual ~CWPlotWindowHost() = default;
    virtual bool IsWindowVisible() const = 0;
    // Nothing happens when the window already is in that state.
    virtual void ShowWindow(bool show) = 0;
    // Outer rectangle in the main window's client coordinates, kept inside the main client
    // area.
    virtual void PlaceWindow(const CHRect& rect) = 0;
    virtual CHRect GetWindowRect() const = 0;
    virtual void SetMainClientArea(const CHRect& area) = 0;
};

// One of the four response windows (analog, digital, total: transmit and receive traces; FIR:
// one trace): the frequency-domain window with magnitudes in dB, the parameters other threads
// set and get through the queue, the show, redraw and clear messages, and the settings keys.
// Responses sent while the window is hidden are dropped. Worker thread only.
class CWZirazarPlotWndw : public CWPlotCFDWndw {
public:
    CWZirazarPlotWndw(const CWZirazarPlotWindowKind& kind, CWPlotWindowHost& host);
    ~CWZirazarPlotWndw() override;

    const CWZirazarPlotWindowKind& GetKind() const { return m_kind; }

    // A blocking set or get: completes the request (its error goes back to the requester);
    // the redraw a set calls for happens after the completion, so the sender does not wait
    // for the drawing. A null request fails with "Null pointer to input data.".
    void SetParam(CWGetSetData* request);
    void GetParam(CWGetSetData* request);
    // A no-wait set: window placement; unknown ids fail with "Unknown parameter type.".
    void SetParamNoWait(CWGetSetData* request);

    // The private messages.
    void OnShowMessage(std::intptr_t data);
    void OnRedrawMessage();
    void OnClearMessage();

    // Writes the eight keys of the window's section.
    void SaveSettings(CHAppSettings& settings);
    // Reads them back: visibility (with the window rectangle only when visible), each axis's
    // limits only when both are present, the auto-scale switches. Draws nothing.
    void RecallSettings(CHAppSettings& settings);

    const CHCArrayFD& GetTransmit() const { return m_transmit; }
    const CHCArrayFD& GetReceive() const { return m_receive; }

private:
    // Handles one set; true when a redraw must follow.
    bool ApplySet(const CWGetSetData& request);
    // Draws the held responses: the two traces, the one that has points, or the FIR trace.
    void RedrawResponses();
    std::string Name(const char* method) const;
    std::string Key(const char* valueName) const;

    const CWZirazarPlotWindowKind& m_kind;
    CWPlotWindowHost& m_host;
    CHCArrayFD m_transmit;
    CHCArrayFD m_receive;
    std::unique_ptr<CHCArrayFD> m_fir; // made when the first response arrives
};

// The four windows.
class CWZirazarPlotAnalog : public CWZirazarPlotWndw {
public:
    explicit CWZirazarPlotAnalog(CWPlotWindowHost& host)
        : CWZirazarPlotWndw(CWZirazarPlots::kAnalog, host) {}
};

class CWZirazarPlotDigital : public CWZirazarPlotWndw {
public:
    explicit CWZirazarPlotDigital(CWPlotWindowHost& host)
        : CWZirazarPlotWndw(CWZirazarPlots::kDigital, host) {}
};

class CWZirazarPlotTotal : public CWZirazarPlotWndw {
public:
    explicit CWZirazarPlotTotal(CWPlotWindowHost& host)
        : CWZirazarPlotWndw(CWZirazarPlots::kTotal, host) {}
};

class CWZirazarPlotFIR : public CWZirazarPlotWndw {
public:
    explicit CWZirazarPlotFIR(CWPlotWindowHost& host)
        : CWZirazarPlotWndw(CWZirazarPlots::kFIR, host) {}
};
