#pragma once

#include <string>
#include <string_view>

// Chip profiles are text files that users give where a filter file or a profile of another
// family belongs; their first line names the family.
namespace CHProfileFamily {

// The family a profile text names on its first line ("<profile AD9371 ...>" gives "AD9371",
// "<profile Talise ...>" "Talise"); empty when the text does not start so.
std::string Of(std::string_view text);

// Talise (ADRV9009-family) profiles look like AD937x profiles but carry other rate and filter
// keys: the message that refuses one the AD937x model cannot read.
std::string UnsupportedMessage(const std::string& family);

} // namespace CHProfileFamily
