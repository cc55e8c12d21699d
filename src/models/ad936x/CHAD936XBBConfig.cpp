/*
 * Keeps one baseband configuration record: public rate, bandwidth, corner and stage fields per
 * direction, plus privately held FIR taps whose public counts sit beside them. The tap setters
 * free the old taps first and fill the count last. Copies go through Combine, which assembles a
 * fresh record from the receive side of one source and the transmit side of another, then moves it
 * in. The per-direction copy helpers carry every field except the taps and counts, and both moves
 * and Reset reuse them, so each field list is written once.
 */
#include "models/ad936x/CHAD936XBBConfig.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

#include <algorithm>
#include <utility>

// Example: 3 (DEC3/INT3) gives 3, while 0 (bypassed) and 1 both give 1, so a rate product passes
// those stages unchanged.
int StageFactor(int factor) {
    switch (factor) {
    case 2:
    case 3:
    case 4:
        return factor;
    default:
        return 1;
    }
}

namespace {

// Replaces one direction's taps; the direction is left without taps on every failure.
void ReplaceTaps(std::vector<std::int16_t>& stored, int& storedCount, const std::int16_t* taps,
                 int count, const char* nullMessage, const char* method) {
    // Swapping with an empty vector releases the storage, which clear() would keep.
    std::vector<std::int16_t>().swap(stored);
    // The count is zeroed before the null check, so a throw leaves count and storage agreeing on
    // none.
    storedCount = 0;
    if (count <= 0) return;
    if (!taps) throw CHError(nullMessage, method);
    CHCallGuard(method, [&] { stored.assign(taps, taps + count); });
    // The count is written only after the copy, so it never names taps that were not stored.
    storedCount = count;
}

// How many taps a copy may take: a count without taps copies none, and a count larger than the
// taps held (a caller wrote the public count) never reads past them.
int CopyableTapCount(int count, const std::vector<std::int16_t>& taps) {
    // Example: a count of 8 over 5 held taps copies 5, and a negative count passes through and is
    // treated by the setter as none. The cap also keeps a null tap pointer from ever arriving with
    // a positive count, so the copy never throws on null.
    return std::min<int>(count, static_cast<int>(taps.size()));
}

} // namespace

CHAD936XBBConfig::CHAD936XBBConfig(CHAD936XBBConfig&& other) noexcept {
    *this = std::move(other);
}

CHAD936XBBConfig& CHAD936XBBConfig::operator=(CHAD936XBBConfig&& other) noexcept {
    // Without this check, the final Reset of other would wipe this record.
    if (this == &other) return *this;
    BBPLLRate = other.BBPLLRate;
    CopyRxFrom(other);
    CopyTxFrom(other);
    RxFIRTapCount = other.RxFIRTapCount;
    TxFIRTapCount = other.TxFIRTapCount;
    m_rxTaps = std::move(other.m_rxTaps);
    m_txTaps = std::move(other.m_txTaps);
    // The moved-from vectors and the copied fields are cleared, so the source ends equal to a
    // default-constructed record.
    other.Reset();
    return *this;
}

void CHAD936XBBConfig::Reset() {
    // A default record supplies the zeroed fields, reusing the copy helpers' field lists.
    const CHAD936XBBConfig empty;
    BBPLLRate = 0;
    CopyRxFrom(empty);
    CopyTxFrom(empty);
    RxFIRTapCount = 0;
    TxFIRTapCount = 0;
    std::vector<std::int16_t>().swap(m_rxTaps);
    std::vector<std::int16_t>().swap(m_txTaps);
}

// A null other returns through Combine's check.
void CHAD936XBBConfig::CopyFrom(const CHAD936XBBConfig* other) {
    Combine(other, other);
}

void CHAD936XBBConfig::Combine(const CHAD936XBBConfig* rxSource, const CHAD936XBBConfig* txSource) {
    if (!rxSource || !txSource) return;
    // Built aside so that a source that is this record itself is read before it changes.
    CHAD936XBBConfig combined;
    // The shared PLL rate comes only from rxSource; txSource contributes none.
    combined.BBPLLRate = rxSource->BBPLLRate;
    combined.CopyRxFrom(*rxSource);
    combined.SetRxFIRTaps(rxSource->GetRxFIRTaps(),
                          CopyableTapCount(rxSource->RxFIRTapCount, rxSource->m_rxTaps));
    combined.CopyTxFrom(*txSource);
    combined.SetTxFIRTaps(txSource->GetTxFIRTaps(),
                          CopyableTapCount(txSource->TxFIRTapCount, txSource->m_txTaps));
    *this = std::move(combined);
}

void CHAD936XBBConfig::SetRxFIRTaps(const std::int16_t* taps, int count) {
    ReplaceTaps(m_rxTaps, RxFIRTapCount, taps, count,
                "Null pointer to FIR receive tap coefficients.", "CHAD936XBBConfig::SetRxFIRTaps");
}

void CHAD936XBBConfig::SetTxFIRTaps(const std::int16_t* taps, int count) {
    ReplaceTaps(m_txTaps, TxFIRTapCount, taps, count,
                "Null pointer to FIR transmit tap coefficients.", "CHAD936XBBConfig::SetTxFIRTaps");
}

// BBPLLRate and the tap counts are not in these lists; callers set them themselves.
void CHAD936XBBConfig::CopyRxFrom(const CHAD936XBBConfig& other) {
    RxValid = other.RxValid;
    ADCRate = other.ADCRate;
    R2Rate = other.R2Rate;
    R1Rate = other.R1Rate;
    RFRate = other.RFRate;
    RxOutputRate = other.RxOutputRate;
    RxAnalogValid = other.RxAnalogValid;
    RxBandwidth = other.RxBandwidth;
    RxThirdOrderCorner = other.RxThirdOrderCorner;
    RxFirstOrderCorner = other.RxFirstOrderCorner;
    RxDigitalValid = other.RxDigitalValid;
    RxHB3Factor = other.RxHB3Factor;
    RxHB2Factor = other.RxHB2Factor;
    RxHB1Factor = other.RxHB1Factor;
    RxFIRFactor = other.RxFIRFactor;
    RxFIRGain = other.RxFIRGain;
}

void CHAD936XBBConfig::CopyTxFrom(const CHAD936XBBConfig& other) {
    TxValid = other.TxValid;
    DACRate = other.DACRate;
    T2Rate = other.T2Rate;
    T1Rate = other.T1Rate;
    TFRate = other.TFRate;
    TxInputRate = other.TxInputRate;
    TxAnalogValid = other.TxAnalogValid;
    TxBandwidth = other.TxBandwidth;
    TxThirdOrderCorner = other.TxThirdOrderCorner;
    TxFirstOrderCorner = other.TxFirstOrderCorner;
    TxDigitalValid = other.TxDigitalValid;
    TxHB3Factor = other.TxHB3Factor;
    TxHB2Factor = other.TxHB2Factor;
    TxHB1Factor = other.TxHB1Factor;
    TxFIRFactor = other.TxFIRFactor;
    TxFIRGain = other.TxFIRGain;
}
