#pragma once

#include <QDialog>

// "About Zirazar": the icon, "<name>\nVersion <version>" centred, and OK.
class CWZirazarAboutDlg : public QDialog {
public:
    explicit CWZirazarAboutDlg(QWidget* parent);
};
