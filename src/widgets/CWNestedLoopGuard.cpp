#include "widgets/CWNestedLoopGuard.h"

#include <QDialog>
#include <QEvent>

#include <algorithm>

CWNestedLoopGuard::CWNestedLoopGuard(QObject* owner) {
    for (QObject* object = owner; object; object = object->parent()) {
        object->installEventFilter(this);
        m_watched.emplace_back(object);
    }
}

CWNestedLoopGuard::~CWNestedLoopGuard() {
    for (const QPointer<QObject>& object : m_watched)
        if (object) object->removeEventFilter(this);
    // Posted from here, the deletions fall due once control is back in the loop that runs the
    // code which started this one (or in a guard of that loop, which holds them back again).
    for (const QPointer<QObject>& object : m_deferred)
        if (object) object->deleteLater();
}

int CWNestedLoopGuard::Exec(QDialog& dialog) {
    const CWNestedLoopGuard guard(dialog.parent());
    return dialog.exec();
}

bool CWNestedLoopGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DeferredDelete) return QObject::eventFilter(watched, event);
    if (std::find(m_deferred.begin(), m_deferred.end(), watched) == m_deferred.end())
        m_deferred.emplace_back(watched);
    return true;
}
