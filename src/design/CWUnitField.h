#pragma once

#include <QString>

class CWUnitsButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// An edit for a value with a unit (a rate or a frequency) and the unit-picking button beside it:
// the value in base units is the edit's number in the button's unit, converted exactly.
class CWUnitField {
public:
    // editId and unitId name the edit and the button (their object names).
    CWUnitField(QWidget* parent, int editId, int unitId, int unitCode, const QString& label);

    QLineEdit* Edit() const { return m_edit; }
    CWUnitsButton* UnitsButton() const { return m_unit; }
    // Adds label, edit and button as one row of a three-column grid.
    void AddToGrid(QGridLayout& grid, int row) const;

    int GetUnitCode() const;
    void SetUnitCode(int unitCode);
    // The edit's number in base units, the field named by its label (CWFieldInput's
    // PositiveInUnit, NotNegativeInUnit and PositiveInUnitAtMost).
    double ReadPositive() const;
    double ReadNotNegative() const;
    double ReadPositiveAtMost(double maxBase, const QString& limitName) const;
    // Shows valueHz with decimals in the unit of this field's family that suits it; returns
    // the value the field reads back.
    double ShowInSuitableUnit(double valueHz, int decimals);

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    CWUnitsButton* m_unit;
};
