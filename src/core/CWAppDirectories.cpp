/*
 * Resolves the per-user configuration folder from the environment or the password database,
 * creates it, and caches it in a function-local static. GetUserDirectory throws until Initialize
 * has stored a value.
 */
#include "core/CWAppDirectories.h"

#include "core/CHError.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::optional<std::string>& TheUserDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

// The environment variable's value when it is set to an absolute path (relative values are
// ignored, as the XDG rules ask).
std::optional<std::string> AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Unset or relative values count as absent.
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> HomeDirectory() {
    if (auto home = AbsolutePathFromEnvironment("HOME")) return home;
    // Scratch space for the strings getpwuid_r returns.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

std::string ConfigDirectory() {
    if (auto config = AbsolutePathFromEnvironment("XDG_CONFIG_HOME")) return *config;
    if (auto home = HomeDirectory()) return *home + "/.config";
    // Thrown when neither XDG_CONFIG_HOME nor a home directory gives an absolute path.
    throw CHError("Error getting the user's configuration folder.");
}

} // namespace

void CWAppDirectories::Initialize() {
    try {
        // Cleared first, so a failed Initialize leaves no directory set.
        TheUserDirectory().reset();
        const std::string directory = ConfigDirectory() + "/Riziru Zuzezar/Zirazar/";
        std::error_code ignored;
        // Errors are ignored; the directory is stored even if the folders were not created.
        std::filesystem::create_directories(directory, ignored);
        TheUserDirectory() = directory;
    } catch (CHError& e) {
        e.AppendToCallStack("CWAppDirectories::Initialize");
        throw;
    }
}

const std::string& CWAppDirectories::GetUserDirectory() {
    if (!TheUserDirectory())
        throw CHError("Programming error: CWAppDirectories::Initialize() must be called during "
                      "application start up.",
                      "CWAppDirectories::GetUserDirectory");
    return *TheUserDirectory();
}
