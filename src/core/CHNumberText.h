#pragma once

#include <string>

// Number formatting that never depends on the process locale (a Qt application switches the C
// library to the user's locale, which would turn decimal points into commas).
namespace CHNumberText {

// As printf "%.*f" in the C locale; decimals 0..17.
std::string Fixed(double value, int decimals);

// As printf "%.*E" in the C locale (upper-case exponent mark, at least two exponent digits).
std::string ScientificUpper(double value, int decimals);

} // namespace CHNumberText
