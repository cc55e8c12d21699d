#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QDialog;
class QWidget;

// Keeps the widgets a nested event loop runs for (a modal dialog's exec(), a local QEventLoop)
// alive while it runs: a deferred deletion (deleteLater, a closed WA_DeleteOnClose window) of the
// owner or of any object above it that falls due inside the loop is held back and posted again
// when the guard ends, after the loop has returned. Without it a dialog on the stack would be
// freed as the child of a parent deleted inside its own loop, and the code the loop returns to
// would run on a deleted object.
//
// Every nested loop of the program runs under one (CWNestedLoopGuard::Exec for dialogs); guards
// nest, each holding back what falls due inside its own loop.
class CWNestedLoopGuard : public QObject {
public:
    explicit CWNestedLoopGuard(QObject* owner);
    ~CWNestedLoopGuard() override;
    CWNestedLoopGuard(const CWNestedLoopGuard&) = delete;
    CWNestedLoopGuard& operator=(const CWNestedLoopGuard&) = delete;

    // dialog.exec() under a guard of the dialog's parent.
    static int Exec(QDialog& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QObject>> m_watched;  // the owner and every object above it
    std::vector<QPointer<QObject>> m_deferred; // deletions held back
};
