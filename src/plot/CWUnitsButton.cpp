/*
 * Implements the unit button. It holds a unit code, shows that unit's text from CHUnitCodes, and
 * rebuilds a QMenu of the code's family whenever the code or the time/points option changes.
 * Releasing the left button over the button, or releasing Space, opens the menu with the current
 * unit checked. Picking an item sets the code through OnUnitCommand and emits clicked(false).
 */
#include "plot/CWUnitsButton.h"

#include "plot/CHUnitCodes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

CWUnitsButton::CWUnitsButton(int unitCode, QWidget* parent)
    : QPushButton(parent), m_unitCode(unitCode), m_menu(new QMenu(this)) {
    UpdateUnitText();
    BuildUnitMenu();
}

void CWUnitsButton::SetUnitCode(int unitCode) {
    m_unitCode = unitCode;
    UpdateUnitText();
    // A code of another family (a program setting a points unit on a time button) needs its own
    // menu.
    BuildUnitMenu();
}

void CWUnitsButton::SetTimeOrPoints(bool timeOrPoints) {
    m_timeOrPoints = timeOrPoints;
    BuildUnitMenu();
}

double CWUnitsButton::GetUnitMultiplier() const {
    return CHUnitCodes::GetUnitMultiplier(m_unitCode);
}

void CWUnitsButton::SelectUnitForValue(double x) {
    // Only the text is refreshed; the menu is left as it was built.
    m_unitCode = CHUnitCodes::SelectUnitForValue(m_unitCode, x);
    UpdateUnitText();
}

void CWUnitsButton::BuildUnitMenu() {
    m_menu->clear();
    for (const int code : CHUnitCodes::MenuCodes(m_unitCode, m_timeOrPoints)) {
        // The separator code stands in the list where a separator belongs and has no unit.
        if (code == CHUnitCodes::kMenuSeparator) {
            m_menu->addSeparator();
            continue;
        }
        const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(code);
        QAction* action = m_menu->addAction(QString::fromLatin1(unit->text));
        action->setCheckable(true);
        // The command id kept in the action's data is what CheckUnitMenu compares against the
        // current unit.
        action->setData(unit->commandId);
        const int commandId = unit->commandId;
        // The id is captured by value and the connection uses this as its context, so the handler
        // stops with the button. clear() drops the actions of earlier builds together with their
        // connections.
        connect(action, &QAction::triggered, this, [this, commandId] { OnUnitCommand(commandId); });
    }
}

void CWUnitsButton::OnUnitCommand(int commandId) {
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCommandId(commandId);
    if (!unit) return;
    m_unitCode = unit->code;
    UpdateUnitText();
    // Emitting clicked makes the dialog's usual click handling see the change of unit.
    emit clicked(false);
}

void CWUnitsButton::mouseReleaseEvent(QMouseEvent* event) {
    QPushButton::mouseReleaseEvent(event);
    // A press dragged off the button before release is a cancelled click: no menu either.
    const QPoint point = event->position().toPoint();
    // The base handling runs first; hitButton rejects a release outside the button, so that
    // release opens no menu.
    if (event->button() == Qt::LeftButton && hitButton(point)) OpenMenu(point);
}

void CWUnitsButton::keyReleaseEvent(QKeyEvent* event) {
    QPushButton::keyReleaseEvent(event);
    // The keyboard user gets the menu too, under the button.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) OpenMenu(rect().bottomLeft());
}

void CWUnitsButton::UpdateUnitText() {
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(m_unitCode);
    const QString text = unit ? QString::fromLatin1(unit->text) : QString();
    setText(text);
    setAccessibleName(text);
}

void CWUnitsButton::CheckUnitMenu() {
    const CHUnitCodes::Unit* current = CHUnitCodes::FindByCode(m_unitCode);
    // With an unknown code the id is 0, which matches no menu command, so every item ends up
    // unchecked.
    const int currentId = current ? current->commandId : 0;
    for (QAction* action : m_menu->actions())
        if (!action->isSeparator()) action->setChecked(action->data().toInt() == currentId);
}

void CWUnitsButton::OpenMenu(const QPoint& localPoint) {
    // An empty menu is not popped up at all.
    if (m_menu->isEmpty()) return;
    CheckUnitMenu();
    // popup expects global coordinates, so the point is mapped from the button's own coordinates.
    m_menu->popup(mapToGlobal(localPoint));
}
