/*
 * Formats and parses numbers with to_chars and from_chars, which ignore the process locale. Fixed,
 * Trimmed and ScientificUpper all go through Format, which clamps the number of decimals.
 * ParseEngineering strips a k, M or G suffix and passes its exponent to ParseScaled. ParseScaled
 * rebuilds the text as "mantissa e exponent", so the scaled value is rounded only once, by
 * from_chars.
 */
#include "core/CHNumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Large enough for any double in fixed notation with 17 decimals (309 digits + sign + point).
constexpr std::size_t kBufferSize = 340;

// decimals outside 0..17 are clamped, so 20 acts as 17 and -1 as 0.
std::string Format(double value, std::chars_format format, int decimals) {
    std::array<char, kBufferSize> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format,
                                      std::clamp(decimals, 0, 17));
    return std::string(buffer.data(), result.ptr);
}

// The decimal exponent a suffix stands for; 0 for none.
int SuffixExponent(char last) {
    switch (last) {
    case 'k':
        return 3;
    case 'M':
        return 6;
    case 'G':
        return 9;
    default:
        return 0;
    }
}

// A signed whole number filling text.
template <typename Integer> std::optional<Integer> WholeNumber(std::string_view text) {
    // from_chars rejects a leading '+', so it is dropped. "+-3" keeps its '+' and is therefore
    // rejected.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    Integer value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, trailing characters ("12x") and values out of range for Integer.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

namespace CHNumberText {

std::string Fixed(double value, int decimals) {
    return Format(value, std::chars_format::fixed, decimals);
}

std::string Trimmed(double value, int decimals) {
    std::string text = Fixed(value, decimals);
    if (text.find('.') == std::string::npos) return text;
    // With 3 decimals, 30.72 prints "30.720" and trims to "30.72", and 20 gives "20.000", then
    // "20.", then "20". The point check above keeps "100" (0 decimals) from losing its zeros.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string ScientificUpper(double value, int decimals) {
    std::string text = Format(value, std::chars_format::scientific, decimals);
    // to_chars writes "8.20e+06"; this turns it into "8.20E+06".
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::optional<double> ParseEngineering(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // "30.72M" gives exponent 6, and the text continues as "30.72".
    const int suffixExponent = SuffixExponent(text.back());
    if (suffixExponent != 0) text.remove_suffix(1);
    return ParseScaled(text, suffixExponent);
}

std::optional<double> ParseScaled(std::string_view text, int decimalExponent) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    // Mantissa and exponent apart, so that the scale moves the exponent of the decimal text
    // rather than multiplying a rounded value.
    const std::size_t mark = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, mark);
    // The scale and any written exponent are added: "8.2e3" at scale 3 gives 6. An overflow of
    // long is rejected.
    long exponent = decimalExponent;
    if (mark != std::string_view::npos) {
        const auto written = WholeNumber<long>(text.substr(mark + 1));
        if (!written || __builtin_add_overflow(exponent, *written, &exponent)) return std::nullopt;
    }
    // Only digits and one point: from_chars would also take "inf", "nan" and hexadecimal.
    if (mantissa.empty() || mantissa.find_first_not_of("-0123456789.") != std::string_view::npos ||
        mantissa.find('-', 1) != std::string_view::npos)
        return std::nullopt;
    // "30.72" at scale 6 becomes "30.72e6". A suffix left in the mantissa has already been
    // rejected by the character check.
    const std::string decimal = std::string(mantissa) + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    // Out-of-range text makes from_chars report an error; any leftover character, such as a second
    // point in "1.2.3", leaves ptr short.
    if (result.ec != std::errc() || result.ptr != decimal.data() + decimal.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool HasSuffix(std::string_view text) {
    return !text.empty() && SuffixExponent(text.back()) != 0;
}

std::optional<int> ParseInteger(std::string_view text) {
    return WholeNumber<int>(text);
}

} // namespace CHNumberText
