#include "models/ad937x/CHAD937XBBConfigResponse.h"

#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "models/ad936x/CHChainResponseBlocks.h"
#include "models/ad937x/CHAD937XStageTables.h"

#include <new>
#include <span>
#include <vector>

namespace {

constexpr const char* kComputeMethod = "CHAD937XBBConfigResponse::Compute";

struct FreeBuffer {
    void operator()(void* buffer) const { CHArrayMath::Free(buffer); }
};
using ComplexBuffer = std::unique_ptr<CHComplex, FreeBuffer>;

struct Stage {
    std::span<const std::int16_t> taps;
    double rateHz;
};

// The FIR ratio of a profile FIR code (1, 2, 3 = by 1, 2, 4); 0 when the FIR is not in use.
int FIRRatio(int code) {
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

std::span<const std::int16_t> Taps(const std::int16_t* taps, int count) {
    return taps && count > 0 ? std::span<const std::int16_t>(taps, static_cast<std::size_t>(count))
                             : std::span<const std::int16_t>();
}

std::vector<Stage> TransmitStages(const CHAD937XBBConfig& c) {
    namespace T = CHAD937XStageTables;
    std::vector<Stage> stages;
    if (const int ratio = FIRRatio(c.TxFIRCode))
        stages.push_back({Taps(c.GetTxFIRTaps(), c.TxFIRTapCount), double(c.TxInputRate) * ratio});
    if (c.TxHB1Factor == 2) stages.push_back({T::kHB1, 2.0 * c.TxHB1InputRate});
    if (c.TxHB2Factor == 2) stages.push_back({T::kTxHB2, 2.0 * c.TxHB2InputRate});
    return stages;
}

std::vector<Stage> ReceiveStages(const CHAD937XBBConfig& c) {
    namespace T = CHAD937XStageTables;
    std::vector<Stage> stages;
    if (c.RxDec5Mode == 4) stages.push_back({T::kRxDEC5, double(c.ADCRate)});
    if (c.RxDec5Mode == 5) stages.push_back({T::kRxDEC5HR, double(c.ADCRate)});
    if (c.RxHB1Factor == 2) stages.push_back({T::kHB1, double(c.RxHB1InputRate)});
    if (FIRRatio(c.RxFIRCode))
        stages.push_back({Taps(c.GetRxFIRTaps(), c.RxFIRTapCount), double(c.RxFIRInputRate)});
    return stages;
}

} // namespace

CHAD937XBBConfigResponse::CHAD937XBBConfigResponse()
    : m_butterworthPoles(CHChainResponseBlocks::ButterworthPoles()) {}

void CHAD937XBBConfigResponse::SetConfig(const CHAD937XBBConfig* config) {
    if (!config) return;
    try {
        if (!m_config) m_config = std::make_unique<CHAD937XBBConfig>();
        m_config->CopyFrom(config);
    } catch (const std::bad_alloc&) {
        throw CHError(CHError::kAllocation, "CHAD937XBBConfigResponse::SetConfig");
    }
}

CHCZT& CHAD937XBBConfigResponse::Transform() {
    if (!m_czt) m_czt = std::make_unique<CHCZT>();
    return *m_czt;
}

void CHAD937XBBConfigResponse::Compute() {
    try {
        if (!m_config)
            throw CHError(
                "Programming error: SetConfig() must be called before calling Compute().");
        if (m_freqRangeType != kRangeConverter && m_freqRangeType != kRangeBaseband)
            throw CHError("Invalid type of frequency range.");
        if (m_responseType != kTransmit && m_responseType != kReceive)
            throw CHError("Invalid type of response.");
        if (m_autoNumFreqs)
            m_numFreqs = kAutoNumFreqs;
        else if (m_numFreqs < 2)
            throw CHError("Invalid number of output frequencies.");
        const int count = m_numFreqs;

        m_analog.Clear();
        m_digital.Clear();
        m_total.Clear();
        Transform();
        const ComplexBuffer analog(CHArrayMath::AllocComplex(count));
        const ComplexBuffer digital(CHArrayMath::AllocComplex(count));
        const ComplexBuffer stage(CHArrayMath::AllocComplex(count));

        const CHAD937XBBConfig& c = *m_config;
        const bool transmit = m_responseType == kTransmit;
        const std::uint32_t top = m_freqRangeType == kRangeConverter
                                      ? (transmit ? c.DACRate : c.ADCRate)
                                      : (transmit ? c.TxInputRate : c.RxOutputRate);
        const double step = double(top) / (count - 1);

        AnalogResponse(m_butterworthPoles.data(), 3, transmit ? c.TxBBFCorner : c.RxBBFCorner, 0.0,
                       step, count, analog.get());
        m_analog.Set(analog.get(), count, 0.0, step);

        CHArrayMath::ValueFill(CHComplex(1.0f, 0.0f), digital.get(), count);
        for (const Stage& s : transmit ? TransmitStages(c) : ReceiveStages(c)) {
            DigitalResponse(s.taps.data(), static_cast<int>(s.taps.size()), s.rateHz, 0.0, step,
                            count, stage.get());
            CHArrayMath::ArrayMult(digital.get(), stage.get(), count);
        }
        m_digital.Set(digital.get(), count, 0.0, step);

        CHArrayMath::ArrayMult(analog.get(), digital.get(), count);
        m_total.Set(analog.get(), count, 0.0, step);
    } catch (CHError& e) {
        e.AppendToCallStack(kComputeMethod);
        throw;
    } catch (const std::bad_alloc&) {
        throw CHError(CHError::kAllocation, kComputeMethod);
    }
}

void CHAD937XBBConfigResponse::AnalogResponse(const CHComplex* poles, int order, double cornerHz,
                                              double startHz, double stepHz, int count,
                                              CHComplex* response) const {
    try {
        CHChainResponseBlocks::PoleProductResponse(poles, order, cornerHz, startHz, stepHz, count,
                                                   response);
    } catch (CHError& e) {
        e.AppendToCallStack("CHAD937XBBConfigResponse::AnalogResponse");
        throw;
    }
}

void CHAD937XBBConfigResponse::DigitalResponse(const std::int16_t* taps, int numTaps, double rateHz,
                                               double startHz, double stepHz, int count,
                                               CHComplex* response) {
    try {
        CHChainResponseBlocks::StageResponse(Transform(), taps, numTaps, rateHz, startHz, stepHz,
                                             count, response);
    } catch (CHError& e) {
        e.AppendToCallStack("CHAD937XBBConfigResponse::DigitalResponse");
        throw;
    } catch (const std::bad_alloc&) {
        throw CHError(CHError::kAllocation, "CHAD937XBBConfigResponse::DigitalResponse");
    }
}
