#pragma once

#include "dsp/CHCArrayFD.h"
#include "dsp/CHCZT.h"
#include "models/ad936x/CHAD936XBBConfig.h"

#include <array>
#include <cstdint>
#include <memory>

// Complex frequency responses of the chains a CHAD936XBBConfig describes: per direction the
// analog response (third-order Butterworth and first-order sections), the digital response
// (every enabled fixed stage and the FIR, each at its own sample rate) and their product.
// Order of use: SetConfig, the settings, Compute, then the Get...Response accessors.
class CHAD936XBBConfigResponse {
public:
    // Grid tops of SetFreqRangeType.
    static constexpr int kRangeConverter = 1; // 0 ... DAC (transmit) or ADC (receive) rate
    static constexpr int kRangeBaseband = 2;  // 0 ... TxInputRate or RxOutputRate
    static constexpr int kRangeCustom = 3;    // 0 ... SetCustomMaxFreq
    static constexpr int kAutoNumFreqs = 2001;

    CHAD936XBBConfigResponse();
    CHAD936XBBConfigResponse(const CHAD936XBBConfigResponse&) = delete;
    CHAD936XBBConfigResponse& operator=(const CHAD936XBBConfigResponse&) = delete;

    // Keeps a copy; null is ignored.
    void SetConfig(const CHAD936XBBConfig* config);
    // true: Compute uses kAutoNumFreqs points and stores that count.
    void SetAutoNumFreqs(bool autoNumFreqs) { m_autoNumFreqs = autoNumFreqs; }
    // Points of the grid when not automatic, at least 2 (checked by Compute).
    void SetNumFreqs(int numFreqs) { m_numFreqs = numFreqs; }
    int GetNumFreqs() const { return m_numFreqs; }
    // kRangeConverter, kRangeBaseband or kRangeCustom (checked by Compute).
    void SetFreqRangeType(int rangeType) { m_freqRangeType = rangeType; }
    // Top of the grid for kRangeCustom, Hz > 0 (checked by Compute).
    void SetCustomMaxFreq(double maxFreqHz) { m_customMaxFreqHz = maxFreqHz; }

    // Recomputes all six responses; a part the configuration does not mark valid stays empty.
    void Compute();

    const CHCArrayFD& GetTxAnalogResponse() const { return m_txAnalog; }
    const CHCArrayFD& GetTxDigitalResponse() const { return m_txDigital; }
    const CHCArrayFD& GetTxTotalResponse() const { return m_txTotal; }
    const CHCArrayFD& GetRxAnalogResponse() const { return m_rxAnalog; }
    const CHCArrayFD& GetRxDigitalResponse() const { return m_rxDigital; }
    const CHCArrayFD& GetRxTotalResponse() const { return m_rxTotal; }

    // 1 / prod (s - poles[k]) with s = j f / cornerHz on the grid startHz + i stepHz.
    void AnalogResponse(const CHComplex* poles, int order, double cornerHz, double startHz,
                        double stepHz, int count, CHComplex* response) const;
    // First-order section 1 / (1 + j f / cornerHz) on the same kind of grid.
    void AnalogResponse(double cornerHz, double startHz, double stepHz, int count,
                        CHComplex* response) const;
    // One stage of numTaps taps at rateHz, unity gain at 0 Hz, time origin at the centre tap.
    void DigitalResponse(const std::int16_t* taps, int numTaps, double rateHz, double startHz,
                         double stepHz, int count, CHComplex* response);

private:
    struct WorkArrays;
    // Everything one direction needs from the configuration.
    struct Chain;

    void ComputeChain(const Chain& chain, int count, WorkArrays& work);
    CHCZT& Transform();

    bool m_autoNumFreqs = true;
    int m_numFreqs = 1001;
    double m_customMaxFreqHz = 0.0;
    int m_freqRangeType = kRangeBaseband;

    std::unique_ptr<CHAD936XBBConfig> m_config;
    CHCArrayFD m_txAnalog;
    CHCArrayFD m_txDigital;
    CHCArrayFD m_txTotal;
    CHCArrayFD m_rxAnalog;
    CHCArrayFD m_rxDigital;
    CHCArrayFD m_rxTotal;
    // Created by the first Compute and re-parameterised for every stage after that.
    std::unique_ptr<CHCZT> m_czt;
    std::array<CHComplex, 3> m_butterworthPoles;
};
