/*
 * Chooses axis titles with their units and divisors, counts the decimals needed to print values,
 * and writes times and numbers with engineering prefixes as text. Both title entry points run
 * MakeTitle inside CHCallGuard under their own name. MakeTitle either climbs a unit ladder by
 * magnitude or takes a fixed title with divisor 1. ScaledText ties the two formatting routines to
 * DecimalsForValue, so their scaled numbers print with at most four decimals.
 */
#include "plot/CHAxisScale.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"

#include <cmath>
#include <limits>
#include <span>

namespace {

// One rung of a unit ladder: magnitudes below upperBound take this unit.
struct Rung {
    // The bound is exclusive: a magnitude equal to it takes the next rung.
    double upperBound;
    const char* unit;
    double divisor;
};

constexpr double kTop = std::numeric_limits<double>::infinity();

// Ladders must run in rising bound order, because ClimbLadder takes the first bound above the
// magnitude. Example: 2.5e-4 s gives "Time (microsec)" with divisor 1e-6.
constexpr Rung kTimeLadder[] = {
    {1e-9, "psec", 1e-12}, {1e-6, "nsec", 1e-9}, {1e-3, "microsec", 1e-6},
    {1.0, "msec", 1e-3},   {kTop, "sec", 1.0},
};
constexpr Rung kFrequencyLadder[] = {
    {1e3, "Hz", 1.0}, {1e6, "kHz", 1e3}, {1e9, "MHz", 1e6}, {kTop, "GHz", 1e9}};
constexpr Rung kLengthAxisLadder[] = {
    {1e-3, "micrometers", 1e-6}, {1e-2, "millimeters", 1e-3}, {1.0, "centimeters", 1e-2},
    {1e3, "meters", 1.0},        {kTop, "kilometers", 1e3},
};
// The single-value ladders share the bounds and divisors of the axis ladders and differ only in
// their shorter unit texts.
constexpr Rung kLengthValueLadder[] = {
    {1e-3, "microns", 1e-6}, {1e-2, "mm", 1e-3}, {1.0, "cm", 1e-2},
    {1e3, "m", 1.0},         {kTop, "km", 1e3},
};
constexpr Rung kRangeAxisLadder[] = {{1e3, "meters", 1.0}, {kTop, "kilometers", 1e3}};
constexpr Rung kRangeValueLadder[] = {{1e3, "m", 1.0}, {kTop, "km", 1e3}};

// Titles of the types 6..19, which have no unit ladder and divisor 1.
constexpr const char* kFixedTitles[] = {
    "I",
    "Q",
    "Real",
    "Imaginary",
    "Amplitude",
    "Magnitude",
    "Magnitude (dB)",
    "Magnitude (dBm)",
    "Phase (deg)",
    "Phase (deg)",
    "Subcarrier",
    "EVM (%)",
    "Percent Time (%)",
    "Power Above Average (dB)",
};

void ClimbLadder(std::span<const Rung> ladder, const char* quantity, double magnitude,
                 std::string& label, double& divisor) {
    // Starting at the last rung means an infinite or NaN magnitude, which passes no bound, still
    // gets the top unit.
    const Rung* rung = &ladder.back();
    for (const Rung& candidate : ladder) {
        if (magnitude < candidate.upperBound) {
            rung = &candidate;
            break;
        }
    }
    label = std::string(quantity) + " (" + rung->unit + ")";
    divisor = rung->divisor;
}

// The common body of both title forms; magnitude is the larger |end| of the axis or |value|.
void MakeTitle(int axisType, double magnitude, bool singleValue, std::string& label,
               double& divisor) {
    switch (axisType) {
    case PlotAxisTime:
        return ClimbLadder(kTimeLadder, "Time", magnitude, label, divisor);
    case PlotAxisGroupDelay:
        return ClimbLadder(kTimeLadder, "Group Delay", magnitude, label, divisor);
    case PlotAxisFrequency:
        return ClimbLadder(kFrequencyLadder, "Frequency", magnitude, label, divisor);
    case PlotAxisRelativeFreq:
        // The single-value form has no relative-frequency title, so this case breaks out to the
        // throw.
        if (singleValue) break;
        return ClimbLadder(kFrequencyLadder, "Relative Freq", magnitude, label, divisor);
    case PlotAxisLength:
        return ClimbLadder(singleValue ? std::span<const Rung>(kLengthValueLadder)
                                       : std::span<const Rung>(kLengthAxisLadder),
                           "Length", magnitude, label, divisor);
    case PlotAxisRange:
        return ClimbLadder(singleValue ? std::span<const Rung>(kRangeValueLadder)
                                       : std::span<const Rung>(kRangeAxisLadder),
                           "Range", magnitude, label, divisor);
    default:
        if (axisType >= PlotAxisI && axisType <= PlotAxisPowerAboveAverageDb) {
            // The table is indexed from PlotAxisI, so it must keep the enum order of types 6 to
            // 19; the two phase types share one title.
            label = kFixedTitles[axisType - PlotAxisI];
            divisor = 1.0;
            return;
        }
        break;
    }
    throw CHError("Invalid axis type.");
}

// Counts decimals of one value as both decimal routines do: scale by powers of ten until the
// value is whole within the relative tolerance or maxDecimals is reached.
int DecimalsOf(double value, int maxDecimals, double tolerance) {
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude)) return 0;
    const double logValue = std::log10(magnitude);
    // The small offsets keep a log10 that lands a hair off an exact power of ten in its decade.
    // Truncation then gives exponent 0 for 5 and -1 for 0.05.
    int exponent = static_cast<int>(magnitude >= 1.0 ? logValue + 1e-5 : logValue - 1e-5);
    int decimals = -exponent;
    // Example: 123.45 starts at exponent 2 (decimals -2) and steps until 12345 is whole, giving 2.
    // A whole 500 stops at once with -2, which both callers raise to 0.
    while (decimals < maxDecimals) {
        const double scaled = magnitude / std::pow(10.0, exponent);
        const double whole = std::trunc(scaled + 1e-5);
        // The 1e-5 nudge lets a value just below a whole number truncate to that number. The
        // tolerance scales with the value, so large and small numbers are judged alike.
        if (std::fabs(scaled - whole) < tolerance * scaled) break;
        --exponent;
        ++decimals;
    }
    return decimals;
}

