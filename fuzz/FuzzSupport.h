#pragma once

// What the fuzz targets share: a failed property stops the run with a report, and a scratch
// file for the readers that only take a file name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property every accepted input must have; libFuzzer saves the input that breaks it.
inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    std::abort();
}

// One file in a temporary folder for the whole run, rewritten for each input and removed at
// exit. Nothing is written anywhere else. The folder is $TMPDIR, else /dev/shm when present:
// a disk file system may flush a file that is truncated and rewritten at every close.
class ScratchFile {
public:
    explicit ScratchFile(const char* stem) {
        const char* folder = std::getenv("TMPDIR");
        if (!folder || !*folder) folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        m_path = std::string(folder) + "/" + stem + "-XXXXXX";
        const int descriptor = ::mkstemp(m_path.data());
        Require(descriptor >= 0, "a scratch file can be created");
        ::close(descriptor);
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return m_path; }

    void Write(std::string_view bytes) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        Require(file != nullptr, "the scratch file opens for writing");
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        Require(std::fclose(file) == 0 && written, "the scratch file is written");
    }

private:
    std::string m_path;
};

} // namespace fuzz
