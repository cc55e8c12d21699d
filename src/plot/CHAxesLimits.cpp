#include "plot/CHAxesLimits.h"

#include "core/CHNumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

constexpr int kDivisions = 10;
constexpr int kFieldDecimals = 6;

} // namespace

namespace CHAxesLimitsDialog {

CHAxesLimitsDialogValues MakeValues(const CHAxesLimits& limits, double xDivisor, double yDivisor,
                                    int toolbarKind) {
    CHAxesLimitsDialogValues values;
    values.withXAxis = toolbarKind < 2;
    values.mode = toolbarKind % 2;
    values.xMin = limits.xMin / xDivisor;
    values.xMax = limits.xMax / xDivisor;
    values.xAutoScale = limits.xAutoScale;
    values.yMax = limits.yMax / yDivisor;
    values.yMin = limits.yMin / yDivisor;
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
            const double perDivision = typed.yPerDivision == 0.0 ? 1.0 : typed.yPerDivision;
            result.yMin = (typed.yMax - kDivisions * perDivision) * yDivisor;
        }
    };
    if (!typed.withXAxis) {
        result.yAutoScale = typed.yAutoScale;
        if (!typed.yAutoScale) takeY();
        return result;
    }
    result.xAutoScale = typed.xAutoScale;
    if (typed.xMin < typed.xMax) {
        result.xMin = typed.xMin * xDivisor;
        result.xMax = typed.xMax * xDivisor;
    }
    takeY();
    result.yAutoScale = typed.mode == 0 ? typed.yAutoScale : false;
    return result;
}

std::string FormatField(double value) {
    return CHNumberText::Fixed(value, kFieldDecimals);
}

bool ParseField(const std::string& text, double& value) {
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+') ++first; // from_chars does not take a plus sign
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

} // namespace CHAxesLimitsDialog
