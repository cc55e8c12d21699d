#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class CHError;
class QWidget;

// The modal questions and messages of the design sheet, the analysis dialog and the FIR
// dialogs. They go through this one object so that tests can answer them without a modal loop.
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

    // Runs a button's handler: a CHError gets name appended to its call stack and is shown;
    // running out of memory is shown as the allocation error of name.
    void RunHandler(QWidget* parent, const std::string& name, const std::function<void()>& body);

    // The prompts of the running application: the error dialog, message boxes, file dialogs.
    static CWUserPrompts& Standard();
};
