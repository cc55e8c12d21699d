// The units button through the real widget: the menu a click opens, the check mark, the choice
// that notifies the parent like a click, and the unit picked for a value.
#include "plot/CWUnitsButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace {

class CWUnitsButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "CWUnitsButtonTest";
        static char* argv[] = {name, nullptr};
        // Widgets need an application object before any of them is built. Creating it only when
        // none exists lets other suites in the same process share it. argc and argv are static
        // because QApplication needs them to stay valid while it lives.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The menu as "text/command id" items, "-" for a separator.
    static std::vector<std::string> MenuItems(const CWUnitsButton& button) {
        // Each action becomes one string, so a whole menu is compared in a single EXPECT_EQ and a
        // failure prints the exact order.
        std::vector<std::string> items;
        // actions() returns the items in menu order, which is what "largest unit first" is checked
        // against.
        for (const QAction* action : button.UnitMenu()->actions())
            items.push_back(action->isSeparator() ? std::string("-")
                                                  : action->text().toStdString() + "/" +
                                                        std::to_string(action->data().toInt()));
        return items;
    }

    // Returns the first action whose text matches exactly, or nullptr when no item has that text.
    // Callers that use the result directly rely on the item existing.
    static QAction* Item(const CWUnitsButton& button, const QString& text) {
        for (QAction* action : button.UnitMenu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
};

TEST_F(CWUnitsButtonTest, MenuListsTheFamilyLargestUnitFirst) {
    struct Case {
        int code;
        bool timeOrPoints;
        std::vector<std::string> items;
    };
    // Code 3 with the flag off lists the five time units only. With the flag on, the four point
    // units come first, then a separator, then the same time items with the same ids. Code 19 with
    // the flag on gives that same combined menu, and code 0 gives an empty menu.
    const Case cases[] = {
        {8, false, {"GHz/36205", "MHz/36206", "kHz/36207", "Hz/36208"}},
        {12, false, {"Gsps/36209", "Msps/36210", "ksps/36211", "sps/36212"}},
        {14, false, {"Gsps/36213", "Msps/36214", "ksps/36215", "sps/36216"}},
        {3, false, {"sec/36200", "msec/36201", "usec/36202", "nsec/36203", "psec/36204"}},
        {3,
         true,
         {"GPoints/36217", "MPoints/36218", "kPoints/36219", "Points/36220", "-", "sec/36200",
          "msec/36201", "usec/36202", "nsec/36203", "psec/36204"}},
        {19,
         true,
         {"GPoints/36217", "MPoints/36218", "kPoints/36219", "Points/36220", "-", "sec/36200",
          "msec/36201", "usec/36202", "nsec/36203", "psec/36204"}},
        {19, false, {"GPoints/36217", "MPoints/36218", "kPoints/36219", "Points/36220"}},
        // A frequency button is not touched by the points/time combination.
        {8, true, {"GHz/36205", "MHz/36206", "kHz/36207", "Hz/36208"}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        // The button has no parent, so it is destroyed at the end of each iteration and every case
        // starts fresh.
        CWUnitsButton button(c.code);
        button.SetTimeOrPoints(c.timeOrPoints);
        // The code and the flag go into the failure message so a mismatch names its case.
        EXPECT_EQ(MenuItems(button), c.items) << c.code << " " << c.timeOrPoints;
    }
}

TEST_F(CWUnitsButtonTest, ClickOpensMenuWithCurrentUnitCheckedAndChoiceNotifiesLikeAClick) {
    QWidget dialog;
    // Parented to the dialog, so the dialog's destructor deletes it.
    auto* button = new CWUnitsButton(8, &dialog);
    button->setGeometry(10, 10, 60, 24);
    dialog.show();
    // Clicks and menu visibility need a mapped window; without this the later checks would fail
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(button->text(), QStringLiteral("MHz"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("MHz"));
    // Code 8 shows MHz, and its multiplier is 1e6.
    EXPECT_EQ(button->GetUnitMultiplier(), 1e6);

    // The spy counts clicked signals, so the test can see that choosing a menu item also emits
    // clicked.
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1); // the ordinary click first
    // The menu opens after the click is handled, so the test polls with event processing until it
    // is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->UnitMenu()->isVisible(); }));
    // Exactly one item is checked, the one whose text matches the current unit.
    for (QAction* action : button->UnitMenu()->actions())
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("MHz"))
            << action->text().toStdString();

    QAction* kHz = Item(*button, QStringLiteral("kHz"));
    ASSERT_NE(kHz, nullptr);
    // trigger() fires the choice directly, without a mouse selection inside the open menu.
    kHz->trigger();
    // Nothing selected through the menu itself, so it is hidden by hand before the next checks.
    button->UnitMenu()->hide();
    EXPECT_EQ(clicks.count(), 2);
    // kHz stays in the family of code 8: the code becomes 7, and text, accessible name and
    // multiplier (1e3) all follow.
    EXPECT_EQ(button->GetUnitCode(), 7);
    EXPECT_EQ(button->text(), QStringLiteral("kHz"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("kHz"));
    EXPECT_EQ(button->GetUnitMultiplier(), 1e3);

    // The next opening moves the check mark.
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu is rebuilt or re-checked on each opening, so the check mark now sits on kHz.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->UnitMenu()->isVisible(); }));
    EXPECT_TRUE(kHz->isChecked());
    EXPECT_FALSE(Item(*button, QStringLiteral("MHz"))->isChecked());
    button->UnitMenu()->hide();

    // Points chosen on a time button of the combination: the button becomes a points button.
    CWUnitsButton time(2, &dialog);
    // With the combination on, a time button (code 2) also offers point units. Choosing kPoints
    // turns it into code 19 with a multiplier of 1e3.
    time.SetTimeOrPoints(true);
    Item(time, QStringLiteral("kPoints"))->trigger();
    EXPECT_EQ(time.GetUnitCode(), 19);
    EXPECT_EQ(time.GetUnitMultiplier(), 1e3);
}

