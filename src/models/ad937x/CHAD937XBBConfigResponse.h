#pragma once

#include "dsp/CHCArrayFD.h"
#include "dsp/CHCZT.h"
#include "models/ad937x/CHAD937XBBConfig.h"

#include <array>
#include <cstdint>
#include <memory>

// Analog, digital and total response of one direction of an AD937x profile. The analog part is
// the third-order Butterworth baseband filter alone; the digital part the product of the enabled
// fixed stages and the FIR. Order of use: SetConfig, the settings, Compute, the accessors.
class CHAD937XBBConfigResponse {
public:
    static constexpr int kRangeConverter = 1; // 0 ... DAC or ADC rate
    static constexpr int kRangeBaseband = 2;  // 0 ... TxInputRate or RxOutputRate
    static constexpr int kTransmit = 1;
    static constexpr int kReceive = 2;
    static constexpr int kAutoNumFreqs = 2001;

    CHAD937XBBConfigResponse();
    CHAD937XBBConfigResponse(const CHAD937XBBConfigResponse&) = delete;
    CHAD937XBBConfigResponse& operator=(const CHAD937XBBConfigResponse&) = delete;

    // Keeps a copy; null is ignored.
    void SetConfig(const CHAD937XBBConfig* config);
    void SetAutoNumFreqs(bool autoNumFreqs) { m_autoNumFreqs = autoNumFreqs; }
    // Points when not automatic, at least 2 (checked by Compute).
    void SetNumFreqs(int numFreqs) { m_numFreqs = numFreqs; }
    int GetNumFreqs() const { return m_numFreqs; }
    // kRangeConverter or kRangeBaseband (checked by Compute).
    void SetFreqRangeType(int rangeType) { m_freqRangeType = rangeType; }
    // kTransmit or kReceive (checked by Compute).
    void SetResponseType(int responseType) { m_responseType = responseType; }

    // Recomputes the three responses of the chosen direction.
    void Compute();

    const CHCArrayFD& GetAnalogResponse() const { return m_analog; }
    const CHCArrayFD& GetDigitalResponse() const { return m_digital; }
    const CHCArrayFD& GetTotalResponse() const { return m_total; }

    // 1 / prod (s - poles[k]) with s = j f / cornerHz on the grid startHz + i stepHz.
    void AnalogResponse(const CHComplex* poles, int order, double cornerHz, double startHz,
                        double stepHz, int count, CHComplex* response) const;
    // One stage of numTaps taps at rateHz, unity gain at 0 Hz, time origin at the centre tap.
    void DigitalResponse(const std::int16_t* taps, int numTaps, double rateHz, double startHz,
                         double stepHz, int count, CHComplex* response);

private:
    CHCZT& Transform();

    bool m_autoNumFreqs = true;
    int m_numFreqs = 1001;
    int m_freqRangeType = kRangeBaseband;
    int m_responseType = kReceive;

    std::unique_ptr<CHAD937XBBConfig> m_config;
    CHCArrayFD m_analog;
    CHCArrayFD m_digital;
    CHCArrayFD m_total;
    // Created by the first Compute and re-parameterised for every stage after that.
    std::unique_ptr<CHCZT> m_czt;
    std::array<CHComplex, 3> m_butterworthPoles;
};
