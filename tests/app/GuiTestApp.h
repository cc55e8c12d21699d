#pragma once

#include <QApplication>

#include <clocale>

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
