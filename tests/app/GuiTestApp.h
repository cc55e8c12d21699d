#pragma once

#include <QApplication>
#include <QDir>

#include <clocale>
#include <fstream>
#include <string>

// The one QApplication of a GUI test program (offscreen: QT_QPA_PLATFORM is set by CTest).
inline QApplication& GuiTestApp() {
    static int argc = 1;
    static char name[] = "zirazar-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return created;
    }();
    return *app;
}

// A first member (or base) of a fixture whose widgets are members, so the application exists
// before them.
struct GuiTestAppFirst {
    GuiTestAppFirst() { GuiTestApp(); }
};

// Writes the startup settings file of a user directory under configHome ($XDG_CONFIG_HOME) with
// these lines after the first; with none the start is no longer a first start, so the windows
// stay as they are until a test changes them.
inline void WriteStartupSettings(const QString& configHome, const std::string& lines = {}) {
    const QString folder = configHome + "/Riziru Zuzezar/Zirazar";
    QDir().mkpath(folder);
    std::ofstream((folder + "/Zirazar Startup Settings.config").toStdString())
        << "Settings File v1\n"
        << lines;
}
