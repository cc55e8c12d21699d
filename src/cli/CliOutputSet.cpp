/*
 * Records finished output files and describes a failure by the file started last and those
 * finished before it.
 */
#include "cli/CliOutputSet.h"

void CliOutputSet::Done() {
    m_written.push_back(m_current);
    m_current.clear();
}

std::string CliOutputSet::FailureSummary() const {
    std::string summary = "Failed on " + m_current + "; ";
    if (m_written.empty()) return summary + "nothing was written.";
    summary += "written before it: ";
    for (std::size_t i = 0; i < m_written.size(); ++i)
        summary += (i == 0 ? "" : ", ") + m_written[i];
    return summary + ".";
}
