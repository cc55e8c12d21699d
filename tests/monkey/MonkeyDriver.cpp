/*
 * Drives one application run with random input, one action per event-loop turn, all drawn from
 * MonkeyInput so a seed repeats the same choices. Step queues the next Step before acting, runs
 * Check on the visible dialogs, stops the run once the budget or deadline is spent, and otherwise
 * hands over to Act. Act picks a target in order: an open popup, now and then any window pressed
 * directly, the active modal dialog, and otherwise the main window's commands, its window layout,
 * a worker view or a tool dialog. Each action is passed to MonkeyReport::Record before it is
 * performed.
 */
#include "MonkeyDriver.h"

#include "MonkeyInput.h"
#include "MonkeyReport.h"
#include "app/CWZirazarApp.h"
#include "app/CWZirazarMainWndw.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"
#include "widgets/CWErrorDlg.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <vector>

namespace {

// Label for the report: class name plus the accessible name, else the window title, else the
// object name, as in QPushButton "OK".
QString Name(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    QString name = widget ? widget->accessibleName() : QString();
    if (name.isEmpty() && widget) name = widget->windowTitle();
    if (name.isEmpty()) name = object->objectName();
    return QString("%1 \"%2\"").arg(object->metaObject()->className(), name);
}

// Searches all descendants, not just direct children; isVisible is false when any ancestor is
// hidden, so controls on a hidden tab page are skipped.
template <class T> std::vector<T*> Visible(QWidget* root) {
    std::vector<T*> found;
    for (T* widget : root->findChildren<T*>())
        if (widget->isVisible() && widget->isEnabled()) found.push_back(widget);
    return found;
}

// Separators and hidden or disabled actions are dropped, leaving only items a user could pick.
std::vector<QAction*> Enabled(const QList<QAction*>& actions) {
    std::vector<QAction*> found;
    for (QAction* action : actions)
        if (action->isEnabled() && action->isVisible() && !action->isSeparator())
            found.push_back(action);
    return found;
}

QPoint RandomPoint(MonkeyInput& in, const QWidget* widget) {
    // The std::max keeps the count passed to Index above zero, so a zero-sized widget yields the
    // point (0, 0).
    return {in.Index(std::max(1, widget->width())), in.Index(std::max(1, widget->height()))};
}

} // namespace

MonkeyDriver::MonkeyDriver(CWZirazarApp& app, MonkeyInput& input, long long budget,
                           std::chrono::steady_clock::time_point deadline)
    : m_app(app), m_in(input), m_budget(budget), m_deadline(deadline) {}

void MonkeyDriver::Start() {
    // Delay 0 means the first Step runs only once the event loop is running.
    QTimer::singleShot(0, this, [this] { Step(); });
}

void MonkeyDriver::Step() {
    // Once spent, or once the application has ended, nothing is rescheduled and the chain stops;
    // otherwise the next Step is queued with a delay of 0 to 2 ms, or 20 to 99 ms about one time
    // in ten.
    if (m_spent || m_app.HasEnded()) return;
    // The next action is due even if this one opens a modal loop that never returns by itself.
    QTimer::singleShot(m_in.Chance(0.1) ? 20 + m_in.Index(80) : m_in.Index(3), this,
                       [this] { Step(); });
    // Runs every turn, including turns that only wait below.
    Check();
    // m_spent is set before Shutdown so any Step still queued returns at once, and so RunSeed can
    // tell a spent budget from an Exit.
    if (m_actions >= m_budget || std::chrono::steady_clock::now() > m_deadline) {
        m_spent = true;
        MonkeyReport::Record("shut down (budget spent)");
        m_app.Shutdown();
        return;
    }
    // While a step runs with the busy cursor and before its progress dialog shows, the user's
    // input waits.
    if (QApplication::overrideCursor() && !QApplication::activeModalWidget()) {
        MonkeyReport::Alive();
        return;
    }
    // Counted before Act, so an action that opens a modal loop is already counted while that loop
    // runs.
    ++m_actions;
    Act();
}

