#pragma once

#include "dsp/CHLowPassFIRDesignBase.h"

#include <string>

// The equiripple lowpass designer of the stand-alone "Lowpass FIR Filter Design" tool: its
// response is that of the float taps, and it writes coefficient files.
class CHLowPassFIRDesign : public CHLowPassFIRDesignBase {
public:
    CHLowPassFIRDesign() : CHLowPassFIRDesignBase("CHLowPassFIRDesign") {}

    // Taps needed for the lowpass requirements (Herrmann, Rabiner and Chan): frequencies in Hz
    // with passFreqHz < stopFreqHz, sampleRateHz > 0; ripple (+/-) and attenuation in dB.
    static int EstimateNumCoeffs(double passFreqHz, double passRippleDb, double stopFreqHz,
                                 double stopAttenDb, double sampleRateHz);

    // Response of the float taps on nFreqs >= 2 points from startHz to stopHz (the callers use
    // 0, sampleRateHz / 2, 1001), and the ripple and attenuation measured on it.
    void CalcResponse(double startHz, double stopHz, int nFreqs, double passFreqHz,
                      double stopFreqHz, double sampleRateHz);

    // Writes the taps of the last design in format 0 ... 6 (CHFIRCoeffFile) to path, through a
    // temporary file renamed over the target, so a failed save leaves any old file intact.
    void SaveCoeffsToFile(const std::string& path, int format) const;
};
