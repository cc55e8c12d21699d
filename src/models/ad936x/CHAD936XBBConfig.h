#pragma once

#include <cstdint>
#include <vector>

// Rate ratio of a stage factor field: 2, 3 and 4 give themselves, every other value (0 for a
// bypassed stage, 1 for a FIR at ratio 1, anything else) gives 1.
int StageFactor(int factor);

// One complete AD936x baseband chain, transmitter and receiver together. Rates, bandwidths and
// corners are whole hertz. Each chain is listed from the converter outward:
//   receive   ADC -> HB3/DEC3 -> HB2 -> HB1 -> FIR -> output
//   transmit  input -> FIR -> HB1 -> HB2 -> HB3/INT3 -> DAC
// Producers keep TFRate = TxInputRate x StageFactor(TxFIRFactor), T1Rate = TFRate x
// StageFactor(TxHB1Factor), T2Rate = T1Rate x StageFactor(TxHB2Factor), DACRate = T2Rate x
// StageFactor(TxHB3Factor), and the same for the receiver from RxOutputRate up to ADCRate.
// The validity flags say which parts a consumer may use; nothing else is looked at.
// Copies are explicit (CopyFrom); a move leaves the source reset.
class CHAD936XBBConfig {
public:
    CHAD936XBBConfig() = default;
    CHAD936XBBConfig(const CHAD936XBBConfig&) = delete;
    CHAD936XBBConfig& operator=(const CHAD936XBBConfig&) = delete;
    CHAD936XBBConfig(CHAD936XBBConfig&& other) noexcept;
    CHAD936XBBConfig& operator=(CHAD936XBBConfig&& other) noexcept;

    // Every field and tap alike.
    friend bool operator==(const CHAD936XBBConfig&, const CHAD936XBBConfig&) = default;

    // Frees both tap arrays and sets every field to 0 or false.
    void Reset();
    // Does nothing for null; otherwise Reset, then every field of other. Taps are copied only
    // when the source count is positive and its taps are present; otherwise the count is 0.
    void CopyFrom(const CHAD936XBBConfig* other);
    // Does nothing when either source is null; otherwise Reset, then BBPLLRate and the receive
    // fields (RxValid to RxFIRGain) from rxSource, the transmit fields (TxValid to TxFIRGain)
    // from txSource. The PLL rate is the receiver's.
    void Combine(const CHAD936XBBConfig* rxSource, const CHAD936XBBConfig* txSource);

    // Replace the taps of one direction. count <= 0 leaves no taps and a count of 0 whatever
    // taps is; a positive count with null taps throws "Null pointer to FIR receive tap
    // coefficients." ("... transmit ..."). On any failure the direction keeps no taps.
    void SetRxFIRTaps(const std::int16_t* taps, int count);
    void SetTxFIRTaps(const std::int16_t* taps, int count);

    // The taps (RxFIRTapCount / TxFIRTapCount entries), or null when there are none.
    const std::int16_t* GetRxFIRTaps() const {
        return m_rxTaps.empty() ? nullptr : m_rxTaps.data();
    }
    const std::int16_t* GetTxFIRTaps() const {
        return m_txTaps.empty() ? nullptr : m_txTaps.data();
    }

    std::uint32_t BBPLLRate = 0; // Hz, baseband PLL, common to both directions

    bool RxValid = false;                 // the receive group is present
    std::uint32_t ADCRate = 0;            // Hz
    std::uint32_t R2Rate = 0;             // Hz, after HB3/DEC3
    std::uint32_t R1Rate = 0;             // Hz, after HB2
    std::uint32_t RFRate = 0;             // Hz, after HB1 = FIR input
    std::uint32_t RxOutputRate = 0;       // Hz, after the FIR
    bool RxAnalogValid = false;           // the receive analog settings are set
    std::uint32_t RxBandwidth = 0;        // Hz (.ftr BWRX); 0 selects the two corners below
    std::uint32_t RxThirdOrderCorner = 0; // Hz, third-order Butterworth corner
    std::uint32_t RxFirstOrderCorner = 0; // Hz, first-order section corner
    bool RxDigitalValid = false;          // the receive digital settings are set
    int RxHB3Factor = 0;                  // 0 bypassed, 2 HB3 by 2, 3 DEC3 by 3
    int RxHB2Factor = 0;                  // 0 bypassed, 2
    int RxHB1Factor = 0;                  // 0 bypassed, 2
    int RxFIRFactor = 0;                  // 0 bypassed, 1 no decimation, 2 or 4
    int RxFIRTapCount = 0;                // receive taps held (0 = none)
    int RxFIRGain = 0;                    // dB

    bool TxValid = false;                 // the transmit group is present
    std::uint32_t DACRate = 0;            // Hz
    std::uint32_t T2Rate = 0;             // Hz, HB3/INT3 input
    std::uint32_t T1Rate = 0;             // Hz, HB2 input
    std::uint32_t TFRate = 0;             // Hz, HB1 input = FIR output
    std::uint32_t TxInputRate = 0;        // Hz, FIR input
    bool TxAnalogValid = false;           // the transmit analog settings are set
    std::uint32_t TxBandwidth = 0;        // Hz (.ftr BWTX); 0 selects the two corners below
    std::uint32_t TxThirdOrderCorner = 0; // Hz, third-order Butterworth corner
    std::uint32_t TxFirstOrderCorner = 0; // Hz, first-order section corner
    bool TxDigitalValid = false;          // the transmit digital settings are set
    int TxHB3Factor = 0;                  // 0 bypassed, 2 HB3 by 2, 3 INT3 by 3
    int TxHB2Factor = 0;                  // 0 bypassed, 2
    int TxHB1Factor = 0;                  // 0 bypassed, 2
    int TxFIRFactor = 0;                  // 0 bypassed, 1 no interpolation, 2 or 4
    int TxFIRTapCount = 0;                // transmit taps held (0 = none)
    int TxFIRGain = 0;                    // dB

private:
    // Every field of one direction except the taps and their count.
    void CopyRxFrom(const CHAD936XBBConfig& other);
    void CopyTxFrom(const CHAD936XBBConfig& other);

    std::vector<std::int16_t> m_rxTaps;
    std::vector<std::int16_t> m_txTaps;
};