// "%.*lf %s" of value / scale at DecimalsForValue precision.
std::string ScaledText(double value, double scale, const char* unit) {
    const double scaled = value / scale;
    return CHNumberText::Fixed(scaled, CHAxisScale::DecimalsForValue(scaled)) + " " + unit;
}

// UTF-8 micro sign (U+00B5).
constexpr const char* kMicroSign = "\xC2\xB5";
constexpr const char* kMicroSeconds = "\xC2\xB5"
                                      "sec";

} // namespace

namespace CHAxisScale {

void MakeAxisLabel(int axisType, double min, double max, std::string& label, double& divisor) {
    CHCallGuard("CHAxisScale::MakeAxisLabel", [&] {
        // The larger end magnitude picks the unit. An axis from -2e6 to 5e5 Hz is titled
        // "Frequency (MHz)" with divisor 1e6.
        MakeTitle(axisType, std::fmax(std::fabs(min), std::fabs(max)), false, label, divisor);
    });
}

void MakeLabel(int axisType, double value, std::string& label, double& divisor) {
    CHCallGuard("CHAxisScale::MakeLabel",
                [&] { MakeTitle(axisType, std::fabs(value), true, label, divisor); });
}

std::string StripUnitsFromText(const std::string& text) {
    // The copy holds 63 characters and its terminator.
    constexpr std::size_t kCapacity = 64;
    std::size_t characters = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each UTF-8 code point counts once and the
    // two-byte micro sign counts as one character.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (characters >= kCapacity)
        throw CHError("Error copying string.", "CHAxisScale::StripUnitsFromText");
    // Without a "(", find returns npos and the whole text is kept.
    return text.substr(0, text.find('('));
}

int DecimalsForSeries(double a, double b, int count) {
    int decimals = 0;
    for (int i = 0; i < count; ++i) {
        // A count of 1 uses a alone and so avoids dividing by zero. A count of 0 or less runs no
        // loop and gives 0.
        const double value = count == 1 ? a : a + i * (b - a) / (count - 1);
        // Values within 1e-5 of zero never raise the count, so a series through 0 is not judged by
        // its near-zero point.
        if (std::fabs(value) > 1e-5) decimals = std::max(decimals, DecimalsOf(value, 6, 1e-8));
    }
    return std::min(decimals, 6);
}

int DecimalsForValue(double x) {
    // The test is negated so that NaN also gives 0 decimals.
    if (!(std::fabs(x) > 1e-5)) return 0;
    return std::max(DecimalsOf(x, 4, 1e-6), 0);
}

std::string FormatTime(double seconds) {
    // Zero would otherwise fall below 1e-9 and print as picoseconds.
    if (seconds == 0.0) return "0.0 sec";
    const double magnitude = std::fabs(seconds);
    if (magnitude < 1e-9) return ScaledText(seconds, 1e-12, "psec");
    if (magnitude < 1e-6) return ScaledText(seconds, 1e-9, "nsec");
    if (magnitude < 1e-3) return ScaledText(seconds, 1e-6, kMicroSeconds);
    if (magnitude < 1.0) return ScaledText(seconds, 1e-3, "msec");
    return ScaledText(seconds, 1.0, "sec");
}

std::string FormatWithPrefix(double value) {
    struct Prefix {
        double upperBound;
        const char* text;
        double scale;
    };
    static constexpr Prefix kPrefixes[] = {
        {1e-9, "p", 1e-12}, {1e-6, "n", 1e-9}, {1e-3, kMicroSign, 1e-6}, {1.0, "m", 1e-3},
        {1e3, "", 1.0},     {1e6, "k", 1e3},   {1e9, "M", 1e6},          {kTop, "G", 1e9},
    };
    const double magnitude = std::fabs(value);
    // Starting at the giga entry sends an infinite or NaN magnitude, which passes no bound, to
    // "G". Example: 30.72e6 falls below 1e9, is divided by 1e6 and prints as "30.72 M". Below 1e3
    // the prefix is empty, so the text ends in its separating space.
    const Prefix* prefix = &kPrefixes[std::size(kPrefixes) - 1];
    for (const Prefix& candidate : kPrefixes) {
        if (magnitude < candidate.upperBound) {
            prefix = &candidate;
            break;
        }
    }
    return ScaledText(value, prefix->scale, prefix->text);
}

} // namespace CHAxisScale
