/*
 * Evaluates the frequency-response building blocks: third-order Butterworth poles, an analog
 * pole-product response, the converter sinc hold and an FIR stage through a chirp-z transform.
 * Each response function checks its arguments before writing anything. It then writes count
 * complex values on the grid startHz + i·stepHz into the caller's array.
 */
#include "models/common/CHChainResponseBlocks.h"

#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "dsp/CHCZT.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

struct FreeBuffer {
    void operator()(void* buffer) const { CHArrayMath::Free(buffer); }
};
using FloatBuffer = std::unique_ptr<float, FreeBuffer>;
using ComplexBuffer = std::unique_ptr<CHComplex, FreeBuffer>;

void CheckResponseArgs(const CHComplex* response, int count) {
    if (!response) throw CHError("Null pointer to response array.");
    // At least one point is required; the caller owns the response array and must size it to
    // count.
    if (count < 1) throw CHError("Invalid number of frequency points.");
}

} // namespace

namespace CHChainResponseBlocks {

std::array<CHComplex, 3> ButterworthPoles() {
    constexpr double kPi = std::numbers::pi;
    std::array<CHComplex, 3> poles;
    for (int k = 0; k < 3; ++k) {
        // The poles lie at angles (2k+1)π/6 as (−sin θ, cos θ): k=0 gives (−0.5, 0.866), k=1 gives
        // (−1, 0) and k=2 gives (−0.5, −0.866), all in the left half-plane.
        const double theta = (2 * k + 1) * kPi / 6.0;
        poles[k] = CHComplex(-std::sin(theta), std::cos(theta));
    }
    return poles;
}

void PoleProductResponse(const CHComplex* poles, int order, double cornerHz, double startHz,
                         double stepHz, int count, CHComplex* response) {
    if (!poles) throw CHError("Null pointer to poles array.");
    if (order < 1) throw CHError("Invalid filter order.");
    CheckResponseArgs(response, count);
    const CHComplex one(1.0f, 0.0f);
    // A non-positive corner skips the division by cornerHz and returns a flat 1.
    if (cornerHz <= 0.0) {
        CHArrayMath::ValueFill(one, response, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The frequency is normalised to the corner, so f = cornerHz gives s = j. With the three
        // Butterworth poles the product is 1 at s = 0, which gives unity gain at DC, and its
        // magnitude is √2 at s = j.
        const CHComplex s(0.0, (startHz + i * stepHz) / cornerHz);
        CHComplex product = s - poles[0];
        for (int k = 1; k < order; ++k)
            product = product * (s - poles[k]);
        response[i] = one / product;
    }
}

void FirstOrderResponse(double cornerHz, double startHz, double stepHz, int count,
                        CHComplex* response) {
    // A single pole at −1 gives 1/(1 + j f/cornerHz), whose magnitude at the corner is 1/√2.
    const CHComplex pole(-1.0f, 0.0f);
    PoleProductResponse(&pole, 1, cornerHz, startHz, stepHz, count, response);
}

double ConverterHold(double rateHz, int power, double fHz) {
    if (rateHz <= 0.0) return 1.0;
    constexpr double kPi = std::numbers::pi;
    const double x = kPi * fHz / rateHz;
    // The x == 0 case avoids 0/0 at DC. At f = rateHz/2, x = π/2 and the sinc is 2/π ≈ 0.637.
    const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
    // pow(s, 1) is s exactly; the transmit side's hold asks it at every point.
    return power == 1 ? sinc : std::pow(sinc, power);
}

void MultiplyBySinc(double rateHz, int power, double startHz, double stepHz, int count,
                    CHComplex* response) {
    CheckResponseArgs(response, count);
    // A non-positive rate leaves the response untouched instead of dividing by it.
    if (rateHz <= 0.0) return;
    for (int i = 0; i < count; ++i) {
        // The factor is real, so both parts are scaled alike and the phase is kept.
        const auto factor = static_cast<float>(ConverterHold(rateHz, power, startHz + i * stepHz));
        response[i] = CHComplex(response[i].re * factor, response[i].im * factor);
    }
}

void StageResponse(CHCZT& czt, const std::int16_t* taps, int numTaps, double rateHz, double startHz,
                   double stepHz, int count, CHComplex* response) {
    if (!taps) throw CHError("Null pointer to taps array.");
    if (numTaps <= 0) throw CHError("Invalid number of taps.");
    if (rateHz <= 0.0) throw CHError("Invalid sample rate.");
    CheckResponseArgs(response, count);

    const FloatBuffer scaled(CHArrayMath::AllocFloat(numTaps));
    CHArrayMath::CopyArray(taps, scaled.get(), numTaps);
    // Scaling the taps to sum to numTaps cancels the transform's 1/Nt: unity gain at 0 Hz.
    float sum = CHArrayMath::Sum(scaled.get(), numTaps);
    if (sum == 0.0f) {
        // No gain at 0 Hz to normalise to (a band-pass or all-zero set): use the tap magnitudes.
        for (int k = 0; k < numTaps; ++k)
            sum += std::fabs(scaled.get()[k]);
    }
    // An all-zero tap set still sums to 0 and is left unscaled.
    if (sum != 0.0f)
        CHArrayMath::ArrayScalarMult(scaled.get(), static_cast<float>(numTaps) / sum, numTaps);
    const ComplexBuffer input(CHArrayMath::AllocComplex(numTaps));
    CHArrayMath::CopyArray(scaled.get(), input.get(), numTaps);

    // The start time −(numTaps/2)/rateHz puts the tap at index numTaps/2 at t = 0. For 35 taps the
    // first tap sits at −17/rateHz; for 34 taps it is index 17, the second of the two middle taps.
    czt.SetTimeParameters(-(numTaps / 2) / rateHz, 1.0 / rateHz, numTaps);
    czt.SetFreqParameters(startHz, stepHz, count);
    czt.Initialize(CHCZT::kTimeToFreq);
    czt.Compute(input.get());
    // Only count outputs are copied; the CZT was set to that many frequencies just above.
    CHArrayMath::CopyArray(czt.GetOutput(), response, count);
}

} // namespace CHChainResponseBlocks
