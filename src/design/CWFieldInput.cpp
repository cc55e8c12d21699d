/*
 * Turns the trimmed text of dialog line edits into numbers, throwing a CHError that names the
 * field and quotes its text when the text does not fit. The plain readers parse with CHNumberText,
 * which allows engineering suffixes. The unit readers go through InUnit, which refuses suffixed
 * text and then converts with CHAD936XFieldText::ReadInUnit. Range checks follow each parse.
 */
#include "design/CWFieldInput.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XFieldText.h"
#include "plot/CHUnitCodes.h"

#include <QLineEdit>

#include <charconv>
#include <optional>

namespace {

// Only builds the error, and each caller throws it. An example message: "Rate" must hold a number
// above 0; "abc" is not one.
CHError FieldError(const QLineEdit& edit, const QString& fieldName, const char* what) {
    const QString text = edit.text().trimmed();
    return CHError(QString("\"%1\" must hold %2; \"%3\" is not one.")
                       .arg(fieldName, what, text)
                       .toStdString());
}

// Empty text for a code CHUnitCodes does not know.
QString UnitText(int unitCode) {
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(unitCode);
    return unit ? unit->text : "";
}

// The shortest text that reads back as value.
QString Shortest(double value) {
    // to_chars with no format gives the shortest text that round-trips, so 0.1 prints as 0.1. 64
    // chars exceed any double's shortest form.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

// The field's number in base units; refuses a suffix and anything that is no number.
std::optional<double> InUnit(const QLineEdit& edit, const QString& fieldName, int unitCode) {
    const std::string text = edit.text().trimmed().toStdString();
    // Only text that has a suffix and also parses as an engineering number gets the unit message.
    // Other text goes on to ReadInUnit, and the callers report its empty result as not being a
    // number.
    if (CHNumberText::HasSuffix(text) && CHNumberText::ParseEngineering(text))
        throw CHError(QString("\"%1\" must hold a plain number; \"%2\" has a unit suffix.\nThe "
                              "unit, %3, is chosen with the button beside the field.")
                          .arg(fieldName, edit.text().trimmed(), UnitText(unitCode))
                          .toStdString());
    return CHAD936XFieldText::ReadInUnit(text, unitCode);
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
    // Written as !(> 0) so a NaN would fail as well.
    if (!value || !(*value > 0.0)) throw FieldError(edit, fieldName, "a number above 0");
    return *value;
}

double CWFieldInput::NotNegative(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<double> value =
        CHNumberText::ParseEngineering(edit.text().trimmed().toStdString());
    // -0.0 is not below 0 and passes.
    if (!value || *value < 0.0) throw FieldError(edit, fieldName, "a number not below 0");
    return *value;
}

int CWFieldInput::Integer(const QLineEdit& edit, const QString& fieldName) {
    const std::optional<int> value =
        CHNumberText::ParseInteger(edit.text().trimmed().toStdString());
    if (!value) throw FieldError(edit, fieldName, "a whole number");
    return *value;
}

double CWFieldInput::PositiveInUnit(const QLineEdit& edit, const QString& fieldName, int unitCode) {
    const std::optional<double> value = InUnit(edit, fieldName, unitCode);
    if (!value || !(*value > 0.0)) throw FieldError(edit, fieldName, "a number above 0");
    return *value;
}

double CWFieldInput::NotNegativeInUnit(const QLineEdit& edit, const QString& fieldName,
                                       int unitCode) {
    const std::optional<double> value = InUnit(edit, fieldName, unitCode);
    if (!value || *value < 0.0) throw FieldError(edit, fieldName, "a number not below 0");
    return *value;
}

double CWFieldInput::PositiveInUnitAtMost(const QLineEdit& edit, const QString& fieldName,
                                          int unitCode, double maxBase, const QString& limitName) {
    const double value = PositiveInUnit(edit, fieldName, unitCode);
    // The limit is compared in base units and shown in the field's unit. With a multiplier of 1e6,
    // a maxBase of 4294967295 shows as 4294.967295.
    if (value > maxBase) {
        const QString unit = UnitText(unitCode);
        // %3, the unit text, appears twice: after the value and after the limit.
        throw CHError(QString("\"%1\" is %2 %3, more than %4 hold: at most %5 %3.")
                          .arg(fieldName, edit.text().trimmed(), unit, limitName,
                               Shortest(maxBase / CHUnitCodes::GetUnitMultiplier(unitCode)))
                          .toStdString());
    }
    return value;
}
