#pragma once

#include "core/CWUIThread.h"
#include "plot/CWWindowWorker.h"

#include <string>

// Stand-ins for workers whose windows are not built yet: they answer the main window's requests
// (visibility, place, client area, show, clear, settings) with an empty window, so start-up,
// arranging and the settings relay run as they will with the real windows.
class CWPlaceholderWindowThread : public CWWindowWorker {
public:
    struct Ids {
        const char* className; // "CWZirazarPlotAnalogThread"
        const char* title;
        const char* section; // settings section, "PlotAnalog:"
        int visibilityId;
        int placeId;
        int clientAreaId;
        int showKind;
        int clearKind;
    };

    CWPlaceholderWindowThread(CWWindowHub& hub, const Ids& ids, const CHRect& initialRect);
    ~CWPlaceholderWindowThread() override;

protected:
    const char* GetClassName() const override { return m_ids.className; }
    void DrawClient(QImage& image) override;
    void OnMsgGetParam(CWGetSetData& request) override;
    void OnMsgSetParam(CWGetSetData& request) override;
    void OnMsgSetParamNoWait(CWGetSetData& request) override;
    void OnMsgSaveSettings(CHAppSettings& settings) override;
    void OnMsgRecallSettings(CHAppSettings& settings) override;
    void OnWorkerMessage(const CWThreadMessage& message) override;

private:
    std::string Key(const char* name) const { return std::string(m_ids.section) + name; }

    Ids m_ids;
};

// Stand-in for the analysis session: a worker without window that serves only the common kinds.
class CWPlaceholderSessionThread : public CWUIThread {
public:
    using CWUIThread::CWUIThread;
    ~CWPlaceholderSessionThread() override { Stop(); }

protected:
    const char* GetClassName() const override { return "CWZirazarAnalysisSessionThread"; }
};
