#include "core/CHNumberText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Large enough for any double in fixed notation with 17 decimals (309 digits + sign + point).
constexpr std::size_t kBufferSize = 340;

std::string Format(double value, std::chars_format format, int decimals) {
    std::array<char, kBufferSize> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format,
                                      std::clamp(decimals, 0, 17));
    return std::string(buffer.data(), result.ptr);
}

} // namespace

namespace CHNumberText {

std::string Fixed(double value, int decimals) {
    return Format(value, std::chars_format::fixed, decimals);
}

std::string ScientificUpper(double value, int decimals) {
    std::string text = Format(value, std::chars_format::scientific, decimals);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

} // namespace CHNumberText