// What must hold after every action: no error dialog or message box without a message.
void MonkeyDriver::Check() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* error = dynamic_cast<CWErrorDlg*>(window)) {
            // Lines are joined and trimmed, so a dialog whose lines are all blank also fails.
            if (error->Lines().join("").trimmed().isEmpty())
                MonkeyReport::Fail("an error dialog without a message");
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            if (box->text().trimmed().isEmpty()) MonkeyReport::Fail("a message box without text");
        }
    }
}

void MonkeyDriver::Act() {
    // A popup takes the input, so it is handled before anything else.
    if (QWidget* popup = QApplication::activePopupWidget()) return ActOnPopup(popup);
    QWidget* modal = QApplication::activeModalWidget();
    // Assistive technology presses controls of any window, a modal dialog open or not.
    if (m_in.Chance(0.04)) {
        std::vector<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) windows.push_back(window);
        if (!windows.empty()) return ActOnWindow(windows[m_in.Index(int(windows.size()))], true);
    }
    if (modal) return ActOnModal(modal);
    CWZirazarMainWndw* main = m_app.MainWindow();
    if (!main) return;
    // choice 0–13 picks a command (14%), 14–19 arranges windows (6%), 20–54 acts on a view (35%),
    // and 55–99 acts on a visible dialog other than the main window (45%), falling back to a
    // command when there is none.
    const int choice = m_in.Index(100);
    if (choice < 14) return ChooseCommand();
    if (choice < 20) return ArrangeWindows();
    if (choice < 55) return ActOnView();
    std::vector<QWidget*> tools;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != main && window->isVisible() && qobject_cast<QDialog*>(window))
            tools.push_back(window);
    if (tools.empty()) return ChooseCommand();
    ActOnWindow(tools[m_in.Index(int(tools.size()))], false);
}

void MonkeyDriver::ActOnPopup(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    const std::vector<QAction*> actions = menu ? Enabled(menu->actions()) : std::vector<QAction*>{};
    // Popups that are not menus have no actions here, so they are always closed; menus are closed
    // one time in five.
    if (actions.empty() || m_in.Chance(0.2)) {
        MonkeyReport::Record("close popup " + Name(popup).toStdString());
        popup->close();
        return;
    }
    QAction* action = actions[m_in.Index(int(actions.size()))];
    MonkeyReport::Record("popup item \"" + action->text().toStdString() + "\"");
    // The menu is closed first so the triggered action runs without the popup still open.
    menu->close();
    action->trigger();
}

void MonkeyDriver::ActOnModal(QWidget* modal) {
    // Counts every visible modal top-level window; with more than two stacked, Escape is always
    // sent, which keeps nesting shallow.
    int depth = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal()) ++depth;
    if (depth > 2 || m_in.Chance(0.15)) {
        MonkeyReport::Record("Escape on " + Name(modal).toStdString());
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
    }
    // A file dialog gets a chosen path instead of random clicks on its controls.
    if (qobject_cast<QFileDialog*>(modal)) return ActOnFileDialog(modal);
    ActOnWindow(modal, false);
}

void MonkeyDriver::ActOnFileDialog(QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    const QStringList filters = dialog->nameFilters();
    // Picks a filter before the file, so the filter may not match the path's extension.
    if (!filters.isEmpty()) dialog->selectNameFilter(filters[m_in.Index(int(filters.size()))]);
    const QString path = save ? m_in.SavePath() : m_in.OpenPath();
    MonkeyReport::Record(std::string(save ? "save as " : "open ") + path.toStdString());
    dialog->selectFile(path);
    // accept is invoked by name, as pressing the dialog's own button would.
    QMetaObject::invokeMethod(dialog, "accept");
}

