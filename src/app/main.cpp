#include "app/CWZirazarApp.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Qt set the C library's locale from the environment; numbers in files stay in C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(QIcon(":/zirazar/zirazar.svg"));
    QApplication::setDesktopFileName("zirazar");
    CWZirazarApp zirazar;
    if (!zirazar.InitInstance()) return 1;
    return QApplication::exec();
}
