/*
 * Implements the worker-thread side of the four response windows. RoleOf maps each parameter id to
 * a role according to the window kind, and the set, get and no-wait handlers act on that role
 * through CWPlotWindowHost, which owns visibility and placement. A set stores responses as they
 * arrive, and the redraw it calls for runs only after the request has been served. The show,
 * redraw and clear messages work on the same held responses. Settings are written and read under a
 * per-kind key prefix.
 */
#include "plot/CWZirazarPlotWndw.h"

#include "core/CHAppSettings.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"

namespace CWZirazarPlots {
// Only kFIR has singleTrace set, which switches on its own parameter ids and single unlabelled
// trace.
const CWZirazarPlotWindowKind kAnalog{"CWZirazarPlotAnalog", "CWZirazarPlotAnalogThread", "Analog",
                                      "PlotAnalog:", false};
const CWZirazarPlotWindowKind kDigital{"CWZirazarPlotDigital", "CWZirazarPlotDigitalThread",
                                       "Digital", "PlotDigital:", false};
const CWZirazarPlotWindowKind kTotal{"CWZirazarPlotTotal", "CWZirazarPlotTotalThread", "Total",
                                     "PlotTotal:", false};
const CWZirazarPlotWindowKind kFIR{"CWZirazarPlotFIR", "CWZirazarPlotFIRThread", "FIR Response",
                                   "PlotFIR:", true};
} // namespace CWZirazarPlots

namespace {

// Error texts that requesters can receive back.
const char* const kUnknownParameter = "Unknown parameter type.";
const char* const kFIRNotation = "FIR Response";

// What a parameter id stands for; the FIR window numbers its parameters differently.
enum class Role {
    Unknown,
    Transmit,
    Receive,
    FIRResponse,
    Visible,
    Notation,
    WindowRect,
    MainClientRect
};

// The same number can mean different roles in the two id sets. The FIR window has no transmit,
// receive or notation parameters, and any id outside the handled cases maps to Unknown.
Role RoleOf(const CWZirazarPlotWindowKind& kind, int paramId) {
    if (kind.singleTrace) {
        switch (paramId) {
        case FIRPlotParamResponse:
            return Role::FIRResponse;
        case FIRPlotParamVisible:
            return Role::Visible;
        case FIRPlotParamWindowRect:
            return Role::WindowRect;
        case FIRPlotParamMainClientRect:
            return Role::MainClientRect;
        default:
            return Role::Unknown;
        }
    }
    switch (paramId) {
    case PlotParamTxResponse:
        return Role::Transmit;
    case PlotParamRxResponse:
        return Role::Receive;
    case PlotParamVisible:
        return Role::Visible;
    case PlotParamNotation:
        return Role::Notation;
    case PlotParamWindowRect:
        return Role::WindowRect;
    case PlotParamMainClientRect:
        return Role::MainClientRect;
    default:
        return Role::Unknown;
    }
}

} // namespace

// Magnitudes in dB for every kind; only the FIR window starts with its fixed top-right notation
// turned on.
CWZirazarPlotWndw::CWZirazarPlotWndw(const CWZirazarPlotWindowKind& kind, CWPlotWindowHost& host)
    : m_kind(kind), m_host(host) {
    magnitudeInDB = true;
    if (m_kind.singleTrace) {
        SetTopRightNotation(kFIRNotation);
        topRightNotationOn = true;
    }
}

CWZirazarPlotWndw::~CWZirazarPlotWndw() = default;

// For kAnalog, Name("SetParam") gives "CWZirazarPlotAnalog::SetParam".
std::string CWZirazarPlotWndw::Name(const char* method) const {
    return std::string(m_kind.windowClass) + "::" + method;
}

// For kAnalog, Key("Visible") gives "PlotAnalog:Visible".
std::string CWZirazarPlotWndw::Key(const char* valueName) const {
    return std::string(m_kind.settingsPrefix) + valueName;
}

void CWZirazarPlotWndw::SetParam(CWGetSetData* request) {
    const std::string name = Name("SetParam");
    // A null request has no way to carry the error back, so it is thrown to the caller instead.
    if (!request) throw CHError("Null pointer to input data.", name.c_str());
    bool redraw = false;
    // ApplySet runs inside Serve, so what it throws becomes the request's error and no redraw
    // follows.
    request->Serve(name.c_str(), [&] { redraw = ApplySet(*request); });
    // The request is complete (and may be gone): the sender does not wait for the drawing.
    if (redraw) CHCallGuard(name.c_str(), [&] { RedrawResponses(); });
}

// Returns whether the caller should redraw after completing the request.
bool CWZirazarPlotWndw::ApplySet(const CWGetSetData& request) {
    switch (RoleOf(m_kind, request.GetParamId())) {
    case Role::Transmit:
    case Role::Receive:
    case Role::FIRResponse: {
        const CHCArrayFD& response = request.GetObject<CHCArrayFD>();
        // A hidden window keeps the response too and draws it when it is shown again.
        const Role role = RoleOf(m_kind, request.GetParamId());
        if (role == Role::FIRResponse) {
            if (!m_fir) m_fir = std::make_unique<CHCArrayFD>();
            // Each response replaces the one held before, even when the window is hidden.
            m_fir->Set(&response);
        } else {
            (role == Role::Transmit ? m_transmit : m_receive).Set(&response);
        }
        // A redraw is asked for only while the window is visible; OnShowMessage draws the held
        // data later.
        return m_host.IsWindowVisible();
    }
    case Role::Visible:
        if (!request.GetBool()) {
            // Hiding needs no drawing.
            m_host.ShowWindow(false);
            return false;
        }
        // Drawn after the request completes, with what arrived while the window was hidden.
        m_host.ShowWindow(true);
        return true;
    case Role::Notation:
        SetTopRightNotation(request.GetString().c_str());
        topRightNotationOn = true;
        // No redraw is requested; the new notation shows at the next draw.
        return false;
    default:
        // Thrown inside Serve, so the requester gets "Unknown parameter type.".
        throw CHError(kUnknownParameter);
    }
}

