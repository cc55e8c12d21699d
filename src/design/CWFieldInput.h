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

} // namespace CWFieldInput
