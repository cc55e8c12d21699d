#include "core/CHFileUtils.h"

#include "core/CHError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameChars = 260;

std::size_t CountUtf8Chars(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

namespace CHFileUtils {

std::string GetNameWithExtension(const char* path) {
    constexpr const char* kMethod = "CHFileUtils::GetNameWithExtension";
    if (!path) throw CHError("Null pointer to file name string.", kMethod);
    const std::string_view full(path);
    if (full.empty()) throw CHError("Invalid length for file name string.", kMethod);
    const std::size_t slash = full.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? full : full.substr(slash + 1);
    if (CountUtf8Chars(name) >= kMaxNameChars)
        throw CHError("Name string not long enough for file name with extension.", kMethod);
    return std::string(name);
}

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view content) {
    if (path.empty()) return {ReplaceResult::kCreateFailed};
    std::string tempPath = path + ".XXXXXX";
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) return {ReplaceResult::kCreateFailed};
    // mkstemp creates 0600; give the file the usual permissions of a new document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        std::remove(tempPath.c_str());
        return {ReplaceResult::kWriteFailed};
    }
    return {};
}

} // namespace CHFileUtils
