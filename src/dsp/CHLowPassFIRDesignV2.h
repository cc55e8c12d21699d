#pragma once

#include "dsp/CHLowPassFIRDesignBase.h"

// The equiripple lowpass designer of the transmitter and receiver design pages: its response is
// that of the 16-bit integer taps, as the chip will run them.
class CHLowPassFIRDesignV2 : public CHLowPassFIRDesignBase {
public:
    CHLowPassFIRDesignV2() : CHLowPassFIRDesignBase("CHLowPassFIRDesignV2") {}

    // Response of the integer taps divided by 65536 on nFreqs >= 2 points from startHz to
    // stopHz (the callers use 0, sampleRateHz / 2, 1001), and the ripple and attenuation
    // measured on it.
    void CalcIntResponse(double startHz, double stopHz, int nFreqs, double passFreqHz,
                         double stopFreqHz, double sampleRateHz);
};
