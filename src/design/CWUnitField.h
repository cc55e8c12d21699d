#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// An edit for a value with a unit (a rate or a frequency) and the unit shown beside it: the
// value in base units is the edit's number times the unit's multiplier.
class CWUnitField {
public:
    // editId and unitId name the edit and the unit widget (their object names).
    CWUnitField(QWidget* parent, int editId, int unitId, int unitCode, const QString& label);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Label() const { return m_label; }
    QWidget* UnitWidget() const;
    // Adds label, edit and unit as one row of a three-column grid.
    void AddToGrid(QGridLayout& grid, int row) const;

    int GetUnitCode() const { return m_unitCode; }
    void SetUnitCode(int unitCode);
    double GetMultiplier() const;
    // Shows valueHz with decimals in the unit of this field's family that suits it; returns
    // the value the field reads back.
    double ShowInSuitableUnit(double valueHz, int decimals);

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_unit; // stands in for the unit-picking button
    int m_unitCode;
};
