#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "core/CWMainWindowLink.h"
#include "core/CWUIThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

class SilentMainWindow : public CWMainWindowLink {
public:
    void PostMessage(int, CWUIThread&) override {}
    void PostError(const CHError&, CWUIThread&) override {}
};

// A worker that stores one integer parameter and otherwise waits on its queue.
class IdleWorker : public CWUIThread {
public:
    using CWUIThread::CWUIThread;
    ~IdleWorker() override { Stop(); }

protected:
    void OnMsgSetParam(CWGetSetData& request) override {
        request.Serve("IdleWorker::SetParam", [&] { m_value = request.GetInt(); });
    }

private:
    int m_value = 0;
};

// Back-to-back blocking SetParam calls: put, wake the worker, handle, wake the requester.
void BM_SetParamRoundTrip(benchmark::State& state) {
    SilentMainWindow mainWindow;
    IdleWorker worker(mainWindow);
    worker.Start();
    int value = 0;
    for (auto _ : state)
        worker.SetParam(1, ++value);
}
BENCHMARK(BM_SetParamRoundTrip)->UseRealTime();

// The same after the worker has been asleep on its queue for 200 us: the pickup time of a
// request to an idle worker (the design polled every 1 ms).
void BM_SetParamRoundTripToSleepingWorker(benchmark::State& state) {
    SilentMainWindow mainWindow;
    IdleWorker worker(mainWindow);
    worker.Start();
    int value = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto start = std::chrono::steady_clock::now();
        worker.SetParam(1, ++value);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_SetParamRoundTripToSleepingWorker)->UseManualTime();

} // namespace
