#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Switches LC_NUMERIC to a locale whose decimal point is a comma, as a Qt application switches
// to the user's locale. The locale is compiled into folder with localedef, so no locale package
// is needed. Returns false when it cannot be made. RestoreCLocale undoes it.
inline bool UseCommaLocale(const std::filesystem::path& folder) {
    const std::filesystem::path source = folder / "comma.src";
    std::ofstream(source) << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                             "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + source.string() + "' -f /dev/null '" +
                                (folder / "comma").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

inline void RestoreCLocale() {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}
