/*
 * Builds the About dialog: a 48 pixel icon from the resources beside the centred name and version,
 * and an OK button that accepts the dialog.
 */
#include "app/CWZirazarAboutDlg.h"

#include "core/CHAppType.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWZirazarAboutDlg::CWZirazarAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Zirazar");
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(":/zirazar/zirazar.svg").pixmap(48, 48));
    auto* text = new QLabel(
        QString::fromStdString(CHAppType::GetAppName() + "\nVersion " + CHAppType::GetVersion()),
        this);
    // The object name and accessible name identify the label, and the accessible name repeats the
    // text that is shown.
    text->setObjectName("text1001");
    text->setAlignment(Qt::AlignCenter);
    text->setAccessibleName(text->text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch 1 gives the spare width to the text, so it centres in the space beside the fixed
    // icon.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
