/*
 * Converts plot axis limits to and from the values the axes limits dialogs show, checks what the
 * user typed, and carries those values between threads as a flat list of numbers. MakeValues
 * divides data units by the axis divisors for display. Refusal is checked before Accept multiplies
 * the typed values back into data units. ToNumbers and FromNumbers share one fixed order of eleven
 * numbers. FormatField and ParseField turn single fields into text and back.
 */
#include "plot/CHAxesLimits.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The y range always spans ten divisions: mode 1 shows a tenth of it per division and rebuilds the
// minimum from ten of them.
constexpr int kDivisions = 10;
constexpr int kFieldDecimals = 6;

} // namespace

namespace CHAxesLimitsDialog {

CHAxesLimitsDialogValues MakeValues(const CHAxesLimits& limits, double xDivisor, double yDivisor,
                                    int toolbarKind) {
    CHAxesLimitsDialogValues values;
    // Kinds 0 and 1 give "Axes Limits" and kinds 2 and 3 give "Y Axis Limits"; the odd kinds pick
    // mode 1.
    values.withXAxis = toolbarKind < 2;
    values.mode = toolbarKind % 2;
    values.xMin = limits.xMin / xDivisor;
    values.xMax = limits.xMax / xDivisor;
    values.xAutoScale = limits.xAutoScale;
    values.yMax = limits.yMax / yDivisor;
    values.yMin = limits.yMin / yDivisor;
    // Example: yMin -100 and yMax 0 with divisor 1 give 10 per division.
    values.yPerDivision = (limits.yMax - limits.yMin) / kDivisions / yDivisor;
    values.yAutoScale = limits.yAutoScale;
    values.xDivisor = xDivisor;
    values.yDivisor = yDivisor;
    return values;
}

CHAxesLimits Accept(const CHAxesLimits& current, const CHAxesLimitsDialogValues& typed) {
    const double xDivisor = typed.xDivisor;
    const double yDivisor = typed.yDivisor;
    CHAxesLimits result = current;
    const auto takeY = [&] {
        result.yMax = typed.yMax * yDivisor;
        if (typed.mode == 0) {
            result.yMin = typed.yMin * yDivisor;
        } else {
            // A zero division would make the minimum equal the maximum, so it counts as 1.
            // Example: yMax 0 with 5 per division gives a minimum of -50 times the divisor.
            const double perDivision = typed.yPerDivision == 0.0 ? 1.0 : typed.yPerDivision;
            result.yMin = (typed.yMax - kDivisions * perDivision) * yDivisor;
        }
    };
    if (!typed.withXAxis) {
        result.yAutoScale = typed.yAutoScale;
        // In "Y Axis Limits", auto scale leaves the stored y limits untouched.
        if (!typed.yAutoScale) takeY();
        return result;
    }
    result.xAutoScale = typed.xAutoScale;
    // An x pair that is not in order is dropped silently and the current x limits stay.
    if (typed.xMin < typed.xMax) {
        result.xMin = typed.xMin * xDivisor;
        result.xMax = typed.xMax * xDivisor;
    }
    takeY();
    // Mode 1 fixes the y axis whatever its auto-scale switch says, matching the exception in
    // Refusal.
    result.yAutoScale = typed.mode == 0 ? typed.yAutoScale : false;
    return result;
}

CHAxesLimitsRefusal Refusal(const CHAxesLimitsDialogValues& typed) {
    const auto refuse = [](const char* name, const std::string& rule) {
        return CHAxesLimitsRefusal{name, std::string("The field \"") + name + "\" " + rule};
    };
    // The first field out of range, in the order given; none when all are within it.
    const auto outOfRange = [&](std::initializer_list<std::pair<const char*, double>> fields) {
        for (const auto& [name, value] : fields)
            if (std::fabs(value) > kLargestField)
                return refuse(name, "must lie between -1000000 and 1000000.");
        return CHAxesLimitsRefusal{};
    };
    const auto ordered = [&](const char* low, double lowValue, const char* high, double highValue) {
        CHAxesLimitsRefusal refusal = outOfRange({{low, lowValue}, {high, highValue}});
        // The order is tested only when both fields are in range, so the range message wins. A NaN
        // passes the range test but fails this one.
        if (refusal.field.empty() && !(lowValue < highValue))
            refusal = refuse(low, std::string("must be below \"") + high + "\".");
        return refusal;
    };
    if (typed.withXAxis && !typed.xAutoScale) {
        CHAxesLimitsRefusal refusal = ordered("X Min", typed.xMin, "X Max", typed.xMax);
        if (!refusal.field.empty()) return refusal;
    }
    // "Axes Limits" in mode 1 always fixes the y axis (Accept).
    if (typed.yAutoScale && !(typed.withXAxis && typed.mode == 1)) return {};
    if (typed.mode == 0) return ordered("Y Min", typed.yMin, "Y Max", typed.yMax);
    CHAxesLimitsRefusal refusal =
        outOfRange({{"Y /Div", typed.yPerDivision}, {"Y Max", typed.yMax}});
    // The test is negated so that a NaN per-division value is refused as well.
    if (refusal.field.empty() && !(typed.yPerDivision > 0.0))
        refusal = refuse("Y /Div", "must be above 0.");
    return refusal;
}

std::vector<double> ToNumbers(const CHAxesLimitsDialogValues& v) {
    // FromNumbers reads these eleven numbers back by position, so the two lists must change
    // together.
    return {v.withXAxis ? 1.0 : 0.0,
            static_cast<double>(v.mode),
            v.xMin,
            v.xMax,
            v.xAutoScale ? 1.0 : 0.0,
            v.yMax,
            v.yMin,
            v.yPerDivision,
            v.yAutoScale ? 1.0 : 0.0,
            v.xDivisor,
            v.yDivisor};
}

CHAxesLimitsDialogValues FromNumbers(const std::vector<double>& n) {
    if (n.size() != 11)
        throw CHError("Invalid number of input points.", "CHAxesLimitsDialog::FromNumbers");
    CHAxesLimitsDialogValues v;
    v.withXAxis = n[0] != 0.0;
    // The mode is truncated toward zero, so 1.9 reads back as mode 1.
    v.mode = static_cast<int>(n[1]);
    v.xMin = n[2];
    v.xMax = n[3];
    v.xAutoScale = n[4] != 0.0;
    v.yMax = n[5];
    v.yMin = n[6];
    v.yPerDivision = n[7];
    v.yAutoScale = n[8] != 0.0;
    v.xDivisor = n[9];
    v.yDivisor = n[10];
    return v;
}

std::string FormatField(double value) {
    return CHNumberText::Fixed(value, kFieldDecimals);
}

bool ParseField(const std::string& text, double& value) {
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    // Example: " +2.5abc" gives 2.5, since from_chars stops at the first character that cannot
    // continue the number.
    if (first != last && *first == '+') ++first; // from_chars does not take a plus sign
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed);
    // from_chars reads texts such as "inf" and "nan", and a number too large for a double sets an
    // error code. Both cases return false and leave value unchanged.
    if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

} // namespace CHAxesLimitsDialog
