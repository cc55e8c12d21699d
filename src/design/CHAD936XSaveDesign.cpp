/*
 * Checks a transmit and receive baseband pair against the device and, when they are compatible,
 * keeps copies of both and their combined configuration. Verify must succeed before saving. Until
 * then the state is None, and after a rejected pair it is Failed, so CheckVerified throws.
 * CheckSavable also compares the current pair with the verified copies. Display computes and
 * SaveToFile writes the combined configuration from the last successful Verify.
 */
#include "design/CHAD936XSaveDesign.h"

#include "core/CHError.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <algorithm>
#include <string>
#include <tuple>

CHAD936XVerification CHAD936XSaveDesign::Verify(const CHAD936XBBConfig* tx,
                                                const CHAD936XBBConfig* rx) {
    // Set to Failed before the check, so an exception thrown during verification leaves nothing
    // savable, not an earlier success.
    m_verification = Verification::Failed;
    CHAD936XVerification result = CHAD936XDesignCheck::Verify(tx, rx, m_device);
    if (result.compatible) {
        m_config.Combine(rx, tx);
        m_verifiedTx.CopyFrom(tx);
        m_verifiedRx.CopyFrom(rx);
        m_verification = Verification::Succeeded;
    }
    return result;
}

std::string CHAD936XSaveDesign::MatchTapCounts(CHAD936XChainDesign& transmitter,
                                               CHAD936XChainDesign& receiver) {
    const int txTaps = static_cast<int>(transmitter.GetFIRTaps().size());
    const int rxTaps = static_cast<int>(receiver.GetFIRTaps().size());
    // With no taps on either side, or equal counts, nothing is padded and the empty string means
    // no message.
    if (txTaps == 0 || rxTaps == 0 || txTaps == rxTaps) return {};
    const bool receiveShorter = rxTaps < txTaps;
    CHAD936XChainDesign& shorter = receiveShorter ? receiver : transmitter;
    // Example: 64 transmit taps and 48 receive taps pad the receiver from 48 to 64, which is 8
    // zero taps on each side.
    const int from = std::min(txTaps, rxTaps);
    const int to = std::max(txTaps, rxTaps);
    // If PadFIR reports failure, the empty string is returned, the same as when no padding was
    // needed.
    if (!shorter.PadFIR(to)) return {};
    return std::string(receiveShorter ? "Receive" : "Transmit") + " FIR padded from " +
           std::to_string(from) + " to " + std::to_string(to) + " taps (" +
           std::to_string((to - from) / 2) +
           " zero taps on each side) to match the other direction.";
}

void CHAD936XSaveDesign::CheckVerified() const {
    if (m_verification == Verification::None)
        throw CHError("Nothing is saved: the design has not been verified.\nPress (1) Verify "
                      "Design first; (3) Save to File writes the design it verified.");
    if (m_verification == Verification::Failed)
        throw CHError("Nothing is saved: the last verification failed.\nCorrect the design and "
                      "press (1) Verify Design again.");
}

void CHAD936XSaveDesign::CheckSavable(const CHAD936XBBConfig& tx,
                                      const CHAD936XBBConfig& rx) const {
    CheckVerified();
    // Each current configuration is compared with its verified copy, and the first mismatch names
    // its page.
    for (const auto& [now, verified, page] : {std::tuple(&tx, &m_verifiedTx, "transmitter"),
                                              std::tuple(&rx, &m_verifiedRx, "receiver")})
        if (!(*now == *verified))
            throw CHError(std::string("Nothing is saved: the ") + page +
                          " design has changed since it was verified.\nPress (1) Verify Design "
                          "again.");
}

void CHAD936XSaveDesign::Display(CHAD936XResponseRange range, double txPassbandEdgeHz,
                                 double rxPassbandEdgeHz) {
    // The wider of the two passband edges sets the displayed range.
    SetResponseRange(m_response, range, std::max(txPassbandEdgeHz, rxPassbandEdgeHz));
    m_response.SetConfig(&m_config);
    m_response.Compute();
}

void CHAD936XSaveDesign::SaveToFile(const std::string& path) const {
    CheckVerified();
    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    file.SetFileComment(kFileComment);
    file.SetConfig(&m_config);
    file.WriteToFile();
}
