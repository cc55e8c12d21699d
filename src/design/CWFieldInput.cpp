#include "design/CWFieldInput.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"

#include <QLineEdit>

namespace {

CHError FieldError(const QLineEdit& edit, const QString& fieldName, const char* what) {
    const QString text = edit.text().trimmed();
    return CHError(QString("\"%1\" must hold %2; \"%3\" is not one.")
                       .arg(fieldName, what, text)
                       .toStdString());
}

} // namespace

double CWFieldInput::Number(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<double> value =
        CHNumberText::ParseEngineering(edit.text().trimmed().toStdString());
    if (!value) throw FieldError(edit, fieldName, "a number");
    return *value;
}

double CWFieldInput::Positive(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<double> value =
        CHNumberText::ParseEngineering(edit.text().trimmed().toStdString());
    if (!value || !(*value > 0.0)) throw FieldError(edit, fieldName, "a number above 0");
    return *value;
}

double CWFieldInput::NotNegative(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<double> value =
        CHNumberText::ParseEngineering(edit.text().trimmed().toStdString());
    if (!value || *value < 0.0) throw FieldError(edit, fieldName, "a number not below 0");
    return *value;
}

int CWFieldInput::Integer(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<int> value =
        CHNumberText::ParseInteger(edit.text().trimmed().toStdString());
    if (!value) throw FieldError(edit, fieldName, "a whole number");
    return *value;
}
