/*
 * Provides file-name and file I/O helpers built on POSIX calls. ReplaceFileContents first follows
 * links and classifies the target with stat. It then writes either in place, for non-regular
 * files, or through a temporary file that is synced and renamed over the target. Every failure
 * passes through Failed, which records the path and the reason in thread-local state read by
 * LastWriteFailure. ReadBoundedFile opens without blocking, refuses anything fstat does not report
 * as regular, and reads one byte past the size; ReadFailureMessage turns its status into text.
 * Only GetNameWithExtension throws CHError; the others return their outcome.
 */
#include "core/CHFileUtils.h"

#include "core/CHError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameChars = 260;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts as
// one character.
std::size_t CountUtf8Chars(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// write may take fewer bytes than asked, so the loop continues until all are written; any negative
// result, EINTR included, returns false with errno set.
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
    // Only the part after the last separator is measured; a name of exactly 260 characters is
    // already rejected.
    if (CountUtf8Chars(name) >= kMaxNameChars)
        throw CHError("Name string not long enough for file name with extension.", kMethod);
    return std::string(name);
}

namespace {

// Each thread sees only its own last failure.
thread_local WriteFailure t_lastWriteFailure;

// The file a path names after following symbolic links (also a dangling one, whose target is
// then created). A loop of links is left to the system calls to report.
std::string FollowLinks(const std::string& path) {
    std::filesystem::path current(path);
    // Stops after 40 hops and returns the link reached. A relative target is resolved against the
    // folder of the link that holds it.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        // symlink_status does not follow the link; on an error, such as a missing path, the status
        // is not a symlink, so the path is returned as it is.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return current.string();
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) return current.string();
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

// Records the caller's path, not the resolved target, so messages name what the user gave.
ReplaceResult Failed(const std::string& path, ReplaceResult::Step step, int systemError) {
    t_lastWriteFailure = {path, SystemReason(systemError)};
    return {step, systemError};
}

// A device or FIFO: written as it is, without a temporary file.
ReplaceResult WriteInPlace(const std::string& path, std::string_view content) {
    // No O_CREAT or O_TRUNC: only an existing device or FIFO is opened, and it is written from its
    // current state.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Failed(path, ReplaceResult::kCreateFailed, errno);
    const bool ok = WriteAll(fd, content);
    // errno is saved before close can overwrite it; a failing close reports its own errno,
    // otherwise the write's.
    const int writeError = errno;
    if (::close(fd) != 0 || !ok)
        return Failed(path, ReplaceResult::kWriteFailed, ok ? errno : writeError);
    return {};
}

} // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view content) {
    // An empty path fails as ENOENT without touching the file system.
    if (path.empty()) return Failed(path, ReplaceResult::kCreateFailed, ENOENT);
    const std::string target = FollowLinks(path);
    struct stat existing {};
    // stat follows links; any stat failure is treated as "does not exist" and leads to creating a
    // new file.
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Failed(path, ReplaceResult::kCreateFailed, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(target, content);
    // A rename would replace a file its owner made read-only.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Failed(path, ReplaceResult::kCreateFailed, errno);

    // The temporary file sits in the target's folder, so the rename stays within one file system;
    // mkstemp replaces the X's in place.
    std::string tempPath = target + ".XXXXXX";
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) return Failed(path, ReplaceResult::kCreateFailed, errno);
    // mkstemp creates 0600: keep the replaced file's bits, or give a new document the usual.
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        // umask can only be read by setting it, so the old mask is restored at once; a mask of 022
        // gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    // fsync runs before the rename, so the data is on disk before the name points at it.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // When the write, sync and close all succeeded, the failure came from rename and its errno is
    // used. The temporary file is removed, and the target keeps its old content.
    if (!ok || std::rename(tempPath.c_str(), target.c_str()) != 0) {
        if (ok) error = errno;
        std::remove(tempPath.c_str());
        return Failed(path, ReplaceResult::kWriteFailed, error);
    }
    return {};
}

const WriteFailure& LastWriteFailure() {
    return t_lastWriteFailure;
}

void ClearLastWriteFailure() {
    t_lastWriteFailure = {};
}

BoundedRead ReadBoundedFile(const std::string& path, std::uint64_t maxBytes) {
    BoundedRead result;
    // Non-blocking, so that opening a FIFO without a writer does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = BoundedRead::kOpenFailed;
        result.systemError = errno;
        return result;
    }
    struct stat status {};
    // fstat on the open descriptor checks the same file that is read. If fstat fails, status stays
    // zeroed and isDirectory is false.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result.status = BoundedRead::kNotRegular;
        result.isDirectory = S_ISDIR(status.st_mode);
    } else if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        result.status = BoundedRead::kTooLarge;
        result.size = static_cast<std::uint64_t>(status.st_size);
    } else {
        result.size = static_cast<std::uint64_t>(status.st_size);
        // One byte more than the size tells a file that grew while it was read.
        result.content.resize(static_cast<std::size_t>(result.size) + 1);
        std::size_t filled = 0;
        // Reads until the buffer of size+1 is full or end of file; EINTR is retried.
        while (filled < result.content.size()) {
            const ssize_t got =
                ::read(fd, result.content.data() + filled, result.content.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result.status = BoundedRead::kReadFailed;
                result.systemError = errno;
                break;
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        // With maxBytes 10 and a stated size of 10, a file that grew fills all 11 bytes and is
        // reported as kTooLarge with size 11.
        if (result.status == BoundedRead::kDone && filled > maxBytes) {
            result.status = BoundedRead::kTooLarge;
            result.size = filled;
        }
        // Content is emptied on every outcome except kDone.
        result.content.resize(result.status == BoundedRead::kDone ? filled : 0);
    }
    ::close(fd);
    return result;
}

std::string ReadFailureMessage(const BoundedRead& read, const std::string& kind,
                               const std::string& path, std::uint64_t maxBytes) {
    // For kind "ftr file" and path a.ftr this gives: ftr file "a.ftr".
    const std::string quoted = kind + " \"" + path + "\"";
    switch (read.status) {
    case BoundedRead::kOpenFailed:
        return "Error opening " + quoted + ": " + SystemReason(read.systemError) + ".";
    case BoundedRead::kNotRegular:
        // A folder opens on Linux but is no file to read.
        if (read.isDirectory) return "Error opening " + quoted + ": " + SystemReason(EISDIR) + ".";
        return "The " + quoted +
               " is not a regular file (a device, FIFO or socket); it is not read.";
    case BoundedRead::kTooLarge:
        return "The " + quoted + " is too large: " + std::to_string(read.size) +
               " bytes, at most " + std::to_string(maxBytes) + " are read.";
    case BoundedRead::kReadFailed:
        return "Error reading from " + quoted + ": " + SystemReason(read.systemError) + ".";
    // kDone, the only status not listed, gives the empty string.
    default:
        return {};
    }
}

std::string SystemReason(int errorNumber) {
    return std::strerror(errorNumber);
}

std::string MessageWithPath(const char* message, const std::string& path, int errorNumber) {
    return std::string(message) + '\n' + path + ": " + SystemReason(errorNumber);
}

} // namespace CHFileUtils
