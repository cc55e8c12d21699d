#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class CHError;
class QPrinter;
class QWidget;
struct CWDialogRequest;
struct CWDialogResult;

// The modal questions and messages of the design sheet, the analysis dialog, the FIR dialogs
// and the worker windows' views. They go through this one object so that tests can answer them
// without a modal loop.
class CWUserPrompts {
public:
    enum class Icon { Information, Error };

    virtual ~CWUserPrompts() = default;

    // The error dialog.
    virtual void ShowError(QWidget* parent, const CHError& error) = 0;
    // A message box with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             Icon icon) = 0;
    // A file-save dialog that asks before overwriting and adds no extension; filters as
    // "ftr files (*.ftr)", none for no filter. Empty when cancelled.
    virtual QString AskSaveFileName(QWidget* parent, const QStringList& filters) = 0;
    // A file-open dialog for an existing file. Empty when cancelled.
    virtual QString AskOpenFileName(QWidget* parent, const QStringList& filters) = 0;
    // The file dialog a worker window asked for (CWFileDialogs::Run by default).
    virtual CWDialogResult AskFile(QWidget* parent, const CWDialogRequest& request);
    // The print dialog for printer; false when cancelled (QPrintDialog by default).
    virtual bool AskPrinter(QWidget* parent, QPrinter& printer);

    // Runs a button's handler: a CHError gets name appended to its call stack and is shown;
    // running out of memory is shown as the allocation error of name.
    void RunHandler(QWidget* parent, const std::string& name, const std::function<void()>& body);

    // The prompts of the running application: the error dialog, message boxes, file dialogs.
    static CWUserPrompts& Standard();
};
