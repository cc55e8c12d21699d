#include "models/ad936x/CHAD936XClockDerivation.h"

#include "core/CHError.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <array>
#include <cctype>
#include <string>

namespace CHAD936XClockDerivation {

namespace {

// One way of dividing the converter rate down to the FIR: the total and the HB3 (2 or 3), HB2
// and HB1 factors, from the highest total to none.
struct StageRow {
    int total;
    int hb3;
    int hb2;
    int hb1;
};

constexpr std::array<StageRow, 7> kRows = {{
    {12, 3, 2, 2},
    {8, 2, 2, 2},
    {6, 3, 1, 2},
    {4, 2, 2, 1},
    {3, 3, 1, 1},
    {2, 2, 1, 1},
    {1, 1, 1, 1},
}};

constexpr std::uint64_t kMinADCHz = 25000000;
constexpr std::uint64_t kMaxADCHz = 640000000;
constexpr std::uint64_t kMaxDACEqualsADCHz = 320000000;

constexpr const char* kNoDividers = "Failed to find suitable dividers";

// The stage factor field of a row entry: 1 is a bypassed stage.
int Field(int factor) {
    return factor == 1 ? 0 : factor;
}

struct Found {
    std::uint64_t adcHz;
    bool dacIsHalf;
    int rxRow;
    int txRow;
};

// One pass over the rows from start: the first converter rate within 25 to 640 MHz, with the
// transmit row that matches it; a transmit row outside the table gives nothing.
std::optional<Found> Search(std::uint64_t rateHz, int dec, int interp, int start) {
    for (int k = start; k < static_cast<int>(kRows.size()); ++k) {
        const std::uint64_t adc = rateHz * dec * kRows[k].total;
        const std::uint64_t dac = rateHz * interp * kRows[k].total;
        if (adc < kMinADCHz || adc > kMaxADCHz) continue;
        const long long t =
            dac > adc ? -static_cast<long long>(dac / adc) : static_cast<long long>(adc / dac);
        const long long shift = t == 1 ? 0 : t;
        long long txRow = 0;
        const bool half = adc > kMaxDACEqualsADCHz;
        if (!half)
            txRow = k - shift;
        else if (k == 4 && t >= 0)
            return std::nullopt;
        else
            txRow = k + ((k == 5 && t >= 0) ? 1 : 2) - shift;
        if (txRow < 0 || txRow >= static_cast<long long>(kRows.size())) return std::nullopt;
        return Found{adc, half, k, static_cast<int>(txRow)};
    }
    return std::nullopt;
}

} // namespace

std::optional<Governor> ParseGovernor(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "nominal") return Governor::kNominal;
    if (lower == "highest-osr") return Governor::kHighestOSR;
    return std::nullopt;
}

void Derive(std::uint32_t rateHz, Governor governor, CHAD936XBBConfig& c) {
    const int dec = StageFactor(c.RxFIRFactor);
    const int interp = StageFactor(c.TxFIRFactor);
    if (rateHz == 0) throw CHError(kNoDividers);

    // Nominal starts one row down (a lower converter rate) and may step further down; a rate
    // too low for that row starts at the top, with no second try.
    int start = governor == Governor::kNominal ? 1 : 0;
    bool retry = true;
    if (governor == Governor::kNominal &&
        static_cast<std::uint64_t>(rateHz) * dec * 8 < kMinADCHz) {
        start = 0;
        retry = false;
    }
    std::optional<Found> found = Search(rateHz, dec, interp, start);
    if (!found && retry) found = Search(rateHz, dec, interp, start + 1);
    if (!found) throw CHError(kNoDividers);

    std::uint64_t pll = 0;
    for (std::uint64_t divider = 64; divider >= 2; divider /= 2)
        if (found->adcHz * divider <= CHAD936XLoadingRules::kMaxBBPLLHz) {
            pll = found->adcHz * divider;
            break;
        }
    if (pll == 0) throw CHError(kNoDividers);

    const StageRow& rx = kRows[found->rxRow];
    const StageRow& tx = kRows[found->txRow];
    c.BBPLLRate = static_cast<std::uint32_t>(pll);
    c.ADCRate = static_cast<std::uint32_t>(found->adcHz);
    c.R2Rate = c.ADCRate / rx.hb3;
    c.R1Rate = c.R2Rate / rx.hb2;
    c.RFRate = c.R1Rate / rx.hb1;
    c.RxOutputRate = c.RFRate / dec;
    c.RxHB3Factor = Field(rx.hb3);
    c.RxHB2Factor = Field(rx.hb2);
    c.RxHB1Factor = Field(rx.hb1);
    c.DACRate = found->dacIsHalf ? c.ADCRate / 2 : c.ADCRate;
    c.T2Rate = c.DACRate / tx.hb3;
    c.T1Rate = c.T2Rate / tx.hb2;
    c.TFRate = c.T1Rate / tx.hb1;
    c.TxInputRate = c.TFRate / interp;
    c.TxHB3Factor = Field(tx.hb3);
    c.TxHB2Factor = Field(tx.hb2);
    c.TxHB1Factor = Field(tx.hb1);

    if (const auto reason = CHAD936XLoadingRules::MaxRateProblem(c)) throw CHError(reason->text);
}

} // namespace CHAD936XClockDerivation
