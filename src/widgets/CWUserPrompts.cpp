/*
 * Implements the prompts with real Qt dialogs. Each dialog runs modally through
 * CWNestedLoopGuard::Exec, so a deletion of its parent that falls due while it is open is held
 * back. The concrete class is local to this file, and Standard returns one function-static
 * instance of it. AskFile, AskPrinter and RunHandler are shared by every implementation: the first
 * two are defaults that can be overridden, and RunHandler is not virtual.
 */
#include "widgets/CWUserPrompts.h"

#include "core/CHError.h"
#include "widgets/CWErrorDlg.h"
#include "widgets/CWFileDialogs.h"
#include "widgets/CWNestedLoopGuard.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

#include <new>

namespace {

class CWStandardPrompts : public CWUserPrompts {
public:
    void ShowError(QWidget* parent, const CHError& error) override {
        CWErrorDlg dialog(error, parent);
        CWNestedLoopGuard::Exec(dialog);
    }

    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     Icon icon) override {
        QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Information,
                        caption, text, QMessageBox::Ok, parent);
        // Only error boxes stay above other windows; for information boxes the flag is explicitly
        // set false.
        box.setWindowFlag(Qt::WindowStaysOnTopHint, icon == Icon::Error);
        CWNestedLoopGuard::Exec(box);
    }

    QString AskSaveFileName(QWidget* parent, const QStringList& filters) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        // A typed name stays as typed: no extension is added.
        dialog.setDefaultSuffix(QString());
        // value(0) gives an empty string if an accepted dialog has no selected file, the same
        // answer as a cancel.
        return CWNestedLoopGuard::Exec(dialog) == QDialog::Accepted
                   ? dialog.selectedFiles().value(0)
                   : QString();
    }

    QString AskOpenFileName(QWidget* parent, const QStringList& filters) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        return CWNestedLoopGuard::Exec(dialog) == QDialog::Accepted
                   ? dialog.selectedFiles().value(0)
                   : QString();
    }
};

} // namespace

CWDialogResult CWUserPrompts::AskFile(QWidget* parent, const CWDialogRequest& request) {
    return CWFileDialogs::Run(parent, request);
}

bool CWUserPrompts::AskPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return CWNestedLoopGuard::Exec(dialog) == QDialog::Accepted;
}

void CWUserPrompts::RunHandler(QWidget* parent, const std::string& name,
                               const std::function<void()>& body) {
    // Only CHError and std::bad_alloc are caught here; any other exception passes on to the
    // caller.
    try {
        body();
    } catch (CHError& e) {
        // The error is caught by non-const reference so that name can be added to its own call
        // stack before it is shown.
        e.AppendToCallStack(name.c_str());
        ShowError(parent, e);
    } catch (const std::bad_alloc&) {
        // An allocation failure has no CHError to extend, so a new one is built from the
        // allocation code and name.
        ShowError(parent, CHError(CHError::kAllocation, name.c_str()));
    }
}

CWUserPrompts& CWUserPrompts::Standard() {
    static CWStandardPrompts prompts;
    return prompts;
}
