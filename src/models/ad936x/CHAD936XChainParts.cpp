/*
 * Builds the description of one direction of a configuration as the chip runs it, then evaluates
 * it in double precision. Of gathers the tuned corners, the converter rate with its sinc power,
 * and the enabled stages as tap spans with their rates. Evaluate multiplies the analog magnitude
 * by each stage's normalised tap sum, using a cosine series for symmetric taps. EvaluateComplex
 * keeps the phase, with each stage's origin at tap size / 2. GroupDelay adds the pole delays of
 * the analog sections to each stage's tap-moment delay.
 */
#include "models/ad936x/CHAD936XChainParts.h"

#include "models/ad936x/CHAD936XStageTables.h"
#include "models/common/CHChainResponseBlocks.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// A FIR that has taps but factor 0 counts as bypassed and is left out.
bool FIRInUse(int tapCount, const std::int16_t* taps, int factor) {
    return tapCount > 0 && taps && (factor == 1 || factor == 2 || factor == 4);
}

// |1 / prod (s - poles)| of the normalised Butterworth of that order at x = f / corner.
double ButterworthMagnitude(double cornerHz, int order, double f) {
    // Without a corner the section is absent and passes 1. At f = corner the result is 1 / sqrt 2
    // whatever the order, because the loop raises (f / corner)^2 to the order's power.
    if (cornerHz <= 0.0) return 1.0;
    const double squared = (f / cornerHz) * (f / cornerHz);
    double power = squared;
    for (int i = 1; i < order; ++i)
        power *= squared;
    return 1.0 / std::sqrt(1.0 + power);
}

// Poles of the normalised third-order Butterworth in double precision (the calculator's are
// single): -sin(t) + j cos(t), t = (2k + 1) pi / 6.
std::complex<double> ButterworthPole(int k) {
    // k = 0, 1, 2 give about -0.5 + 0.866j, -1 and -0.5 - 0.866j.
    const double t = (2 * k + 1) * std::numbers::pi / 6.0;
    return {-std::sin(t), std::cos(t)};
}

// 1 / prod (j f / corner - poles) of the third-order section, 1 without a corner.
std::complex<double> ThirdOrder(double cornerHz, double f) {
    if (cornerHz <= 0.0) return 1.0;
    std::complex<double> product = 1.0;
    for (int k = 0; k < 3; ++k)
        product *= std::complex<double>(0.0, f / cornerHz) - ButterworthPole(k);
    return 1.0 / product;
}

std::complex<double> FirstOrder(double cornerHz, double f) {
    if (cornerHz <= 0.0) return 1.0;
    return 1.0 / std::complex<double>(1.0, f / cornerHz);
}

// d/df of the phase lag of 1 / (j f / corner - pole) over 2 pi: its group delay in seconds.
double PoleDelay(double cornerHz, std::complex<double> pole, double f) {
    // The phase of 1 / (jx - p) falls with slope a / (a^2 + b^2) in x, and dividing by 2 pi corner
    // turns that slope into seconds. Example: the first-order pole -1 at 0 Hz gives 1 / (2 pi
    // corner), about 159 ns for a 1 MHz corner.
    const double a = -pole.real(), b = f / cornerHz - pole.imag();
    return a / (a * a + b * b) / (2.0 * std::numbers::pi * cornerHz);
}

// The same normalisation as the calculator's: the tap sum, or the tap magnitudes when that is 0.
double UnityGainDivisor(std::span<const std::int16_t> taps) {
    // Example: taps {1, -1} sum to 0, so their magnitudes give 2. All-zero or empty taps give 0,
    // which the evaluators turn into a zero response. fabs keeps a negative sum from flipping the
    // response's sign.
    double sum = 0.0, magnitudes = 0.0;
    for (const std::int16_t t : taps) {
        sum += t;
        magnitudes += std::abs(t);
    }
    return std::fabs(sum != 0.0 ? sum : magnitudes);
}

// cos(k turn) for k = 0, 1, 2, ... in turn: by the angle-sum rule from the last value, computed
// afresh every kFreshEvery steps so that rounding cannot pile up.
class CosineWalk {
public:
    explicit CosineWalk(double turn)
        : m_turn(turn), m_cosTurn(std::cos(turn)), m_sinTurn(std::sin(turn)) {}

    double Next() {
        constexpr int kFreshEvery = 64;
        // Every 64th step, k = 0 included, takes cos and sin directly; between those steps the
        // angle-sum rule advances one turn.
        if (m_k % kFreshEvery == 0) {
            m_cos = std::cos(m_k * m_turn);
            m_sin = std::sin(m_k * m_turn);
        } else {
            // The new cosine is held aside because the sine update still needs the old one.
            const double next = m_cos * m_cosTurn - m_sin * m_sinTurn;
            m_sin = m_sin * m_cosTurn + m_cos * m_sinTurn;
            m_cos = next;
        }
        ++m_k;
        return m_cos;
    }

private:
    double m_turn, m_cosTurn, m_sinTurn;
    double m_cos = 1.0, m_sin = 0.0;
    int m_k = 0;
};

