#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number text that never depends on the process locale (a Qt application switches the C
// library to the user's locale, which would turn decimal points into commas).
namespace CHNumberText {

// As printf "%.*f" in the C locale; decimals 0..17.
std::string Fixed(double value, int decimals);

// Fixed without the trailing zeros of the fraction, nor its point when none is left:
// "20", "30.72", "541.666".
std::string Trimmed(double value, int decimals);

// As printf "%.*E" in the C locale (upper-case exponent mark, at least two exponent digits).
std::string ScientificUpper(double value, int decimals);

// A decimal number with an optional suffix k, M or G ("40M", "30.72M", "8.2e6", "-74"); a
// leading '+' is allowed. The suffix shifts the decimal exponent of the text, so "8.2M",
// "8.2e6" and "8200000" give the same double. None for anything else, and for a value that
// overflows or underflows (1e400, 1e300G, 1e-400), NaN and infinity.
std::optional<double> ParseEngineering(std::string_view text);

// A decimal number without a suffix ("8.2", "8200", "-74", "1e3"; a leading '+' allowed) times
// 10^decimalExponent, rounded once: "8.2" at 6 and "8200" at 3 give the same double as "8200000".
// None as for ParseEngineering, and for a k, M or G suffix.
std::optional<double> ParseScaled(std::string_view text, int decimalExponent);

// Whether text ends with one of ParseEngineering's suffixes k, M and G.
bool HasSuffix(std::string_view text);

// A whole decimal number within int, with an optional sign; none for anything else.
std::optional<int> ParseInteger(std::string_view text);

} // namespace CHNumberText
