#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>

namespace CHAD936XLoadingRules {

bool TapCountLoadable(int tapCount) {
    return tapCount >= kMinTaps && tapCount <= kMaxTaps && tapCount % kTapStep == 0;
}

int MaxTaps(bool transmit, int firFactor, std::uint32_t adcRateHz, std::uint32_t basebandRateHz) {
    if (basebandRateHz == 0) return 0;
    const std::uint64_t ratio = (adcRateHz / 2u) / basebandRateHz;
    const int cap =
        transmit && StageFactor(firFactor) == 1 ? kMaxTapsWithoutInterpolation : kMaxTaps;
    return static_cast<int>(std::min<std::uint64_t>(kTapStep * ratio, cap));
}

bool TxGainLoadable(int gainDb) {
    return gainDb == 0 || gainDb == -6;
}

bool RxGainLoadable(int gainDb) {
    return gainDb == -12 || gainDb == -6 || gainDb == 0 || gainDb == 6;
}

bool FIRBreaksRules(const CHAD936XBBConfig& c, bool transmit) {
    const int count = transmit ? c.TxFIRTapCount : c.RxFIRTapCount;
    if (count <= 0) return false;
    const int factor = transmit ? c.TxFIRFactor : c.RxFIRFactor;
    const std::uint32_t baseband = transmit ? c.TxInputRate : c.RxOutputRate;
    const bool gainLoadable = transmit ? TxGainLoadable(c.TxFIRGain) : RxGainLoadable(c.RxFIRGain);
    return !TapCountLoadable(count) || count > MaxTaps(transmit, factor, c.ADCRate, baseband) ||
           !gainLoadable;
}

} // namespace CHAD936XLoadingRules
