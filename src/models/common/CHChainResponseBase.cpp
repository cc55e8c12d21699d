/*
 * Holds the steps that the response calculators share. GridCount resolves the point count, and the
 * transform is created lazily and then reused. StageProduct multiplies the responses of one stage
 * list into a working array. AnalogResponse and DigitalResponse wrap the block functions so that
 * their errors carry "<Class>::<method>".
 */
#include "models/common/CHChainResponseBase.h"

#include "core/CHError.h"
#include "models/common/CHChainResponseBlocks.h"

// Each of the four buffers holds count complex values and is freed through FreeBuffer when the
// WorkArrays goes out of scope.
CHChainResponseBase::WorkArrays::WorkArrays(int count)
    : analog(CHArrayMath::AllocComplex(count)), digital(CHArrayMath::AllocComplex(count)),
      stage(CHArrayMath::AllocComplex(count)), product(CHArrayMath::AllocComplex(count)) {}

CHChainResponseBase::CHChainResponseBase(const char* className)
    : m_butterworthPoles(CHChainResponseBlocks::ButterworthPoles()), m_className(className) {}

std::string CHChainResponseBase::Name(const char* method) const {
    return std::string(m_className) + "::" + method;
}

int CHChainResponseBase::GridCount() {
    // Automatic mode overwrites m_numFreqs, so GetNumFreqs reports the count actually used. A
    // manual count below 2 is refused because the step divides by count - 1.
    if (m_autoNumFreqs)
        m_numFreqs = kAutoNumFreqs;
    else if (m_numFreqs < 2)
        throw CHError("Invalid number of output frequencies.");
    return m_numFreqs;
}

CHCZT& CHChainResponseBase::Transform() {
    // Only the first call allocates; later stages and Computes reuse the same CZT and
    // re-parameterise it.
    if (!m_czt) m_czt = std::make_unique<CHCZT>();
    return *m_czt;
}

void CHChainResponseBase::StageProduct(const std::vector<Stage>& stages, double stepHz, int count,
                                       WorkArrays& work) {
    // Starting from 1 makes an empty stage list a flat unity response. Each stage is evaluated
    // into work.stage and then multiplied into work.digital.
    CHArrayMath::ValueFill(CHComplex(1.0f, 0.0f), work.digital.get(), count);
    for (const Stage& stage : stages) {
        DigitalResponse(stage.taps.data(), static_cast<int>(stage.taps.size()), stage.rateHz, 0.0,
                        stepHz, count, work.stage.get());
        CHArrayMath::ArrayMult(work.digital.get(), work.stage.get(), count);
    }
}

void CHChainResponseBase::AnalogResponse(const CHComplex* poles, int order, double cornerHz,
                                         double startHz, double stepHz, int count,
                                         CHComplex* response) const {
    CHCallGuard(Name("AnalogResponse").c_str(), [&] {
        CHChainResponseBlocks::PoleProductResponse(poles, order, cornerHz, startHz, stepHz, count,
                                                   response);
    });
}

void CHChainResponseBase::DigitalResponse(const std::int16_t* taps, int numTaps, double rateHz,
                                          double startHz, double stepHz, int count,
                                          CHComplex* response) {
    // This method is non-const because Transform may create the CZT on first use.
    CHCallGuard(Name("DigitalResponse").c_str(), [&] {
        CHChainResponseBlocks::StageResponse(Transform(), taps, numTaps, rateHz, startHz, stepHz,
                                             count, response);
    });
}
