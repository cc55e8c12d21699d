#pragma once

#include <cstdint>
#include <vector>

// One AD937x baseband chain pair as read from a profile text. Rates and corners are whole hertz;
// the stage fields are codes, not rate ratios (see each field). The modelled chains are
// receive ADC -> DEC5 -> HB1 -> FIR -> output and transmit input -> FIR -> HB1 -> HB2 -> DAC.
class CHAD937XBBConfig {
public:
    CHAD937XBBConfig() = default;
    CHAD937XBBConfig(const CHAD937XBBConfig&) = delete;
    CHAD937XBBConfig& operator=(const CHAD937XBBConfig&) = delete;

    // Every field 0, no taps.
    void Reset();
    // Does nothing for null; otherwise Reset, then every field; taps only when the source count
    // is positive and its taps are present.
    void CopyFrom(const CHAD937XBBConfig* other);
    // count <= 0 leaves no taps (any array); a positive count with a null array is an error.
    void SetRxFIRTaps(const std::int16_t* taps, int count);
    void SetTxFIRTaps(const std::int16_t* taps, int count);

    // The taps (RxFIRTapCount / TxFIRTapCount entries), or null when there are none.
    const std::int16_t* GetRxFIRTaps() const {
        return m_rxTaps.empty() ? nullptr : m_rxTaps.data();
    }
    const std::int16_t* GetTxFIRTaps() const {
        return m_txTaps.empty() ? nullptr : m_txTaps.data();
    }

    std::uint32_t ADCRate = 0;        // Hz: output rate x FIR x HB1 x DEC5 decimation
    std::uint32_t RxHB1InputRate = 0; // Hz: output rate x FIR x HB1 decimation (after DEC5)
    std::uint32_t RxFIRInputRate = 0; // Hz: output rate x FIR decimation
    std::uint32_t RxOutputRate = 0;   // Hz
    std::uint32_t RxBBFCorner = 0;    // Hz, receive baseband filter 3 dB corner
    int RxValid = 0;                  // 1 after a successful parse
    int RxDec5Mode = 0;               // 0 bypassed, 4 DEC5 by 5, 5 high-rejection DEC5 by 5
    int RxHB1Factor = 0;              // 0 bypassed, 2 decimating by 2
    int RxFIRCode = 0;                // 1 FIR by 1, 2 by 2, 3 by 4 (0 bypassed)
    int RxFIRTapCount = 0;            // receive taps held (0 = none)

    std::uint32_t DACRate = 0;        // Hz: input rate x FIR x HB1 x HB2 interpolation
    std::uint32_t TxHB2InputRate = 0; // Hz: input rate x FIR x HB1 interpolation
    std::uint32_t TxHB1InputRate = 0; // Hz: input rate x FIR interpolation
    std::uint32_t TxInputRate = 0;    // Hz
    std::uint32_t TxDACCorner = 0;    // Hz, DAC 3 dB corner (carried, not modelled)
    std::uint32_t TxBBFCorner = 0;    // Hz, transmit baseband filter 3 dB corner
    int TxValid = 0;                  // 1 after a successful parse
    int TxHB2Factor = 0;              // 0 bypassed, 2 interpolating by 2
    int TxHB1Factor = 0;              // 0 bypassed, 2 interpolating by 2
    int TxFIRCode = 0;                // 1 FIR by 1, 2 by 2, 3 by 4 (0 bypassed)
    int TxFIRTapCount = 0;            // transmit taps held (0 = none)

private:
    std::vector<std::int16_t> m_rxTaps;
    std::vector<std::int16_t> m_txTaps;
};
