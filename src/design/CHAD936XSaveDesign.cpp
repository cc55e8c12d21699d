#include "design/CHAD936XSaveDesign.h"

#include "models/ad936x/CHAD936XFtrFile.h"

#include <algorithm>

CHAD936XVerification CHAD936XSaveDesign::Verify(const CHAD936XBBConfig* tx,
                                                const CHAD936XBBConfig* rx) {
    CHAD936XVerification result = CHAD936XDesignCheck::Verify(tx, rx);
    if (result.compatible) m_config.Combine(rx, tx);
    return result;
}

std::string CHAD936XSaveDesign::MatchTapCounts(CHAD936XChainDesign& transmitter,
                                               CHAD936XChainDesign& receiver) {
    const int txTaps = static_cast<int>(transmitter.GetFIRTaps().size());
    const int rxTaps = static_cast<int>(receiver.GetFIRTaps().size());
    if (txTaps == 0 || rxTaps == 0 || txTaps == rxTaps) return {};
    const bool receiveShorter = rxTaps < txTaps;
    CHAD936XChainDesign& shorter = receiveShorter ? receiver : transmitter;
    const int from = std::min(txTaps, rxTaps);
    const int to = std::max(txTaps, rxTaps);
    if (!shorter.PadFIR(to)) return {};
    return std::string(receiveShorter ? "Receive" : "Transmit") + " FIR padded from " +
           std::to_string(from) + " to " + std::to_string(to) + " taps (" +
           std::to_string((to - from) / 2) +
           " zero taps on each side) to match the other direction.";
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