void MonkeyDriver::ActOnWindow(QWidget* window, bool press) {
    std::vector<QWidget*> controls;
    for (QWidget* control : Visible<QWidget>(window))
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
            qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
            qobject_cast<QTabBar*>(control))
            controls.push_back(control);
    // A window with no usable control is sent Escape instead.
    if (controls.empty()) {
        MonkeyReport::Record("Escape on " + Name(window).toStdString());
        QTest::keyClick(window, Qt::Key_Escape);
        return;
    }
    QWidget* control = controls[m_in.Index(int(controls.size()))];
    const std::string where = " in " + Name(window).toStdString();
    // A read-only line edit matches none of the branches below, so that turn changes nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly()) {
        const QString value = m_in.Value();
        MonkeyReport::Record("type \"" + value.toStdString() + "\" into " +
                             Name(edit).toStdString() + where);
        // Clearing by select-all and Delete goes through key input, so the edit reacts as to a
        // user.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Keys for what a keyboard types directly; other characters as an input method does.
        bool ascii = true;
        // An empty value counts as ASCII; nothing is typed and the field is left cleared.
        for (QChar c : value)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, value);
        else
            edit->insert(value);
        if (m_in.Chance(0.2)) QTest::keyClick(edit, Qt::Key_Return);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        MonkeyReport::Record(std::string(press ? "press " : "click ") + Name(button).toStdString() +
                             " \"" + button->text().toStdString() + "\"" + where);
        // click() bypasses mouse input, so a modal dialog cannot block it; mouseClick at the
        // centre goes through normal event delivery, which a modal dialog does block.
        if (press)
            button->click();
        else
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count() > 0) {
        const int index = m_in.Index(combo->count());
        MonkeyReport::Record("choose \"" + combo->itemText(index).toStdString() + "\" in " +
                             Name(combo).toStdString() + where);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, and emits nothing at all if the index is
        // unchanged; activated is emitted explicitly, as a user's choice would be.
        emit combo->activated(index);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // Steps from -10 to 10; 0 is possible and then stepBy changes nothing.
        const int steps = m_in.Index(21) - 10;
        MonkeyReport::Record("step " + std::to_string(steps) + " " + Name(spin).toStdString() +
                             where);
        spin->stepBy(steps);
    } else if (auto* tabs = qobject_cast<QTabBar*>(control); tabs && tabs->count() > 0) {
        const int index = m_in.Index(tabs->count());
        MonkeyReport::Record("tab \"" + tabs->tabText(index).toStdString() + "\"" + where);
        tabs->setCurrentIndex(index);
    }
}