bool Symmetric(std::span<const std::int16_t> taps) {
    // Compares the first half with the reversed sequence. An odd middle tap is not checked, and 0
    // or 1 taps count as symmetric.
    return std::equal(taps.begin(), taps.begin() + taps.size() / 2, taps.rbegin());
}

} // namespace

// Transmit stages are listed from the input outward and receive stages from the ADC inward, each
// at its faster-side rate. A transmit stage is evaluated at its output rate (HB1 at 2 x TFRate,
// which is T1Rate under the producers' rule), and a receive stage at its input rate.
CHAD936XChainParts CHAD936XChainParts::Of(const CHAD936XBBConfig& c, bool transmit, bool withFIR) {
    namespace T = CHAD936XStageTables;
    CHAD936XChainParts parts;
    if (transmit) {
        parts.corners = CHAD936XAnalogTuning::ChainCorners(
            true, c.TxBandwidth, c.BBPLLRate, c.TxThirdOrderCorner, c.TxFirstOrderCorner);
        parts.converterHz = c.DACRate;
        // The DAC's hold is a single sinc, while the ADC's is cubed.
        parts.converterSincPower = 1;
        if (withFIR && FIRInUse(c.TxFIRTapCount, c.GetTxFIRTaps(), c.TxFIRFactor))
            parts.stages.push_back({{c.GetTxFIRTaps(), static_cast<std::size_t>(c.TxFIRTapCount)},
                                    double(c.TxInputRate) * c.TxFIRFactor});
        if (c.TxHB1Factor == 2) parts.stages.push_back({T::kTxHB1, 2.0 * c.TFRate});
        if (c.TxHB2Factor == 2) parts.stages.push_back({T::kTxHB2, 2.0 * c.T1Rate});
        if (c.TxHB3Factor == 2) parts.stages.push_back({T::kTxHB3, 2.0 * c.T2Rate});
        // HB3 factors 2 and 3 exclude each other, so at most one of these two stages is added.
        if (c.TxHB3Factor == 3) parts.stages.push_back({T::kTxINT3, 3.0 * c.T2Rate});
    } else {
        parts.corners = CHAD936XAnalogTuning::ChainCorners(
            false, c.RxBandwidth, c.BBPLLRate, c.RxThirdOrderCorner, c.RxFirstOrderCorner);
        parts.converterHz = c.ADCRate;
        parts.converterSincPower = 3;
        if (c.RxHB3Factor == 2) parts.stages.push_back({T::kRxHB3, double(c.ADCRate)});
        if (c.RxHB3Factor == 3) parts.stages.push_back({T::kRxDEC3, double(c.ADCRate)});
        if (c.RxHB2Factor == 2) parts.stages.push_back({T::kRxHB2, double(c.R2Rate)});
        if (c.RxHB1Factor == 2) parts.stages.push_back({T::kRxHB1, double(c.R1Rate)});
        if (withFIR && FIRInUse(c.RxFIRTapCount, c.GetRxFIRTaps(), c.RxFIRFactor))
            parts.stages.push_back(
                {{c.GetRxFIRTaps(), static_cast<std::size_t>(c.RxFIRTapCount)}, double(c.RFRate)});
    }
    return parts;
}

