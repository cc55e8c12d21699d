#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class CWZirazarApp;
class MonkeyInput;
class QWidget;

// Drives one run of the application with random input until it exits or the action budget or
// the time is spent, then asks it to shut down. One action per event-loop turn, scheduled before
// the action runs, so the actions go on inside every modal loop an action opens. It acts as a
// user does (mouse and keys through the normal input path, so a modal dialog blocks the windows
// behind it) and now and then as assistive technology does (pressing a control directly).
class MonkeyDriver : public QObject {
public:
    MonkeyDriver(CWZirazarApp& app, MonkeyInput& input, long long budget,
                 std::chrono::steady_clock::time_point deadline);

    void Start();
    // The actions taken in this run.
    long long Actions() const { return m_actions; }
    // True when the run ended because the budget or the time was spent (not by "Exit").
    bool Spent() const { return m_spent; }

private:
    void Step();
    void Check();
    void Act();
    void ActOnPopup(QWidget* popup);
    void ActOnModal(QWidget* modal);
    void ActOnFileDialog(QWidget* dialog);
    void ActOnWindow(QWidget* window, bool press);
    void ActOnView();
    void ChooseCommand();
    void ArrangeWindows();

    CWZirazarApp& m_app;
    MonkeyInput& m_in;
    long long m_budget;
    std::chrono::steady_clock::time_point m_deadline;
    long long m_actions = 0;
    bool m_spent = false;
};