void MonkeyDriver::ActOnView() {
    std::vector<CWWorkerView*> views;
    // Takes every CWWorkerView under the main window whose sub-window is visible.
    for (QWidget* widget : m_app.MainWindow()->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<CWWorkerView*>(widget);
            view && view->SubWindow()->isVisible())
            views.push_back(view);
    if (views.empty()) return ChooseCommand();
    CWWorkerView* view = views[m_in.Index(int(views.size()))];
    QWidget* canvas = view->Canvas();
    const std::string name = " on " + Name(view->SubWindow()).toStdString();
    const QPoint at = RandomPoint(m_in, canvas);
    // Index(9): 0 drag, 1 click, 2 wheel, 3 key, 4 right click, 5 and 6 a toolbar action (two
    // chances in nine), 7 resize, 8 close or maximise.
    switch (m_in.Index(9)) {
    case 0: {
        const QPoint to = RandomPoint(m_in, canvas);
        MonkeyReport::Record("drag" + name);
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        // The midpoint move gives the drag an intermediate position between press and release.
        QTest::mouseMove(canvas, (at + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        break;
    }
    case 1:
        MonkeyReport::Record("click" + name);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        break;
    case 2: {
        MonkeyReport::Record("wheel" + name);
        const QPointF global = canvas->mapToGlobal(QPointF(at));
        // 120 is one wheel notch in angle-delta units; its sign chooses up or down.
        QWheelEvent wheel(QPointF(at), global, QPoint(), QPoint(0, m_in.Chance(0.5) ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        break;
    }
    case 3: {
        static const Qt::Key keys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,
                                       Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,
                                       Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_PageDown,
                                       Qt::Key_Plus,      Qt::Key_Minus,  Qt::Key_Delete};
        const Qt::Key key = keys[m_in.Index(int(std::size(keys)))];
        MonkeyReport::Record("key " + QKeySequence(key).toString().toStdString() + name);
        QTest::keyClick(canvas, key);
        break;
    }
    case 4:
        MonkeyReport::Record("context menu" + name);
        QTest::mouseClick(canvas, Qt::RightButton, {}, at);
        break;
    case 5:
    case 6: {
        std::vector<QAction*> actions;
        for (QToolBar* bar : view->findChildren<QToolBar*>())
            for (QAction* action : Enabled(bar->actions()))
                actions.push_back(action);
        // With no enabled toolbar action the turn does nothing, though it was counted.
        if (actions.empty()) return;
        QAction* action = actions[m_in.Index(int(actions.size()))];
        MonkeyReport::Record("tool \"" + action->text().toStdString() + "\"" + name);
        action->trigger();
        break;
    }
    case 7: {
        // Width 40–939 and height 30–729.
        const QSize size(40 + m_in.Index(900), 30 + m_in.Index(700));
        MonkeyReport::Record("resize to " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + name);
        view->SubWindow()->resize(size);
        break;
    }
    default:
        MonkeyReport::Record(std::string(m_in.Chance(0.3) ? "close" : "maximise") + name);
        // Closes the sub-window 30% of the time, otherwise toggles between maximised and normal.
        if (m_in.Chance(0.3))
            view->SubWindow()->close();
        else if (view->SubWindow()->isMaximized())
            view->SubWindow()->showNormal();
        else
            view->SubWindow()->showMaximized();
        break;
    }
}

void MonkeyDriver::ChooseCommand() {
    CWZirazarMainWndw* main = m_app.MainWindow();
    std::vector<QAction*> commands;
    // Collects enabled items of each menu-bar menu; only a menu's own items are read, not those of
    // its submenus.
    for (QAction* menu : main->menuBar()->actions())
        if (menu->menu())
            for (QAction* action : Enabled(menu->menu()->actions()))
                commands.push_back(action);
    // Only toolbars directly under the main window; a view's own toolbars are used in ActOnView.
    for (QToolBar* bar : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        for (QAction* action : Enabled(bar->actions()))
            commands.push_back(action);
    if (commands.empty()) return;
    QAction* command = commands[m_in.Index(int(commands.size()))];
    // Exit ends the run: rarer than the other commands, so a run gets somewhere first.
    if (command->text() == "Exit" && !m_in.Chance(0.15)) return;
    MonkeyReport::Record("command \"" + command->text().toStdString() + "\"");
    command->trigger();
}

void MonkeyDriver::ArrangeWindows() {
    CWZirazarMainWndw* main = m_app.MainWindow();
    if (m_in.Chance(0.5)) {
        // Width 200–1599 and height 150–1149.
        const QSize size(200 + m_in.Index(1400), 150 + m_in.Index(1000));
        MonkeyReport::Record("main window to " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()));
        main->resize(size);
        return;
    }
    const std::vector<QMdiSubWindow*> windows = Visible<QMdiSubWindow>(main);
    if (windows.empty()) return;
    QMdiSubWindow* window = windows[m_in.Index(int(windows.size()))];
    // x from -200 to 999 and y from -200 to 699, so a sub-window can end up partly outside its
    // area.
    const QPoint to(m_in.Index(1200) - 200, m_in.Index(900) - 200);
    MonkeyReport::Record("move " + Name(window).toStdString());
    window->move(to);
}
