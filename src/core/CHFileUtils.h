#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CHFileUtils {

// The file-name part of a UTF-8 path: what follows the last '/' or '\' (the whole path when it
// has neither). Fails on a null or empty path and on a name of 260 characters or more.
std::string GetNameWithExtension(const char* path);

// Outcome of ReplaceFileContents: true when the target holds the new content; otherwise which
// step failed (the target cannot be created, or writing or renaming it failed) and the errno.
struct ReplaceResult {
    enum Step { kDone, kCreateFailed, kWriteFailed };
    Step step = kDone;
    int systemError = 0;
    explicit operator bool() const { return step == kDone; }
};

// Writes content to path. A regular file (new or existing) is written to a temporary file in
// its folder and renamed over the target only when complete, keeping an existing file's
// permission bits; on any failure an existing target stays untouched. A symbolic link is
// followed: the file it points to is replaced, the link stays. A target that exists and is not
// a regular file (a device, a FIFO) is written directly, never replaced. A failure is also
// remembered for the thread (LastWriteFailure).
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view content);

// The path and the system's reason ("Permission denied") of this thread's last failed
// ReplaceFileContents; empty path when none failed since ClearLastWriteFailure.
struct WriteFailure {
    std::string path;
    std::string reason;
};
const WriteFailure& LastWriteFailure();
void ClearLastWriteFailure();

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

// Why ReadBoundedFile failed for a file of the kind named ("ftr file"), naming path and the
// system's reason where there is one: "Error opening ftr file \"a.ftr\": No such file or
// directory." A folder reads "Is a directory"; a device, FIFO or socket and a file over maxBytes
// say so. Empty when read succeeded.
std::string ReadFailureMessage(const BoundedRead& read, const std::string& kind,
                               const std::string& path, std::uint64_t maxBytes);

// The system's text for an errno value ("Permission denied").
std::string SystemReason(int errorNumber);

// An error message that says which file failed and why: message, a line end, then
// "path: reason" (the dialog lists the two lines; the command line prints them as they are).
std::string MessageWithPath(const char* message, const std::string& path, int errorNumber);

} // namespace CHFileUtils
