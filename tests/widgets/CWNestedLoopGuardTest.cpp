// Every kind of nested event loop the program runs, with its parent deleted (deleteLater, as a
// closed WA_DeleteOnClose window is) while the loop runs: the parent must outlive the loop and go
// once it has returned. Unguarded, the dialog on the loop's stack is freed as the parent's child
// (the sanitizer build reports a bad free, the normal build aborts).
#include "app/GuiTestApp.h"
#include "bridge/CWViewInput.h"
#include "bridge/CWWorkerRequests.h"
#include "core/CHError.h"
#include "design/CWBusyWork.h"
#include "widgets/CWUserPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

CWUserPrompts& Prompts() {
    return CWUserPrompts::Standard();
}

TEST(CWNestedLoopGuard, AParentDeletedInsideANestedLoopGoesOnlyAfterTheLoopReturned) {
    GuiTestApp();
    CWDialogRequest fileRequest;
    fileRequest.kind = CWDialogRequest::SaveFile;
    fileRequest.caption = "Save Image";
    const struct {
        const char* site;
        std::function<void(QWidget*)> run; // runs the nested loop with this parent
    } cases[] = {{"error dialog", [](QWidget* p) { Prompts().ShowError(p, CHError("Failed.")); }},
                 {"message box",
                  [](QWidget* p) {
                      Prompts().ShowMessage(p, "Text", "Caption", CWUserPrompts::Icon::Error);
                  }},
                 {"save file name", [](QWidget* p) { Prompts().AskSaveFileName(p, {"All (*)"}); }},
                 {"open file name", [](QWidget* p) { Prompts().AskOpenFileName(p, {"All (*)"}); }},
                 {"worker's file dialog", [&](QWidget* p) { Prompts().AskFile(p, fileRequest); }},
                 {"print dialog",
                  [](QWidget* p) {
                      QPrinter printer;
                      Prompts().AskPrinter(p, printer);
                  }},
                 {"busy step", [](QWidget* p) {
                      std::atomic<bool> cancel{false};
                      CWBusyWork::Run(p, "Working", cancel,
                                      [] { std::this_thread::sleep_for(700ms); });
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        auto* window = new QWidget;
        window->show();
        const QPointer<QWidget> parent(new QWidget(window));
        // Inside the loop: the window is deleted, then (once that deletion fell due) the modal
        // dialog, if any, is closed.
        QTimer::singleShot(0, window, [window] { window->deleteLater(); });
        QTimer::singleShot(100, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        c.run(parent);
        EXPECT_FALSE(parent.isNull()) << "deleted while its nested loop ran";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(parent.isNull()) << "never deleted";
    }
}

} // namespace
