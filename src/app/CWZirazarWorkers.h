#pragma once

#include <array>
#include <memory>

class CWUIThread;
class CWWindowHub;
class CWWorkerView;
class QMdiArea;

// The six workers in start order (also the order of the settings relay).
enum CWZirazarWorker : int {
    WorkerSession = 0,
    WorkerAnalog = 1,
    WorkerDigital = 2,
    WorkerTotal = 3,
    WorkerFIR = 4,
    WorkerConfig = 5,
    kWorkerCount = 6,
};

// How the main window addresses a worker window: parameter ids and private message kinds.
struct CWZirazarWindowIds {
    int visibilityId;
    int placeId;
    int clientAreaId;
    int showKind;
    int clearKind;
};

// The six worker thread objects (created, not started) and the views of the five windows.
class CWZirazarWorkers {
public:
    explicit CWZirazarWorkers(CWWindowHub& hub);
    // Stops every thread, then deletes them, in start order.
    ~CWZirazarWorkers();

    CWUIThread& Thread(int worker) { return *m_threads[worker]; }
    // The worker whose thread has this id, or -1.
    int IndexOfThreadId(int threadId) const;
    static const CWZirazarWindowIds& WindowIds(int worker);
    // The view of a window worker, made on the main thread inside area.
    CWWorkerView* MakeView(int worker, QMdiArea& area);

private:
    CWWindowHub& m_hub;
    std::array<std::unique_ptr<CWUIThread>, kWorkerCount> m_threads;
};
