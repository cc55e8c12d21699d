#pragma once

#include "dsp/CHCArrayFD.h"
#include "models/ad937x/CHAD937XBBConfig.h"
#include "models/common/CHChainResponseBase.h"

#include <memory>

// Analog, digital and total response of one direction of an AD937x profile. The analog part is
// the third-order Butterworth baseband filter alone; the digital part the product of the enabled
// fixed stages and the FIR. Order of use: SetConfig, the settings, Compute, the accessors.
class CHAD937XBBConfigResponse : public CHChainResponseBase {
public:
    static constexpr int kRangeConverter = 1; // 0 ... DAC or ADC rate
    static constexpr int kRangeBaseband = 2;  // 0 ... TxInputRate or RxOutputRate
    static constexpr int kTransmit = 1;
    static constexpr int kReceive = 2;

    CHAD937XBBConfigResponse();

    // Keeps a copy; null is ignored.
    void SetConfig(const CHAD937XBBConfig* config) { CopyConfig(m_config, config); }
    // kRangeConverter or kRangeBaseband (checked by Compute).
    void SetFreqRangeType(int rangeType) { m_freqRangeType = rangeType; }
    // kTransmit or kReceive (checked by Compute).
    void SetResponseType(int responseType) { m_responseType = responseType; }

    // Recomputes the three responses of the chosen direction.
    void Compute();

    const CHCArrayFD& GetAnalogResponse() const { return m_analog; }
    const CHCArrayFD& GetDigitalResponse() const { return m_digital; }
    const CHCArrayFD& GetTotalResponse() const { return m_total; }

private:
    int m_freqRangeType = kRangeBaseband;
    int m_responseType = kReceive;

    std::unique_ptr<CHAD937XBBConfig> m_config;
    CHCArrayFD m_analog;
    CHCArrayFD m_digital;
    CHCArrayFD m_total;
};
