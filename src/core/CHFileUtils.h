#pragma once

#include <string>
#include <string_view>

namespace CHFileUtils {

// The file-name part of a UTF-8 path: what follows the last '/' or '\' (the whole path when it
// has neither). Fails on a null or empty path and on a name of 260 characters or more.
std::string GetNameWithExtension(const char* path);

// Writes content to a temporary file in the target's folder and renames it over the target
// only when complete. Returns false, leaving an existing target untouched, on any failure.
bool ReplaceFileContents(const std::string& path, std::string_view content);

} // namespace CHFileUtils
