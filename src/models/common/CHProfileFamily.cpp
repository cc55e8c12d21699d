/*
 * Reads the family name off the opening tag of a chip profile text, and builds the refusal message
 * for a profile family whose rate and filter layout the model cannot read.
 */
#include "models/common/CHProfileFamily.h"

namespace CHProfileFamily {

std::string Of(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    constexpr std::string_view kStart = "<profile ";
    if (first == std::string_view::npos || text.substr(first, kStart.size()) != kStart) return {};
    const std::string_view rest = text.substr(first + kStart.size());
    // The name runs to the next blank or '>'. A text that ends right after "<profile " gives an
    // empty name, and one with no blank or '>' after it gives the whole rest.
    return std::string(rest.substr(0, rest.find_first_of(" \t\r\n>")));
}

std::string UnsupportedMessage(const std::string& family) {
    return "The file is a " + family +
           " (ADRV9009-family) profile: its rate and filter blocks do not match the AD937x "
           "profile layout, and " +
           family + " profiles are not supported.";
}

} // namespace CHProfileFamily
