#pragma once

#include <string>

// Axis types of the plots: they choose an axis title, its unit and the rounding rule of
// auto-scale. Values are 0..19; plots keep them in plain int fields.
enum PlotAxisType : int {
    PlotAxisTime = 0,
    PlotAxisGroupDelay = 1,
    PlotAxisFrequency = 2,
    PlotAxisRelativeFreq = 3,
    PlotAxisLength = 4,
    PlotAxisRange = 5,
    PlotAxisI = 6,
    PlotAxisQ = 7,
    PlotAxisReal = 8,
    PlotAxisImaginary = 9,
    PlotAxisAmplitude = 10,
    PlotAxisMagnitude = 11,
    PlotAxisMagnitudeDb = 12,
    PlotAxisMagnitudeDbm = 13,
    PlotAxisPhaseDeg = 14,
    PlotAxisUnwrappedPhaseDeg = 15,
    PlotAxisSubcarrier = 16,
    PlotAxisEvmPercent = 17,
    PlotAxisPercentTime = 18,
    PlotAxisPowerAboveAverageDb = 19,
};

// Text routines that turn raw values (seconds, hertz, samples per second, metres, points) into
// readable units. Texts are UTF-8; numbers are written in the C locale.
namespace CHAxisScale {

// Axis title for an axis spanning min..max (base units) and the divisor tick values are divided
// by before printing; the larger magnitude of the two ends picks the unit. Fails with
// "Invalid axis type." for a type outside 0..19.
void MakeAxisLabel(int axisType, double min, double max, std::string& label, double& divisor);

// The single-value form for a read-out of one value; shorter length and range titles, and the
// relative-frequency type 3 is not accepted ("Invalid axis type.").
void MakeLabel(int axisType, double value, std::string& label, double& divisor);

// The title up to (not including) its first "(": "Magnitude (dB)" gives "Magnitude ". A title
// of 64 characters or more fails with "Error copying string.".
std::string StripUnitsFromText(const std::string& text);

// Decimals (0..6) needed to print count equally spaced values from a to b exactly.
int DecimalsForSeries(double a, double b, int count);

// Decimals (0..4) needed to print the value x.
int DecimalsForValue(double x);

// "2.5 nsec", "1.2346 msec", "0.0 sec": the value in seconds with its time unit.
std::string FormatTime(double seconds);

// "30.72 M", "0 p": the value scaled to an engineering prefix; the caller appends the unit.
std::string FormatWithPrefix(double value);

} // namespace CHAxisScale
