/*
 * Holds an AD937x chain pair's rates, stage codes and two owned tap vectors. Reset zeroes every
 * field and clears taps through the setters; CopyFrom resets, then copies field by field; both
 * setters go through StoreTaps, which keeps each tap count equal to its vector's size or zero.
 */
#include "models/ad937x/CHAD937XBBConfig.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

namespace {

// Replaces one direction's taps; leaves none (count 0) when anything fails.
void StoreTaps(std::vector<std::int16_t>& store, int& storedCount, const std::int16_t* taps,
               int count, const char* nullMessage, const char* method) {
    // Clears the old taps and zeroes the count before any check, so a null array or a failed
    // assign leaves no taps instead of the previous ones.
    store.clear();
    store.shrink_to_fit();
    storedCount = 0;
    // A count of 0 or less returns before the null test, which lets Reset call the setters with
    // (nullptr, 0).
    if (count <= 0) return;
    if (!taps) throw CHError(nullMessage, method);
    CHCallGuard(method, [&] { store.assign(taps, taps + count); });
    // The count is stored only after the assign returns.
    storedCount = count;
}

} // namespace

void CHAD937XBBConfig::Reset() {
    ADCRate = RxHB1InputRate = RxFIRInputRate = RxOutputRate = RxBBFCorner = 0;
    RxValid = RxDec5Mode = RxHB1Factor = RxFIRCode = 0;
    SetRxFIRTaps(nullptr, 0);
    DACRate = TxHB2InputRate = TxHB1InputRate = TxInputRate = TxDACCorner = TxBBFCorner = 0;
    TxValid = TxHB2Factor = TxHB1Factor = TxFIRCode = 0;
    SetTxFIRTaps(nullptr, 0);
}

void CHAD937XBBConfig::CopyFrom(const CHAD937XBBConfig* other) {
    // A self-copy is skipped, because Reset would clear this object before its fields were read.
    if (!other || other == this) return;
    Reset();
    ADCRate = other->ADCRate;
    RxHB1InputRate = other->RxHB1InputRate;
    RxFIRInputRate = other->RxFIRInputRate;
    RxOutputRate = other->RxOutputRate;
    RxBBFCorner = other->RxBBFCorner;
    RxValid = other->RxValid;
    RxDec5Mode = other->RxDec5Mode;
    RxHB1Factor = other->RxHB1Factor;
    RxFIRCode = other->RxFIRCode;
    // Taps are copied only when the source has a positive count and an array; otherwise they stay
    // empty from Reset.
    if (other->RxFIRTapCount > 0 && other->GetRxFIRTaps())
        SetRxFIRTaps(other->GetRxFIRTaps(), other->RxFIRTapCount);
    DACRate = other->DACRate;
    TxHB2InputRate = other->TxHB2InputRate;
    TxHB1InputRate = other->TxHB1InputRate;
    TxInputRate = other->TxInputRate;
    TxDACCorner = other->TxDACCorner;
    TxBBFCorner = other->TxBBFCorner;
    TxValid = other->TxValid;
    TxHB2Factor = other->TxHB2Factor;
    TxHB1Factor = other->TxHB1Factor;
    TxFIRCode = other->TxFIRCode;
    if (other->TxFIRTapCount > 0 && other->GetTxFIRTaps())
        SetTxFIRTaps(other->GetTxFIRTaps(), other->TxFIRTapCount);
}

void CHAD937XBBConfig::SetRxFIRTaps(const std::int16_t* taps, int count) {
    StoreTaps(m_rxTaps, RxFIRTapCount, taps, count, "Null pointer to FIR receive tap coefficients.",
              "CHAD937XBBConfig::SetRxFIRTaps");
}

void CHAD937XBBConfig::SetTxFIRTaps(const std::int16_t* taps, int count) {
    StoreTaps(m_txTaps, TxFIRTapCount, taps, count,
              "Null pointer to FIR transmit tap coefficients.", "CHAD937XBBConfig::SetTxFIRTaps");
}
