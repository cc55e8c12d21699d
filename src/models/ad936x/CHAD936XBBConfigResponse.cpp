/*
 * Computes the complex analog, digital and total responses of both directions of a stored
 * configuration on a linear grid starting at 0 Hz. Compute checks the range settings and clears
 * all six outputs. For each valid direction it builds a Chain from the configuration's parts, and
 * ComputeChain fills the analog, digital and product arrays in turn using one shared set of work
 * arrays. The chain description itself (corners, converter hold and stages) comes from
 * CHAD936XChainParts.
 */
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/common/CHChainResponseBlocks.h"

// The three arrays are references to the calculator's own outputs, so ComputeChain writes its
// results straight into them.
struct CHAD936XBBConfigResponse::Chain {
    double topHz;
    bool analogValid;
    bool digitalValid;
    CHAD936XChainParts parts;
    CHCArrayFD& analog;
    CHCArrayFD& digital;
    CHCArrayFD& total;
};

namespace {

// Any type other than the first two gives the custom top; Compute rejects out-of-range types
// before this value is used.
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
        // The custom check comes first but only applies to kRangeCustom; any other unknown type
        // falls to the range check below.
        if (m_freqRangeType == kRangeCustom && m_customMaxFreqHz <= 0.0)
            throw CHError("Invalid custom frequency range.");
        if (m_freqRangeType < kRangeConverter || m_freqRangeType > kRangeCustom)
            throw CHError("Invalid type of frequency range.");
        const int count = GridCount();

        // Clearing every output first is what leaves a direction not marked valid empty after a
        // recompute.
        for (CHCArrayFD* array :
             {&m_txAnalog, &m_txDigital, &m_txTotal, &m_rxAnalog, &m_rxDigital, &m_rxTotal})
            array->Clear();
        Transform();
        // One set of work arrays serves both directions, with the receive pass following the
        // transmit one.
        WorkArrays work(count);
        const CHAD936XBBConfig& c = *m_config;
        if (c.TxValid) {
            const Chain tx{
                TopFrequency(m_freqRangeType, c.DACRate, c.TxInputRate, m_customMaxFreqHz),
                c.TxAnalogValid,
                c.TxDigitalValid,
                CHAD936XChainParts::Of(c, true),
                m_txAnalog,
                m_txDigital,
                m_txTotal};
            ComputeChain(tx, count, work);
        }
        if (c.RxValid) {
            const Chain rx{
                TopFrequency(m_freqRangeType, c.ADCRate, c.RxOutputRate, m_customMaxFreqHz),
                c.RxAnalogValid,
                c.RxDigitalValid,
                CHAD936XChainParts::Of(c, false),
                m_rxAnalog,
                m_rxDigital,
                m_rxTotal};
            ComputeChain(rx, count, work);
        }
    });
}

void CHAD936XBBConfigResponse::ComputeChain(const Chain& chain, int count, WorkArrays& work) {
    // Using count - 1 intervals puts the last point exactly on topHz. Example: a 30.72 MHz top
    // with 1025 points gives a 30 kHz step.
    const double step = chain.topHz / (count - 1);
    const CHComplex one(1.0f, 0.0f);
    if (chain.analogValid) {
        CHArrayMath::ValueFill(one, work.analog.get(), count);
        // The analog part starts from 1, then multiplies in the third-order section built from the
        // base's poles, then the first-order section, then the converter's sinc power.
        AnalogResponse(m_butterworthPoles.data(), 3, chain.parts.corners.thirdOrderHz, 0.0, step,
                       count, work.stage.get());
        CHArrayMath::ArrayMult(work.analog.get(), work.stage.get(), count);
        AnalogResponse(chain.parts.corners.firstOrderHz, 0.0, step, count, work.stage.get());
        CHArrayMath::ArrayMult(work.analog.get(), work.stage.get(), count);
        CHChainResponseBlocks::MultiplyBySinc(chain.parts.converterHz,
                                              chain.parts.converterSincPower, 0.0, step, count,
                                              work.analog.get());
        chain.analog.Set(work.analog.get(), count, 0.0, step);
    }
    if (chain.digitalValid) {
        StageProduct(chain.parts.stages, step, count, work);
        chain.digital.Set(work.digital.get(), count, 0.0, step);
    }
    if (chain.analogValid && chain.digitalValid) {
        // The total multiplies the two arrays just stored, so it exists only when both parts do.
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
