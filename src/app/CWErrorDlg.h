#pragma once

#include "core/CHError.h"

#include <QDialog>

class QListWidget;

// The error dialog, "An Error Occurred": the message one line per item, "Show Details" adds the
// call stack, "Write to File" writes "Error Details <n>.txt" into the current folder and names the
// folder, or says why it could not. The lines themselves come from CHError::DialogLines, so the
// command line and tests share them.
class CWErrorDlg : public QDialog {
public:
    enum ControlId : int { IdList = 1001, IdOk = 1002, IdShowDetails = 1003, IdWriteToFile = 1004 };

    CWErrorDlg(const CHError& error, QWidget* parent);

    // The items the list shows now.
    QStringList Lines() const;

private:
    void ShowLines(const std::vector<std::string>& lines);
    void WriteToFile();

    CHError m_error;
    QListWidget* m_list = nullptr;
};
