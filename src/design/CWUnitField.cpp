/*
 * Pairs a label, a line edit and a units button, all created on the parent, so that a value reads
 * and shows in the unit the button holds. Each read goes through CWFieldInput with the label's
 * text as the field name and the button's current unit code.
 */
#include "design/CWUnitField.h"

#include "design/CHAD936XFieldText.h"
#include "design/CWFieldInput.h"
#include "plot/CWUnitsButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Qt parents the widgets to parent, which deletes them; the class keeps only raw pointers.
CWUnitField::CWUnitField(QWidget* parent, int editId, int unitId, int unitCode,
                         const QString& label)
    : m_label(new QLabel(label, parent)), m_edit(new QLineEdit(parent)),
      m_unit(new CWUnitsButton(unitCode, parent)) {
    m_edit->setObjectName(QString::number(editId));
    m_edit->setAccessibleName(label);
    m_edit->setMinimumWidth(100);
    // The label's mnemonic moves focus to the edit.
    m_label->setBuddy(m_edit);
    m_unit->setObjectName(QString::number(unitId));
    // Stops Enter in the dialog from pressing the units button.
    m_unit->setAutoDefault(false);
}

void CWUnitField::AddToGrid(QGridLayout& grid, int row) const {
    grid.addWidget(m_label, row, 0);
    grid.addWidget(m_edit, row, 1);
    grid.addWidget(m_unit, row, 2);
}

int CWUnitField::GetUnitCode() const {
    return m_unit->GetUnitCode();
}

void CWUnitField::SetUnitCode(int unitCode) {
    m_unit->SetUnitCode(unitCode);
}

double CWUnitField::ReadPositive() const {
    return CWFieldInput::PositiveInUnit(*m_edit, m_label->text(), GetUnitCode());
}

double CWUnitField::ReadNotNegative() const {
    return CWFieldInput::NotNegativeInUnit(*m_edit, m_label->text(), GetUnitCode());
}

double CWUnitField::ReadPositiveAtMost(double maxBase, const QString& limitName) const {
    return CWFieldInput::PositiveInUnitAtMost(*m_edit, m_label->text(), GetUnitCode(), maxBase,
                                              limitName);
}

// The unit is set before the text so the number matches the button. The value read back can differ
// from valueHz once it is rounded to decimals.
double CWUnitField::ShowInSuitableUnit(double valueHz, int decimals) {
    const CHAD936XFieldText field =
        CHAD936XFieldText::InSuitableUnit(valueHz, decimals, GetUnitCode());
    SetUnitCode(field.unitCode);
    m_edit->setText(QString::fromStdString(field.number));
    return field.readBackHz;
}
