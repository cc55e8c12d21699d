#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "models/ad936x/CHAD936XAnalogTuning.h"
#include "models/ad936x/CHAD936XStageTables.h"
#include "models/common/CHChainResponseBlocks.h"

#include <span>
#include <vector>

struct CHAD936XBBConfigResponse::Chain {
    double topHz;
    bool analogValid;
    bool digitalValid;
    CHAD936XAnalogTuning::Corners corners;
    double converterHz; // the converter's hold shapes the analog section
    int converterSincPower;
    std::vector<Stage> stages; // in the order they multiply into the digital response
    CHCArrayFD& analog;
    CHCArrayFD& digital;
    CHCArrayFD& total;
};

namespace {

bool FIRInUse(int tapCount, const std::int16_t* taps, int factor) {
    return tapCount > 0 && taps && (factor == 1 || factor == 2 || factor == 4);
}

double TopFrequency(int rangeType, std::uint32_t converterHz, std::uint32_t basebandHz,
                    double customHz) {
    switch (rangeType) {
    case CHAD936XBBConfigResponse::kRangeConverter:
        return converterHz;
    case CHAD936XBBConfigResponse::kRangeBaseband:
        return basebandHz;
    default:
        return customHz;
    }
}

} // namespace

CHAD936XBBConfigResponse::CHAD936XBBConfigResponse()
    : CHChainResponseBase("CHAD936XBBConfigResponse") {}

void CHAD936XBBConfigResponse::Compute() {
    RunCompute(m_config != nullptr, [&] {
        if (m_freqRangeType == kRangeCustom && m_customMaxFreqHz <= 0.0)
            throw CHError("Invalid custom frequency range.");
        if (m_freqRangeType < kRangeConverter || m_freqRangeType > kRangeCustom)
            throw CHError("Invalid type of frequency range.");
        const int count = GridCount();

        for (CHCArrayFD* array :
             {&m_txAnalog, &m_txDigital, &m_txTotal, &m_rxAnalog, &m_rxDigital, &m_rxTotal})
            array->Clear();
        Transform();
        WorkArrays work(count);
        const CHAD936XBBConfig& c = *m_config;
        namespace T = CHAD936XStageTables;
        namespace A = CHAD936XAnalogTuning;

        if (c.TxValid) {
            Chain tx{TopFrequency(m_freqRangeType, c.DACRate, c.TxInputRate, m_customMaxFreqHz),
                     c.TxAnalogValid,
                     c.TxDigitalValid,
                     A::ChainCorners(true, c.TxBandwidth, c.BBPLLRate, c.TxThirdOrderCorner,
                                     c.TxFirstOrderCorner),
                     double(c.DACRate),
                     1,
                     {},
                     m_txAnalog,
                     m_txDigital,
                     m_txTotal};
            if (FIRInUse(c.TxFIRTapCount, c.GetTxFIRTaps(), c.TxFIRFactor))
                tx.stages.push_back({{c.GetTxFIRTaps(), static_cast<std::size_t>(c.TxFIRTapCount)},
                                     double(c.TxInputRate) * c.TxFIRFactor});
            if (c.TxHB1Factor == 2) tx.stages.push_back({T::kTxHB1, 2.0 * c.TFRate});
            if (c.TxHB2Factor == 2) tx.stages.push_back({T::kTxHB2, 2.0 * c.T1Rate});
            if (c.TxHB3Factor == 2) tx.stages.push_back({T::kTxHB3, 2.0 * c.T2Rate});
            if (c.TxHB3Factor == 3) tx.stages.push_back({T::kTxINT3, 3.0 * c.T2Rate});
            ComputeChain(tx, count, work);
        }
        if (c.RxValid) {
            Chain rx{TopFrequency(m_freqRangeType, c.ADCRate, c.RxOutputRate, m_customMaxFreqHz),
                     c.RxAnalogValid,
                     c.RxDigitalValid,
                     A::ChainCorners(false, c.RxBandwidth, c.BBPLLRate, c.RxThirdOrderCorner,
                                     c.RxFirstOrderCorner),
                     double(c.ADCRate),
                     3,
                     {},
                     m_rxAnalog,
                     m_rxDigital,
                     m_rxTotal};
            if (c.RxHB3Factor == 2) rx.stages.push_back({T::kRxHB3, double(c.ADCRate)});
            if (c.RxHB3Factor == 3) rx.stages.push_back({T::kRxDEC3, double(c.ADCRate)});
            if (c.RxHB2Factor == 2) rx.stages.push_back({T::kRxHB2, double(c.R2Rate)});
            if (c.RxHB1Factor == 2) rx.stages.push_back({T::kRxHB1, double(c.R1Rate)});
            if (FIRInUse(c.RxFIRTapCount, c.GetRxFIRTaps(), c.RxFIRFactor))
                rx.stages.push_back({{c.GetRxFIRTaps(), static_cast<std::size_t>(c.RxFIRTapCount)},
                                     double(c.RFRate)});
            ComputeChain(rx, count, work);
        }
    });
}

void CHAD936XBBConfigResponse::ComputeChain(const Chain& chain, int count, WorkArrays& work) {
    const double step = chain.topHz / (count - 1);
    const CHComplex one(1.0f, 0.0f);
    if (chain.analogValid) {
        CHArrayMath::ValueFill(one, work.analog.get(), count);
        AnalogResponse(m_butterworthPoles.data(), 3, chain.corners.thirdOrderHz, 0.0, step, count,
                       work.stage.get());
        CHArrayMath::ArrayMult(work.analog.get(), work.stage.get(), count);
        AnalogResponse(chain.corners.firstOrderHz, 0.0, step, count, work.stage.get());
        CHArrayMath::ArrayMult(work.analog.get(), work.stage.get(), count);
        CHChainResponseBlocks::MultiplyBySinc(chain.converterHz, chain.converterSincPower, 0.0,
                                              step, count, work.analog.get());
        chain.analog.Set(work.analog.get(), count, 0.0, step);
    }
    if (chain.digitalValid) {
        StageProduct(chain.stages, step, count, work);
        chain.digital.Set(work.digital.get(), count, 0.0, step);
    }
    if (chain.analogValid && chain.digitalValid) {
        CHArrayMath::ArrayMult(chain.analog.GetData(), chain.digital.GetData(), work.product.get(),
                               count);
        chain.total.Set(work.product.get(), count, 0.0, step);
    }
}

void CHAD936XBBConfigResponse::AnalogResponse(double cornerHz, double startHz, double stepHz,
                                              int count, CHComplex* response) const {
    CHCallGuard(Name("AnalogResponse").c_str(), [&] {
        CHChainResponseBlocks::FirstOrderResponse(cornerHz, startHz, stepHz, count, response);
    });
}
