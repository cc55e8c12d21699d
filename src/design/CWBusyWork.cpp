#include "design/CWBusyWork.h"

#include "widgets/CWNestedLoopGuard.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <exception>
#include <memory>
#include <thread>

bool CWBusyWork::Run(QWidget* parent, const QString& label, std::atomic<bool>& cancel,
                     const std::function<void()>& step) {
    cancel = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;

    // The tool and the windows above it stay while the step runs, whatever the loops deliver.
    const CWNestedLoopGuard guard(parent);
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        // A plain posted event: Qt's slot objects are reference-counted out of the sanitizers'
        // sight, so a queued functor call from this thread reads as a race.
        QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit));
    });
    // Once the application is quitting every exec() returns -1 at once: looping on it would spin
    // the main thread for the rest of the step, so the step is cancelled and waited for instead.
    bool quitting = false;
    const auto runLoop = [&](QEventLoop::ProcessEventsFlags flags) {
        quitting = loop.exec(flags) < 0;
    };
    QTimer::singleShot(kProgressDelayMs, &loop, &QEventLoop::quit);
    if (!done) runLoop(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QProgressDialog> progress;
    if (!done && !quitting) {
        progress = std::make_unique<QProgressDialog>(label, "Cancel", 0, 0, parent);
        progress->setWindowTitle(parent ? parent->window()->windowTitle() : label);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
            cancel = true;
            loop.quit();
        });
        progress->show();
        runLoop(QEventLoop::AllEvents);
        // Cancelled: the step stops at its next check; input waits until it has.
        while (!done && !quitting)
            runLoop(QEventLoop::ExcludeUserInputEvents);
    }
    if (quitting) cancel = true;
    worker.join();
    if (error && !cancel) std::rethrow_exception(error);
    return !cancel || !error;
}
