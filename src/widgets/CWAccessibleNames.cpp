/*
 * Walks every widget under root, not just its direct children, and gives each button, label or
 * group box that has no accessible name yet the text it shows, with every '&' removed.
 */
#include "widgets/CWAccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace CWAccessibleNames {

void NameByText(QWidget& root) {
    const auto name = [](QWidget* widget, QString text) {
        text.remove('&');
        // An existing name is never replaced, and blank or whitespace-only text sets nothing, so
        // calling this again over a tree that is already named changes nothing.
        if (widget->accessibleName().isEmpty() && !text.trimmed().isEmpty())
            widget->setAccessibleName(text);
    };
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            name(button, button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            name(label, label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            name(group, group->title());
    }
}

} // namespace CWAccessibleNames
