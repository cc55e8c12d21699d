#include "app/CWZirazarWorkers.h"

#include "analysis/CWZirazarAnalysisSessionThread.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "plot/threads/CWZirazarPlotThread.h"
#include "plot/threads/CWZirazarPlotView.h"
#include "views/CWWorkerView.h"

namespace {

constexpr CWZirazarWindowIds kPlotIds{3, 5, 6, 7, 9};
constexpr CWZirazarWindowIds kFIRIds{2, 3, 4, 7, 9};
constexpr CWZirazarWindowIds kConfigIds{5, 6, 7, 33, 34};

} // namespace

CWZirazarWorkers::CWZirazarWorkers(CWWindowHub& hub) : m_hub(hub) {
    m_threads[WorkerAnalog] = std::make_unique<CWZirazarPlotAnalogThread>(hub);
    m_threads[WorkerDigital] = std::make_unique<CWZirazarPlotDigitalThread>(hub);
    m_threads[WorkerTotal] = std::make_unique<CWZirazarPlotTotalThread>(hub);
    m_threads[WorkerFIR] = std::make_unique<CWZirazarPlotFIRThread>(hub);
    m_threads[WorkerConfig] = std::make_unique<CWZirazarConfigWndwThread>(hub);
    // The session sends its results to the windows, so it is made after them (it still starts
    // first).
    m_threads[WorkerSession] = std::make_unique<CWZirazarAnalysisSessionThread>(
        hub, CWResponseTargets{m_threads[WorkerAnalog].get(), m_threads[WorkerDigital].get(),
                               m_threads[WorkerTotal].get(), m_threads[WorkerFIR].get(),
                               m_threads[WorkerConfig].get()});
}

CWZirazarWorkers::~CWZirazarWorkers() {
    // Every loop ends before any worker object goes: the session sends to the windows, and no
    // worker may be destroyed while its loop runs.
    for (auto& thread : m_threads)
        thread->Stop();
    for (auto& thread : m_threads)
        thread.reset();
}

int CWZirazarWorkers::IndexOfThreadId(int threadId) const {
    for (int i = 0; i < kWorkerCount; ++i)
        if (m_threads[i] && m_threads[i]->GetId() == threadId) return i;
    return -1;
}

const CWZirazarWindowIds& CWZirazarWorkers::WindowIds(int worker) {
    if (worker == WorkerFIR) return kFIRIds;
    if (worker == WorkerConfig) return kConfigIds;
    return kPlotIds;
}

CWWorkerView* CWZirazarWorkers::MakeView(int worker, QMdiArea& area) {
    switch (worker) {
    case WorkerAnalog:
    case WorkerDigital:
    case WorkerTotal:
    case WorkerFIR:
        return new CWZirazarPlotView(m_hub, *m_threads[worker], area);
    default:
        return new CWWorkerView(m_hub, *m_threads[worker], area);
    }
}
