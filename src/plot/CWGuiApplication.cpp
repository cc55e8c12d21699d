#include "plot/CWGuiApplication.h"

#include <QGuiApplication>

#include <clocale>
#include <memory>
#include <string>

namespace CWGuiApplication {

void EnsureExists() {
    static std::unique_ptr<QGuiApplication> application;
    if (QCoreApplication::instance()) return;
    // Qt keeps argc and argv for the life of the application.
    static int argc = 3;
    static char name[] = "zirazar";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    application = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
}

} // namespace CWGuiApplication
