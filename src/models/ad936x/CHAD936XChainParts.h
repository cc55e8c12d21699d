#pragma once

#include "models/ad936x/CHAD936XAnalogTuning.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/common/CHChainResponseBase.h"

#include <complex>
#include <vector>

// What shapes one direction of a configuration as the chip runs it: the tuned analog corners,
// the converter's hold and every enabled digital stage at its own rate. The response calculator
// and the compensated design's double-precision chain read them from here, so both model the
// same chain. The stages point into the configuration's taps: keep it alive while they are used.
struct CHAD936XChainParts {
    CHAD936XAnalogTuning::Corners corners;
    double converterHz; // DAC (transmit) or ADC (receive) rate
    int converterSincPower;
    // In the order they multiply into the digital response; the FIR only when it is in use.
    std::vector<CHChainResponseBase::Stage> stages;

    // The parts of the transmit (else the receive) direction; withFIR false leaves the FIR out.
    static CHAD936XChainParts Of(const CHAD936XBBConfig& config, bool transmit,
                                 bool withFIR = true);
};

namespace CHAD936XChainMagnitude {

// |analog x digital| of parts at f = k stepHz, k = 0 ... count - 1, in double precision: the
// Butterworth and first-order sections in closed form, the converter's sinc power, and each
// stage as a direct sum over its taps normalised to unity gain at 0 Hz.
std::vector<double> Evaluate(const CHAD936XChainParts& parts, double stepHz, int count);

// |analog| alone at f: the third-order Butterworth and the first-order section at corners.
double Analog(const CHAD936XAnalogTuning::Corners& corners, double f);

// The same response as Evaluate with its phase (Evaluate keeps to magnitudes, for speed): the
// analog sections' poles, the converter's sinc with its sign, each stage with its time origin at
// tap numTaps / 2 as the response calculator has it.
std::vector<std::complex<double>> EvaluateComplex(const CHAD936XChainParts& parts, double stepHz,
                                                  int count);

// The group delay (s) of parts at the same points, with each stage's time origin as above: the
// analog sections in closed form, each stage from its taps (the fixed tables are symmetric, so
// only the FIR's can bend it), the converter's hold none. Points where a stage's response is 0
// have no delay of their own; take the figure over a pass band.
std::vector<double> GroupDelay(const CHAD936XChainParts& parts, double stepHz, int count);

} // namespace CHAD936XChainMagnitude
