#pragma once

#include "plot/CHAxesLimits.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

// The axes limits dialog of the plot windows: "Axes Limits" with the x and y halves, or "Y Axis
// Limits" with the y half alone (CHAxesLimitsDialogValues::withXAxis); with both halves a sunken
// frame standing for the plot sits right of the y half and above the x half. Mode 0 shows the y
// minimum, mode 1 the y value per division. Values are shown with "%.6lf". Typing in a field sets
// its axis to "Manual Scale", so what is typed is never silently ignored. Accept reads every field
// and refuses a field that holds no number, and a manual axis that CHAxesLimitsDialog::Refusal
// refuses: the message naming the field shows in the dialog (no message box, so the dialog runs
// no event loop of its own that a Cancel could delete it under), the field takes the focus and
// nothing changes.
class CWPlot2DLimitsDlg : public QDialog {
public:
    CWPlot2DLimitsDlg(const CHAxesLimitsDialogValues& values, const std::string& xTitle,
                      const std::string& yTitle, QWidget* parent = nullptr);

    // The values typed, valid after the dialog was accepted.
    const CHAxesLimitsDialogValues& Values() const { return m_values; }

    // The field names used in messages.
    QLineEdit* Field(const char* name) const;
    // Why the last Accept was refused; empty after one that was taken.
    QString Message() const;

    void accept() override;

private:
    QLineEdit* AddField(const char* name, double value);
    void Refuse(QLineEdit* field, const QString& message);

    CHAxesLimitsDialogValues m_values;
    QLineEdit* m_xMin = nullptr;
    QLineEdit* m_xMax = nullptr;
    QLineEdit* m_yMax = nullptr;
    QLineEdit* m_yLow = nullptr; // minimum (mode 0) or per division (mode 1)
    QRadioButton* m_xAuto = nullptr;
    QRadioButton* m_yAuto = nullptr;
    QLabel* m_message = nullptr;
};
