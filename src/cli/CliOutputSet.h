#pragma once

#include <string>
#include <vector>

// The files one command writes as a set, so that a failure can say which file failed and which
// are already on disk: nothing of a half-written set is left behind unmentioned.
class CliOutputSet {
public:
    // path is the file being written now.
    void Start(const std::string& path) { m_current = path; }
    // The file being written is complete.
    void Done();
    // "Failed on PATH; written before it: A, B." or "Failed on PATH; nothing was written."
    std::string FailureSummary() const;

private:
    std::vector<std::string> m_written;
    std::string m_current;
};
