/*
 * Adds three things to the shared lowpass designer: a tap-count estimate from the band
 * requirements, the frequency response of the float taps, and a coefficient-file writer.
 * EstimateNumCoeffs stands alone, while CalcResponse and SaveCoeffsToFile read the taps that the
 * last Compute left in the base class.
 */
#include "dsp/CHLowPassFIRDesign.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "dsp/CHFIRCoeffFile.h"

#include <climits>
#include <cmath>

int CHLowPassFIRDesign::EstimateNumCoeffs(double passFreqHz, double passRippleDb, double stopFreqHz,
                                          double stopAttenDb, double sampleRateHz) {
    return CHCallGuard("CHLowPassFIRDesign::EstimateNumCoeffs", [&] {
        if (!(sampleRateHz > 0.0)) throw CHError("Invalid sample rate.");
        const double passNorm = passFreqHz / sampleRateHz;
        const double stopNorm = stopFreqHz / sampleRateHz;
        const double transition = stopNorm - passNorm;
        if (!(transition > 0.0))
            throw CHError("Invalid frequencies, pass band must be less than stop band.");
        // These are the same band deviations that SetBands derives: 0.1 dB of ripple gives
        // deltaPass of about 0.0116, and 60 dB of attenuation gives deltaStop of 0.001.
        const double deltaPass = std::pow(10.0, std::fabs(passRippleDb) / 20.0) - 1.0;
        const double deltaStop = std::pow(10.0, -std::fabs(stopAttenDb) / 20.0);
        const double l1 = std::log10(deltaPass);
        const double l2 = std::log10(deltaStop);
        const double dInf = (0.005309 * l1 * l1 + 0.07114 * l1 - 0.4761) * l2 - 0.00266 * l1 * l1 -
                            0.5941 * l1 - 0.4278;
        const double f = 0.51244 * (l1 - l2) + 11.01217;
        // std::round rounds halves away from zero.
        const double estimate = std::round(dInf / transition - f * transition) + 1.0;
        // A ripple of 0 dB or a vanishing transition band has no finite answer.
        if (!(estimate >= INT_MIN && estimate <= INT_MAX))
            throw CHError("Estimated number of coefficients is out of range.");
        return static_cast<int>(estimate);
    });
}

void CHLowPassFIRDesign::CalcResponse(double startHz, double stopHz, int nFreqs, double passFreqHz,
                                      double stopFreqHz, double sampleRateHz) {
    CHCallGuard("CHLowPassFIRDesign::CalcResponse", [&] {
        CheckResponseSettings(startHz, stopHz, nFreqs, passFreqHz, stopFreqHz, sampleRateHz);
        MeasureResponseOf(GetCoeffs(), startHz, stopHz, nFreqs, passFreqHz, stopFreqHz,
                          sampleRateHz);
    });
}

void CHLowPassFIRDesign::SaveCoeffsToFile(const std::string& path, int format) const {
    CHCallGuard("CHLowPassFIRDesign::SaveCoeffsToFile", [&] {
        if (GetNumCoeffs() == 0) throw CHError("No coefficients to output.");
        if (format < 0 || format >= CHFIRCoeffFile::kNumFormats)
            throw CHError("Invalid save format for filter coefficients.");
        const bool integer = CHFIRCoeffFile::UsesIntegerTaps(format);
        // Both the tap count and the pointer that the chosen format needs are checked;
        // FormatCoeffs receives both pointers and reads only the one its format uses.
        if (GetNumTaps() == 0 || (integer ? !GetIntCoeffs() : !GetCoeffs()))
            throw CHError("No coefficients to output.");
        const std::string text =
            CHFIRCoeffFile::FormatCoeffs(format, GetCoeffs(), GetIntCoeffs(), GetNumTaps());
        // A failed write is reported through the result, whose systemError goes into the message
        // together with the path.
        if (const auto written = CHFileUtils::ReplaceFileContents(path, text); !written)
            throw CHError(CHFileUtils::MessageWithPath("Error creating output file.", path,
                                                       written.systemError));
    });
}
