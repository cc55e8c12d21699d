#include "plot/CWGuiApplication.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <mutex>
#include <string>

namespace CWGuiApplication {

void EnsureExists() {
    // Two threads that draw at once must not both create the application.
    static std::mutex creationLock;
    const std::lock_guard lock(creationLock);
    if (QCoreApplication::instance()) return;
    // Qt keeps argc and argv for the life of the application.
    static int argc = 3;
    static char name[] = "zirazar";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // The offscreen platform's start-up notes (no runtime folder and the like) concern no user.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    // Never destroyed: at static destruction time Qt's own globals may already be gone.
    new QGuiApplication(argc, argv);
    qInstallMessageHandler(previous);
    std::setlocale(LC_ALL, locale.c_str());
}

} // namespace CWGuiApplication
