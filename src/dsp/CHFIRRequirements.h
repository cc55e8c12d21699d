#pragma once

#include <string>

// What a user asks of a FIR design, checked before any work is done. Each check throws a
// CHError whose message names the offending value (frequencies and rates in Hz, ripple and
// attenuation in dB); where an established message of the designers already covers a case, that
// message is used unchanged.
class CHFIRRequirements {
public:
    // Largest passband ripple and stopband attenuation accepted (dB); far beyond what double
    // precision designs can deliver, so nothing meaningful is refused.
    static constexpr double kMaxLevelDb = 300.0;
    static constexpr int kMinTaps = 2;
    // The stand-alone tools' limit: a lowpass design of this many taps finishes within seconds
    // even when the exchange fails and smaller designs are tried.
    static constexpr int kMaxStandaloneTaps = 1024;

    // The lowpass band requirements, as the designers check them when the bands are set:
    // sampleRateHz > 0; both edges 0 ... sampleRateHz / 2 (1 Hz of slack above);
    // passFreqHz < stopFreqHz. Throws with the designers' established messages.
    static void CheckLowpassEdges(double passFreqHz, double stopFreqHz, double sampleRateHz);
    // Ripple (+/-) and attenuation in dB, the sign ignored: above 0 and at most kMaxLevelDb.
    static void CheckRippleAndAttenuation(double passRippleDb, double stopAttenDb);
    // All of a lowpass requirement: the two checks above, then a finite sample rate, a passband
    // edge above 0 and a stopband edge below half the sample rate (a stop band that is there).
    static void CheckLowpass(double passFreqHz, double passRippleDb, double stopFreqHz,
                             double stopAttenDb, double sampleRateHz);

    // numTaps from kMinTaps to maxTaps.
    static void CheckNumTaps(int numTaps, int maxTaps);
    // An estimate of the taps needed, refused above maxTaps (the estimate is in the message);
    // returns it raised to kMinTaps.
    static int LimitEstimatedNumTaps(int estimate, int maxTaps);

    // Standard pulse-shaping taps: rates positive and finite (their reciprocals too), the
    // symbol rate at most the sample rate, a finite roll-off factor, and for the root raised
    // cosine one not below 0 (a negative one divides by zero where (4 x rollOff x R x t)^2 is
    // 1). The raised cosine limits its roll-off to 0 ... 1 itself (RollOffNote).
    static void CheckStandard(double sampleRateHz, double symbolRateHz, double rollOff,
                              bool rootRaised);
    // "Note: ..." for a raised cosine roll-off outside 0 ... 1, which the generator limits;
    // empty otherwise.
    static std::string RollOffNote(double rollOff, bool rootRaised);
};
