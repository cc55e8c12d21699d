#include "design/CWBusyWork.h"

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
    QTimer::singleShot(kProgressDelayMs, &loop, &QEventLoop::quit);
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QProgressDialog> progress;
    if (!done) {
        progress = std::make_unique<QProgressDialog>(label, "Cancel", 0, 0, parent);
        progress->setWindowTitle(parent ? parent->window()->windowTitle() : label);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
            cancel = true;
            loop.quit();
        });
        progress->show();
        loop.exec();
        // Cancelled: the step stops at its next check; input waits until it has.
        while (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    if (error && !cancel) std::rethrow_exception(error);
    return !cancel || !error;
}
