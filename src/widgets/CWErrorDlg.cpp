/*
 * Shows a CHError as a list of message lines beside a column of three buttons. OK closes the
 * dialog. Show Details replaces the lines with the error's detailed lines. Write to File writes
 * the details to a file, then replaces the lines with where they went or why the write failed. The
 * list holds only text, and Lines reads it back so the shown message can be checked without
 * looking at the screen.
 */
#include "widgets/CWErrorDlg.h"

#include "core/CHFileUtils.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CWErrorDlg::CWErrorDlg(const CHError& error, QWidget* parent) : QDialog(parent), m_error(error) {
    setWindowTitle("An Error Occurred");
    setObjectName("ERRORDIALOG");
    m_list = new QListWidget(this);
    m_list->setObjectName("list1001");
    m_list->setAccessibleName("An Error Occurred");
    // The list only displays lines: nothing in it can be selected or acted on.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Long messages (paths, reasons) wrap instead of running off to the right.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* ok = new QPushButton("OK", this);
    auto* details = new QPushButton("Show Details", this);
    auto* write = new QPushButton("Write to File", this);
    ok->setObjectName("button1002");
    details->setObjectName("button1003");
    write->setObjectName("button1004");
    // OK is the default button, so Enter closes the dialog.
    ok->setDefault(true);
    for (QPushButton* button : {ok, details, write})
        button->setAccessibleName(button->text());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(details, &QPushButton::clicked, this, [this] { ShowLines(m_error.DialogLines(true)); });
    connect(write, &QPushButton::clicked, this, [this] { WriteToFile(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(details);
    buttons->addWidget(write);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Room for a few lines of message beside the buttons without a scroll bar.
    resize(474, 268);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog opens on the short lines; Show Details switches to the long ones, and nothing
    // switches back.
    ShowLines(m_error.DialogLines(false));
}

void CWErrorDlg::ShowLines(const std::vector<std::string>& lines) {
    m_list->clear();
    for (const std::string& line : lines)
        m_list->addItem(QString::fromStdString(line));
}

void CWErrorDlg::WriteToFile() {
    // The last failure is cleared first, so a failure left by an earlier write isn't read as this
    // one's. A non-empty failure path after WriteNextDetailsFile is what marks this write as
    // failed.
    CHFileUtils::ClearLastWriteFailure();
    const std::string name = m_error.WriteNextDetailsFile();
    const CHFileUtils::WriteFailure& failure = CHFileUtils::LastWriteFailure();
    // The folder shown is the process's current directory. In the failure line it is joined to the
    // returned name with '/'.
    const std::string folder = QDir::currentPath().toStdString();
    if (!failure.path.empty()) {
        ShowLines({"Error details could not be written to the file:",
                   folder + '/' + name + ": " + failure.reason});
        return;
    }
    ShowLines({"Error details written to the file:", name, "in the folder:", folder});
}

QStringList CWErrorDlg::Lines() const {
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}
