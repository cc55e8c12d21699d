#pragma once

#include <cstdint>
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

// The largest input file any reader takes (16 MiB): far above any real filter file or profile,
// small enough that a wrong file (a stream, a disk image) cannot exhaust memory or time.
inline constexpr std::uint64_t kMaxInputFileBytes = 16u << 20;

// Outcome of ReadBoundedFile: the whole content, or why it could not be had.
struct BoundedRead {
    enum Status { kDone, kOpenFailed, kNotRegular, kTooLarge, kReadFailed };
    Status status = kDone;
    int systemError = 0;      // errno of a failed open or read
    bool isDirectory = false; // with kNotRegular
    std::uint64_t size = 0;   // bytes of a regular file
    std::string content;      // with kDone
    explicit operator bool() const { return status == kDone; }
};

// Reads a regular file of at most maxBytes. Anything else (folder, FIFO, device, socket) is
// refused without reading, so that neither a stream nor a writer-less FIFO can hold the caller.
BoundedRead ReadBoundedFile(const std::string& path, std::uint64_t maxBytes = kMaxInputFileBytes);

// The system's text for an errno value ("Permission denied").
std::string SystemReason(int errorNumber);

} // namespace CHFileUtils