void CWZirazarPlotWndw::GetParam(CWGetSetData* request) {
    const std::string name = Name("GetParam");
    if (!request) throw CHError("Null pointer to input data.", name.c_str());
    request->Serve(name.c_str(), [&] {
        // Visibility is the only parameter that can be read.
        if (RoleOf(m_kind, request->GetParamId()) != Role::Visible)
            throw CHError(kUnknownParameter);
        request->SetBool(m_host.IsWindowVisible());
    });
}

// Nobody waits for a no-wait set, so every failure, a null request included, is raised inside
// CHCallGuard instead of going back to a sender.
void CWZirazarPlotWndw::SetParamNoWait(CWGetSetData* request) {
    CHCallGuard(Name("SetParamNoWait").c_str(), [&] {
        if (!request) throw CHError("Null pointer to input data.");
        switch (RoleOf(m_kind, request->GetParamId())) {
        case Role::WindowRect:
            // Per CWPlotWindowHost, the rectangle is kept inside the main client area.
            m_host.PlaceWindow(request->GetRect());
            break;
        case Role::MainClientRect:
            m_host.SetMainClientArea(request->GetRect());
            break;
        default:
            throw CHError(kUnknownParameter);
        }
    });
}

void CWZirazarPlotWndw::RedrawResponses() {
    if (m_kind.singleTrace) {
        // With no FIR array yet, or an empty one, nothing is drawn and the previous plot stays.
        if (!m_fir || m_fir->GetNumPoints() <= 0) return;
        SetData(m_fir.get(), static_cast<const char*>(nullptr));
        DrawPlot();
        return;
    }
    const bool hasTransmit = m_transmit.GetNumPoints() > 0;
    const bool hasReceive = m_receive.GetNumPoints() > 0;
    // Two traces when both hold points, otherwise the one that does with its label; when neither
    // has points, the function returns without drawing.
    if (hasTransmit && hasReceive)
        SetData(&m_transmit, &m_receive);
    else if (hasTransmit)
        SetData(&m_transmit, "Transmit");
    else if (hasReceive)
        SetData(&m_receive, "Receive");
    else
        return;
    DrawPlot();
}

void CWZirazarPlotWndw::OnShowMessage(std::intptr_t data) {
    // What arrived while the window was hidden is drawn before the window shows its frame.
    if (data == 1 && !m_host.IsWindowVisible()) RedrawResponses();
    m_host.ShowWindow(data == 1);
}

void CWZirazarPlotWndw::OnRedrawMessage() {
    DrawPlot();
}

// m_fir stays allocated but empty, so RedrawResponses then returns early.
void CWZirazarPlotWndw::OnClearMessage() {
    m_transmit.Clear();
    m_receive.Clear();
    if (m_fir) m_fir->Clear();
    ClearPlot();
}

void CWZirazarPlotWndw::SaveSettings(CHAppSettings& settings) {
    CHCallGuard(Name("SaveSettings").c_str(), [&] {
        // Every key gets the kind's prefix, so the four windows do not overwrite one another.
        settings.SetValue(Key("Visible"), m_host.IsWindowVisible());
        settings.SetValue(Key("Window rect"), m_host.GetWindowRect());
        settings.SetValue(Key("Xscale min value"), xMin);
        settings.SetValue(Key("Xscale max value"), xMax);
        settings.SetValue(Key("Xscale auto"), xAutoScale);
        settings.SetValue(Key("Yscale min value"), yMin);
        settings.SetValue(Key("Yscale max value"), yMax);
        settings.SetValue(Key("Yscale auto"), yAutoScale);
    });
}

void CWZirazarPlotWndw::RecallSettings(CHAppSettings& settings) {
    CHCallGuard(Name("RecallSettings").c_str(), [&] {
        const CHAppSettings::SectionScope section(settings, m_kind.settingsPrefix);
        bool visible = false;
        // Without a stored Visible key, neither the placement nor the visibility changes.
        if (settings.GetValue(Key("Visible"), visible)) {
            CHRect rect;
            // A hidden window keeps its current rectangle; the stored one is read only when the
            // window will be shown.
            if (visible && settings.GetValue(Key("Window rect"), rect)) m_host.PlaceWindow(rect);
            m_host.ShowWindow(visible);
        }
        double min = 0.0, max = 0.0;
        // An axis's limits change only when both values are read; if one is missing, the pair
        // stays as it was.
        if (settings.GetValue(Key("Xscale min value"), min) &&
            settings.GetValue(Key("Xscale max value"), max)) {
            xMin = min;
            xMax = max;
        }
        if (settings.GetValue(Key("Yscale min value"), min) &&
            settings.GetValue(Key("Yscale max value"), max)) {
            yMin = min;
            yMax = max;
        }
        // The auto-scale switches are read straight into the members, independently of the limits.
        settings.GetValue(Key("Xscale auto"), xAutoScale);
        settings.GetValue(Key("Yscale auto"), yAutoScale);
    });
}