namespace CHAD936XChainMagnitude {

double Analog(const CHAD936XAnalogTuning::Corners& corners, double f) {
    return ButterworthMagnitude(corners.thirdOrderHz, 3, f) *
           ButterworthMagnitude(corners.firstOrderHz, 1, f);
}

std::vector<double> Evaluate(const CHAD936XChainParts& parts, double stepHz, int count) {
    std::vector<double> magnitude(count);
    // The analog and converter magnitudes come first; every stage then multiplies in.
    for (int k = 0; k < count; ++k) {
        const double f = k * stepHz;
        magnitude[k] = Analog(parts.corners, f) *
                       std::fabs(CHChainResponseBlocks::ConverterHold(parts.converterHz,
                                                                      parts.converterSincPower, f));
    }
    for (const CHChainResponseBase::Stage& stage : parts.stages) {
        const double divisor = UnityGainDivisor(stage.taps);
        // A stage with no usable gain zeroes the whole result, and later stages leave it at 0.
        if (divisor == 0.0) {
            std::fill(magnitude.begin(), magnitude.end(), 0.0);
            continue;
        }
        if (Symmetric(stage.taps)) {
            // Linear phase: |sum| is |the cosine series about the centre|, walked by the
            // Chebyshev recurrence from one or two cosines per point.
            const std::span<const std::int16_t> taps = stage.taps;
            const std::size_t n = taps.size();
            const bool odd = n % 2 == 1;
            // Radians per grid step at the stage's own rate. Example: a 30 kHz step at 61.44 MHz
            // gives about 0.00307.
            const double turn = 2.0 * std::numbers::pi * stepHz / stage.rateHz;
            CosineWalk walk(turn);
            for (int k = 0; k < count; ++k) {
                const double theta = k * turn;
                const double cosine = walk.Next();
                // Odd length: cos(m theta) for m = 0, 1, ...; even: cos((m + 1/2) theta) for
                // m = -1, 0, ... (the first two equal).
                double previous = odd ? 1.0 : std::cos(theta / 2.0);
                double current = odd ? cosine : previous;
                // Example: taps {1, 2, 1} give 2 + 2 x 1 x cos theta, so 4 at 0 Hz (4 / divisor 4
                // = 1) and 0 at theta = pi.
                double sum = odd ? double(taps[n / 2]) : 0.0;
                for (std::size_t i = n / 2 + (odd ? 1 : 0); i < n; ++i) {
                    sum += 2.0 * double(taps[i]) * current;
                    const double next = 2.0 * cosine * current - previous;
                    previous = current;
                    current = next;
                }
                magnitude[k] *= std::fabs(sum) / divisor;
            }
            continue;
        }
        // Only the magnitude is kept here, so the tap origin does not matter.
        for (int k = 0; k < count; ++k) {
            // One rotation per point; the phasor's powers walk the taps.
            const double theta = -2.0 * std::numbers::pi * k * stepHz / stage.rateHz;
            const std::complex<double> turn = std::polar(1.0, theta);
            std::complex<double> phasor = 1.0, sum = 0.0;
            for (const std::int16_t t : stage.taps) {
                sum += double(t) * phasor;
                phasor *= turn;
            }
            magnitude[k] *= std::abs(sum) / divisor;
        }
    }
    return magnitude;
}

std::vector<std::complex<double>> EvaluateComplex(const CHAD936XChainParts& parts, double stepHz,
                                                  int count) {
    std::vector<std::complex<double>> response(count);
    for (int k = 0; k < count; ++k) {
        const double f = k * stepHz;
        response[k] =
            ThirdOrder(parts.corners.thirdOrderHz, f) * FirstOrder(parts.corners.firstOrderHz, f) *
            CHChainResponseBlocks::ConverterHold(parts.converterHz, parts.converterSincPower, f);
    }
    for (const CHChainResponseBase::Stage& stage : parts.stages) {
        const double divisor = UnityGainDivisor(stage.taps);
        // Integer halving: 5 taps give origin 2 (the centre), while 4 taps also give 2, half a tap
        // past their centre at 1.5.
        const double origin = double(stage.taps.size() / 2);
        for (int k = 0; k < count; ++k) {
            // One rotation per point; the phasor's powers walk the taps.
            const double theta = -2.0 * std::numbers::pi * k * stepHz / stage.rateHz;
            const std::complex<double> turn = std::polar(1.0, theta);
            // Starting the phasor at -theta x origin puts tap n at exponent n - origin, so an odd
            // symmetric stage comes out real.
            std::complex<double> phasor = std::polar(1.0, -theta * origin), sum = 0.0;
            for (const std::int16_t t : stage.taps) {
                sum += double(t) * phasor;
                phasor *= turn;
            }
            // A dead stage zeroes the response instead of dividing by 0.
            response[k] *= divisor == 0.0 ? 0.0 : sum / divisor;
        }
    }
    return response;
}

std::vector<double> GroupDelay(const CHAD936XChainParts& parts, double stepHz, int count) {
    std::vector<double> delay(count, 0.0);
    for (int k = 0; k < count; ++k) {
        const double f = k * stepHz;
        if (parts.corners.thirdOrderHz > 0.0)
            for (int p = 0; p < 3; ++p)
                delay[k] += PoleDelay(parts.corners.thirdOrderHz, ButterworthPole(p), f);
        if (parts.corners.firstOrderHz > 0.0)
            delay[k] += PoleDelay(parts.corners.firstOrderHz, -1.0, f);
    }
    for (const CHChainResponseBase::Stage& stage : parts.stages) {
        const double origin = double(stage.taps.size() / 2);
        for (int k = 0; k < count; ++k) {
            // Re(sum (n - origin) t[n] z^n / sum t[n] z^n) samples of the stage's rate.
            const double theta = -2.0 * std::numbers::pi * k * stepHz / stage.rateHz;
            const std::complex<double> turn = std::polar(1.0, theta);
            std::complex<double> phasor = 1.0, sum = 0.0, moment = 0.0;
            double n = -origin;
            for (const std::int16_t t : stage.taps) {
                sum += double(t) * phasor;
                moment += n * double(t) * phasor;
                phasor *= turn;
                n += 1.0;
            }
            // The delay is in samples of the stage, divided by its rate to give seconds, and a
            // point where the sum is 0 adds nothing. Example: a symmetric odd stage gives 0, and a
            // symmetric 4-tap stage gives -0.5 samples, since its centre at 1.5 lies half a tap
            // before the origin.
            if (std::abs(sum) > 0.0) delay[k] += (moment / sum).real() / stage.rateHz;
        }
    }
    return delay;
}

} // namespace CHAD936XChainMagnitude
