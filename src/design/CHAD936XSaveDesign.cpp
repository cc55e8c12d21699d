#include "design/CHAD936XSaveDesign.h"

#include "models/ad936x/CHAD936XFtrFile.h"

#include <algorithm>

CHAD936XVerification CHAD936XSaveDesign::Verify(const CHAD936XBBConfig* tx,
                                                const CHAD936XBBConfig* rx) {
    CHAD936XVerification result = CHAD936XDesignCheck::Verify(tx, rx);
    if (result.compatible) m_config.Combine(rx, tx);
    return result;
}

void CHAD936XSaveDesign::Display(CHAD936XResponseRange range, double txPassbandEdgeHz,
                                 double rxPassbandEdgeHz) {
    SetResponseRange(m_response, range, std::max(txPassbandEdgeHz, rxPassbandEdgeHz));
    m_response.SetConfig(&m_config);
    m_response.Compute();
}

void CHAD936XSaveDesign::SaveToFile(const std::string& path) const {
    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    file.SetFileComment(kFileComment);
    file.SetConfig(&m_config);
    file.WriteToFile();
}
