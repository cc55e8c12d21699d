#pragma once

#include <QString>

class QLineEdit;

// Reads the numbers typed into dialog fields. A field that does not hold what it must fails
// with a CHError naming the field and its text, before anything is computed.
namespace CWFieldInput {

// A finite decimal number with an optional k, M or G suffix.
double Number(const QLineEdit& edit, const QString& fieldName);
// As Number, and above 0 (rates and frequencies).
double Positive(const QLineEdit& edit, const QString& fieldName);
// As Number, and not below 0 (a rate the library itself checks further).
double NotNegative(const QLineEdit& edit, const QString& fieldName);
// A whole number.
int Integer(const QLineEdit& edit, const QString& fieldName);

// The number of a field whose unit a units button beside it gives (unitCode), in base units
// and converted exactly (CHAD936XFieldText::ReadInUnit). A k, M or G suffix is refused with a
// message that the unit is chosen with the button: "15.36M" in an Msps field would mean 15.36
// million Msps.
double PositiveInUnit(const QLineEdit& edit, const QString& fieldName, int unitCode);
double NotNegativeInUnit(const QLineEdit& edit, const QString& fieldName, int unitCode);
// As PositiveInUnit, and at most maxBase (base units): a larger value is refused naming the
// field, the value as read with its unit, what holds it (limitName, "the configuration's rate
// fields") and the limit in the field's unit.
double PositiveInUnitAtMost(const QLineEdit& edit, const QString& fieldName, int unitCode,
                            double maxBase, const QString& limitName);

} // namespace CWFieldInput