TEST_F(CWUnitsButtonTest, KeyboardOpensTheMenuToo) {
    QWidget dialog;
    auto* button = new CWUnitsButton(12, &dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The button takes focus first, so Space reaches it the way a keyboard user would press it.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->UnitMenu()->isVisible(); }));
    button->UnitMenu()->hide();
}

TEST_F(CWUnitsButtonTest, SelectUnitForValueStaysInTheFamily) {
    struct Case {
        int code;
        double value;
        const char* text;
        int newCode;
    };
    // Traced cases: from code 12, the value 61.44e6 stays at Msps, 2.5e9 moves to Gsps (13) and
    // 999 drops to sps (10). From code 16, -3e3 picks ksps (15), so the sign is ignored. 0.0 from
    // code 8 gives the smallest unit, Hz (6), and 5e-13 gives psec. Code 0 has no family, so the
    // text stays empty and the code stays 0.
    const Case cases[] = {
        {12, 61.44e6, "Msps", 12}, {12, 2.5e9, "Gsps", 13},  {12, 999, "sps", 10},
        {16, -3e3, "ksps", 15},    {8, 0.0, "Hz", 6},        {1, 2.5e-9, "nsec", 4},
        {1, 5e-13, "psec", 5},     {20, 1e9, "GPoints", 21}, {0, 1e6, "", 0},
    };
    for (const Case& c : cases) {
        CWUnitsButton button(c.code);
        button.SelectUnitForValue(c.value);
        EXPECT_EQ(button.GetUnitCode(), c.newCode) << c.code << " " << c.value;
        // The text and the accessible name both follow the newly chosen unit.
        EXPECT_EQ(button.text().toStdString(), c.text);
        EXPECT_EQ(button.accessibleName().toStdString(), c.text);
    }
}

} // namespace
