#pragma once

#include <QPushButton>

class QMenu;

// The push button beside an edit field of the design dialogs that shows the field's unit ("MHz",
// "Msps") and offers the other units of its family in a popup menu opened by a left click. A
// unit chosen there becomes the button's unit and the button emits clicked(), so the dialog
// hears of it as of any click on the button; the dialog multiplies the typed number by
// GetUnitMultiplier() to get base units. The codes, texts and command ids are CHUnitCodes'.
class CWUnitsButton : public QPushButton {
public:
    // unitCode: 1..21 (CHUnitCodes); a code outside that range shows no text and multiplies by 1.
    explicit CWUnitsButton(int unitCode, QWidget* parent = nullptr);

    int GetUnitCode() const { return m_unitCode; }
    void SetUnitCode(int unitCode);

    // With timeOrPoints a time button also offers the points units and a points button the time
    // units.
    bool GetTimeOrPoints() const { return m_timeOrPoints; }
    void SetTimeOrPoints(bool timeOrPoints);

    // Base units (seconds, hertz, samples per second, points) per shown unit.
    double GetUnitMultiplier() const;

    // Switches to the unit of the same family that suits |x| (x in base units).
    void SelectUnitForValue(double x);

    // Refills the popup menu with the family of the current code, largest unit first.
    void BuildUnitMenu();

    // Acts on a menu command 36200..36220 as when the user picks that item; other ids are ignored.
    void OnUnitCommand(int commandId);

    QMenu* UnitMenu() const { return m_menu; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void UpdateUnitText();
    // Checks the current unit's item and clears the others.
    void CheckUnitMenu();
    void OpenMenu(const QPoint& localPoint);

    int m_unitCode;
    bool m_timeOrPoints = false;
    QMenu* m_menu;
};
