#pragma once

#include <string>
#include <string_view>

namespace CHFileUtils {

// The file-name part of a UTF-8 path: what follows the last '/' or '\' (the whole path when it
// has neither). Fails on a null or empty path and on a name of 260 characters or more.
std::string GetNameWithExtension(const char* path);

// Outcome of ReplaceFileContents: true when the target holds the new content; otherwise which
// step failed (the target cannot be created, or writing or renaming it failed).
struct ReplaceResult {
    enum Step { kDone, kCreateFailed, kWriteFailed };
    Step step = kDone;
    explicit operator bool() const { return step == kDone; }
};

// Writes content to a temporary file in the target's folder and renames it over the target
// only when complete. On any failure an existing target stays untouched.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view content);

} // namespace CHFileUtils
