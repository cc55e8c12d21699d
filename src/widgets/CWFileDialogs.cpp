/*
 * Builds a Qt file dialog from a worker's CWDialogRequest, runs it modally under a nested-loop
 * guard, and packs the chosen file and filter into a CWDialogResult that carries the request's id.
 */
#include "widgets/CWFileDialogs.h"

#include "widgets/CWNestedLoopGuard.h"

#include <QFileDialog>
#include <QStringList>

namespace CWFileDialogs {

CWDialogResult Run(QWidget* parent, const CWDialogRequest& request) {
    const bool save = request.kind == CWDialogRequest::SaveFile;
    QFileDialog dialog(parent, QString::fromStdString(request.caption));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts any name, while an open dialog accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& filter : request.filters)
        filters << QString::fromStdString(filter.first);
    dialog.setNameFilters(filters);
    // An index outside the filter list is ignored, and the dialog keeps its own selection.
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[request.selectedFilter]);
    dialog.selectFile(QString::fromStdString(request.defaultName));

    CWDialogResult result;
    result.requestId = request.requestId;
    // A cancel, or an accept with no selected file, returns the result with only requestId filled
    // in.
    if (CWNestedLoopGuard::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.fileName = dialog.selectedFiles().front().toStdString();
    // filterIndex is the position of the chosen filter's text in the list built above; indexOf
    // gives -1 if that text isn't in the list.
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return result;
}

} // namespace CWFileDialogs
