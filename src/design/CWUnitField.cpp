#include "design/CWUnitField.h"

#include "design/CHAD936XFieldText.h"
#include "plot/CHUnitCodes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CWUnitField::CWUnitField(QWidget* parent, int editId, int unitId, int unitCode,
                         const QString& label)
    : m_label(new QLabel(label, parent)), m_edit(new QLineEdit(parent)), m_unit(new QLabel(parent)),
      m_unitCode(unitCode) {
    m_edit->setObjectName(QString::number(editId));
    m_edit->setAccessibleName(label);
    m_edit->setMinimumWidth(100);
    m_label->setBuddy(m_edit);
    m_unit->setObjectName(QString::number(unitId));
    SetUnitCode(unitCode);
}

QWidget* CWUnitField::UnitWidget() const {
    return m_unit;
}

void CWUnitField::AddToGrid(QGridLayout& grid, int row) const {
    grid.addWidget(m_label, row, 0);
    grid.addWidget(m_edit, row, 1);
    grid.addWidget(m_unit, row, 2);
}

void CWUnitField::SetUnitCode(int unitCode) {
    m_unitCode = unitCode;
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(unitCode);
    m_unit->setText(unit ? unit->text : "");
    m_unit->setAccessibleName(m_unit->text());
}

double CWUnitField::GetMultiplier() const {
    return CHUnitCodes::GetUnitMultiplier(m_unitCode);
}

double CWUnitField::ShowInSuitableUnit(double valueHz, int decimals) {
    const CHAD936XFieldText field =
        CHAD936XFieldText::InSuitableUnit(valueHz, decimals, m_unitCode);
    SetUnitCode(field.unitCode);
    m_edit->setText(QString::fromStdString(field.number));
    return field.readBackHz;
}
