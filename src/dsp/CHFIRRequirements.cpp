/*
 * Validates the numbers a user gives a FIR design (band edges, ripple, attenuation, tap counts and
 * pulse-shaping rates) and throws a CHError with a readable message on the first one that fails.
 * Most range tests are written as negated comparisons so that NaN fails them. CheckLowpass first
 * runs the two checks that SetBands also uses, so their established messages take precedence, and
 * then adds stricter rules. The public entry points run inside CHCallGuard under their own names.
 */
#include "dsp/CHFIRRequirements.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The allowance above half the sample rate for a lowpass band edge (Hz).
constexpr double kEdgeSlackHz = 1.0;

// A value for a message: up to 10 significant digits, no exponent for ordinary rates.
std::string Text(double value) {
    char text[64];
    // %.10g chooses fixed or exponent form by magnitude and drops trailing zeros: 48000 prints as
    // 48000 and 0.35 as 0.35.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// A rate whose reciprocal (the sample period) is finite as well.
bool UsableRate(double rateHz) {
    // A positive subnormal rate passes the first two tests, but its reciprocal overflows to
    // infinity, so it is refused; NaN fails the first test.
    return rateHz > 0.0 && std::isfinite(rateHz) && std::isfinite(1.0 / rateHz);
}

void CheckLevel(double levelDb, const char* what) {
    // The sign is dropped, so -60 dB and 60 dB are the same attenuation; 0 dB and NaN both fail
    // the negated test.
    const double size = std::fabs(levelDb);
    if (!(size > 0.0 && size <= CHFIRRequirements::kMaxLevelDb))
        throw CHError(std::string("Invalid ") + what + ": " + Text(levelDb) +
                      " dB. It must be above 0 dB and at most " +
                      Text(CHFIRRequirements::kMaxLevelDb) + " dB.");
}

} // namespace

void CHFIRRequirements::CheckLowpassEdges(double passFreqHz, double stopFreqHz,
                                          double sampleRateHz) {
    if (!(sampleRateHz > 0.0)) throw CHError("Invalid sample rate.");
    const double halfRate = sampleRateHz / 2.0;
    if (passFreqHz < 0.0) throw CHError("Invalid pass band frequency. Minimum allowed value is 0.");
    // At 48000 Hz, edges of up to 24001 Hz are accepted here; CheckLowpass later narrows the stop
    // edge to below 24000 Hz.
    if (passFreqHz > halfRate + kEdgeSlackHz)
        throw CHError("Invalid pass band frequency. Maximum allowed value is sample_rate / 2.");
    if (stopFreqHz < 0.0) throw CHError("Invalid stop band frequency. Minimum allowed value is 0.");
    if (stopFreqHz > halfRate + kEdgeSlackHz)
        throw CHError("Invalid stop band frequency. Maximum allowed value is sample_rate / 2.");
    // A NaN edge gets past the comparisons above, which are false for NaN, and is refused only
    // here.
    if (!(stopFreqHz > passFreqHz))
        throw CHError("Invalid frequencies, pass band must be less than stop band.");
}

void CHFIRRequirements::CheckRippleAndAttenuation(double passRippleDb, double stopAttenDb) {
    CheckLevel(passRippleDb, "passband ripple");
    CheckLevel(stopAttenDb, "stopband attenuation");
}

void CHFIRRequirements::CheckLowpass(double passFreqHz, double passRippleDb, double stopFreqHz,
                                     double stopAttenDb, double sampleRateHz) {
    CHCallGuard("CHFIRRequirements::CheckLowpass", [&] {
        CheckLowpassEdges(passFreqHz, stopFreqHz, sampleRateHz);
        CheckRippleAndAttenuation(passRippleDb, stopAttenDb);
        // An infinite sample rate gets through CheckLowpassEdges, whose halfRate is then infinite
        // as well, and is refused here.
        if (!UsableRate(sampleRateHz))
            throw CHError("Invalid sample rate: " + Text(sampleRateHz) +
                          " Hz. It must be positive and finite.");
        // CheckLowpassEdges accepts a passband edge of 0; this tighter test refuses it.
        if (!(passFreqHz > 0.0))
            throw CHError("Invalid pass band frequency: " + Text(passFreqHz) +
                          " Hz. It must be above 0 Hz.");
        if (!(stopFreqHz < sampleRateHz / 2.0))
            throw CHError("Invalid stop band frequency: " + Text(stopFreqHz) +
                          " Hz. It must be below half the sample rate (" +
                          Text(sampleRateHz / 2.0) + " Hz), or there is no stop band.");
    });
}

void CHFIRRequirements::CheckNumTaps(int numTaps, int maxTaps) {
    CHCallGuard("CHFIRRequirements::CheckNumTaps", [&] {
        if (numTaps < kMinTaps)
            throw CHError("Invalid number of taps: " + std::to_string(numTaps) +
                          ". A filter needs at least 2 taps.");
        if (numTaps > maxTaps)
            throw CHError("Invalid number of taps: " + std::to_string(numTaps) + ". At most " +
                          std::to_string(maxTaps) + " taps can be designed here.");
    });
}

int CHFIRRequirements::LimitEstimatedNumTaps(int estimate, int maxTaps) {
    return CHCallGuard("CHFIRRequirements::LimitEstimatedNumTaps", [&] {
        if (estimate > maxTaps)
            throw CHError("The estimated number of taps, " + std::to_string(estimate) +
                          ", is above the maximum of " + std::to_string(maxTaps) +
                          ". Widen the transition band or relax the ripple or attenuation.");
        // An estimate of 1, 0 or below is returned as 2, so a returned count is always designable.
        return estimate < kMinTaps ? kMinTaps : estimate;
    });
}

void CHFIRRequirements::CheckStandard(double sampleRateHz, double symbolRateHz, double rollOff,
                                      bool rootRaised) {
    CHCallGuard("CHFIRRequirements::CheckStandard", [&] {
        if (!UsableRate(sampleRateHz))
            throw CHError("Invalid sample rate: " + Text(sampleRateHz) +
                          " Hz. It must be positive and finite.");
        // The negated test also refuses a NaN symbol rate; equal rates, one sample per symbol, are
        // accepted.
        if (!(UsableRate(symbolRateHz) && symbolRateHz <= sampleRateHz))
            throw CHError("Invalid symbol rate: " + Text(symbolRateHz) +
                          " Hz. It must be positive and at most the sample rate (" +
                          Text(sampleRateHz) + " Hz).");
        if (!std::isfinite(rollOff))
            throw CHError("Invalid roll-off factor: " + Text(rollOff) + ". It must be finite.");
        // A raised cosine with a negative factor passes, because MakeRaisedCosineTaps clamps it to
        // 0 and RollOffNote tells the user.
        if (rootRaised && rollOff < 0.0)
            throw CHError("Invalid roll-off factor: " + Text(rollOff) +
                          ". A root raised cosine needs one of 0 or more.");
    });
}

std::string CHFIRRequirements::RollOffNote(double rollOff, bool rootRaised) {
    // Example: -0.2 gives "... -0.2 is used as 0." and 1.5 gives "... 1.5 is used as 1.", matching
    // the std::clamp in MakeRaisedCosineTaps.
    if (rootRaised || (rollOff >= 0.0 && rollOff <= 1.0)) return {};
    return "Note: a raised cosine takes roll-off factors from 0 to 1; " + Text(rollOff) +
           " is used as " + (rollOff < 0.0 ? "0." : "1.");
}
