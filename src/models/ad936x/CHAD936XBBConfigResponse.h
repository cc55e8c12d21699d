#pragma once

#include "dsp/CHCArrayFD.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/common/CHChainResponseBase.h"

#include <memory>

// Complex frequency responses of the chains a CHAD936XBBConfig describes, as the chip runs them:
// per direction the analog response (third-order Butterworth and first-order sections at the
// corners the chip tunes from the RF bandwidth and the PLL, and the converter's hold: the DAC's
// sinc, the ADC's sinc cubed), the digital response
// (every enabled fixed stage and the FIR, each at its own sample rate) and their product.
// Order of use: SetConfig, the settings, Compute, then the Get...Response accessors.
class CHAD936XBBConfigResponse : public CHChainResponseBase {
public:
    // Grid tops of SetFreqRangeType.
    static constexpr int kRangeConverter = 1; // 0 ... DAC (transmit) or ADC (receive) rate
    static constexpr int kRangeBaseband = 2;  // 0 ... TxInputRate or RxOutputRate
    static constexpr int kRangeCustom = 3;    // 0 ... SetCustomMaxFreq

    CHAD936XBBConfigResponse();

    // Keeps a copy; null is ignored.
    void SetConfig(const CHAD936XBBConfig* config) { CopyConfig(m_config, config); }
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

    using CHChainResponseBase::AnalogResponse;
    // First-order section 1 / (1 + j f / cornerHz) on the same kind of grid.
    void AnalogResponse(double cornerHz, double startHz, double stepHz, int count,
                        CHComplex* response) const;

private:
    // Everything one direction needs from the configuration.
    struct Chain;

    void ComputeChain(const Chain& chain, int count, WorkArrays& work);

    double m_customMaxFreqHz = 0.0;
    int m_freqRangeType = kRangeBaseband;

    std::unique_ptr<CHAD936XBBConfig> m_config;
    CHCArrayFD m_txAnalog;
    CHCArrayFD m_txDigital;
    CHCArrayFD m_txTotal;
    CHCArrayFD m_rxAnalog;
    CHCArrayFD m_rxDigital;
    CHCArrayFD m_rxTotal;
};
