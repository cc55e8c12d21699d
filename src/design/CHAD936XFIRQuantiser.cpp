/*
 * Rounds float taps to 16-bit integers, together with one of the chip's FIR gain steps, and
 * InstallIn writes both into one direction of a config. The gains are tried in table order, and
 * the first one whose largest scaled tap fits is used.
 */
#include "design/CHAD936XFIRQuantiser.h"

#include "models/ad936x/CHAD936XBBConfig.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr int kTxGains[] = {-6, 0};
constexpr int kRxGains[] = {-12, -6, 0, 6};
constexpr double kUnitySum = 32768.0;
constexpr double kLargestTap = 32767.0;

} // namespace

void CHAD936XQuantisedFIR::InstallIn(CHAD936XBBConfig& config, CHAD936XDirection direction) const {
    const int n = static_cast<int>(taps.size());
    if (direction == CHAD936XDirection::Transmit) {
        // An empty tap list is passed as a null pointer with count 0.
        config.SetTxFIRTaps(n ? taps.data() : nullptr, n);
        config.TxFIRGain = gainDb;
    } else {
        config.SetRxFIRTaps(n ? taps.data() : nullptr, n);
        config.RxFIRGain = gainDb;
    }
}

namespace CHAD936XFIRQuantiser {

CHAD936XQuantisedFIR Quantise(const float* taps, int numTaps, CHAD936XDirection direction,
                              int firFactor, double trim) {
    const bool transmit = direction == CHAD936XDirection::Transmit;
    const std::span<const int> gains =
        transmit ? std::span<const int>(kTxGains) : std::span<const int>(kRxGains);
    const double ratio = transmit ? StageFactor(firFactor) : 1.0;
    double largest = 0.0;
    for (int n = 0; n < numTaps; ++n)
        largest = std::max(largest, std::fabs(double(taps[n])));

    // Gains from the most attenuating (largest taps) up; the first whose taps fit wins.
    CHAD936XQuantisedFIR result;
    double scale = 0.0;
    for (const int gain : gains) {
        result.gainDb = gain;
        // For example, a receive largest tap of 0.4 at -12 dB gives scale 131072 and 52429, which
        // is too big; at -6 dB it gives 65536 and 26214, which fits.
        scale = kUnitySum * ratio * std::exp2(-gain / 6.0);
        if (std::nearbyint(largest * scale) <= kLargestTap) break;
    }
    // When even the last gain overflows, the scale is set so the largest tap becomes exactly
    // 32767.
    if (std::nearbyint(largest * scale) > kLargestTap) scale = kLargestTap / largest;
    // A trim below 1 shrinks every tap after the gain has been chosen.
    scale *= trim;
    result.taps.resize(numTaps);
    for (int n = 0; n < numTaps; ++n)
        result.taps[n] = static_cast<std::int16_t>(std::nearbyint(double(taps[n]) * scale));
    return result;
}

} // namespace CHAD936XFIRQuantiser
