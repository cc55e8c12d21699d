/*
 * Computes the analog, digital and total frequency responses of one direction of an AD937x profile
 * on an evenly spaced grid from 0 Hz to a top rate. The helpers turn the configuration into an
 * ordered stage list: FIR, HB1, HB2 for transmit and DEC5, HB1, FIR for receive. Each stage
 * carries the sample rate of its high-rate side. Compute checks the two settings and picks the
 * grid top. It then evaluates the Butterworth section at the BBF corner, multiplies in the stage
 * responses and stores their product as the total. SetConfig must come first, which RunCompute
 * checks.
 */
#include "models/ad937x/CHAD937XBBConfigResponse.h"

#include "core/CHError.h"
#include "dsp/CHArrayMath.h"
#include "models/ad937x/CHAD937XStageTables.h"

#include <span>
#include <vector>

namespace {

using Stage = CHChainResponseBase::Stage;

// The FIR ratio of a profile FIR code (1, 2, 3 = by 1, 2, 4); 0 for any other code.
int FIRRatio(int code) {
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

std::span<const std::int16_t> Taps(const std::int16_t* taps, int count) {
    return std::span<const std::int16_t>(taps, static_cast<std::size_t>(count));
}

// A FIR without taps ("num=0") is no stage, as on the AD936x side.
bool FIRInUse(int code, int tapCount, const std::int16_t* taps) {
    // A valid code alone is not enough: a zero tap count or a null tap pointer adds no FIR stage.
    return FIRRatio(code) != 0 && tapCount > 0 && taps;
}

std::vector<Stage> TransmitStages(const CHAD937XBBConfig& c) {
    namespace T = CHAD937XStageTables;
    std::vector<Stage> stages;
    // The FIR's rate is its output side, input rate times ratio; e.g. 122880000 Hz with code 2
    // gives 245760000 Hz.
    if (FIRInUse(c.TxFIRCode, c.TxFIRTapCount, c.GetTxFIRTaps()))
        stages.push_back({Taps(c.GetTxFIRTaps(), c.TxFIRTapCount),
                          double(c.TxInputRate) * FIRRatio(c.TxFIRCode)});
    // A factor of 2 interpolates, so the stage runs at twice its input rate; any other factor,
    // such as 0, adds no stage.
    if (c.TxHB1Factor == 2) stages.push_back({T::kHB1, 2.0 * c.TxHB1InputRate});
    if (c.TxHB2Factor == 2) stages.push_back({T::kTxHB2, 2.0 * c.TxHB2InputRate});
    return stages;
}

std::vector<Stage> ReceiveStages(const CHAD937XBBConfig& c) {
    namespace T = CHAD937XStageTables;
    std::vector<Stage> stages;
    // Modes 4 and 5 exclude each other; the receive stages are already given by their high-rate
    // input, so DEC5 uses the ADC rate as is.
    if (c.RxDec5Mode == 4) stages.push_back({T::kRxDEC5, double(c.ADCRate)});
    if (c.RxDec5Mode == 5) stages.push_back({T::kRxDEC5HR, double(c.ADCRate)});
    if (c.RxHB1Factor == 2) stages.push_back({T::kHB1, double(c.RxHB1InputRate)});
    if (FIRInUse(c.RxFIRCode, c.RxFIRTapCount, c.GetRxFIRTaps()))
        stages.push_back({Taps(c.GetRxFIRTaps(), c.RxFIRTapCount), double(c.RxFIRInputRate)});
    return stages;
}

} // namespace

CHAD937XBBConfigResponse::CHAD937XBBConfigResponse()
    : CHChainResponseBase("CHAD937XBBConfigResponse") {}

void CHAD937XBBConfigResponse::Compute() {
    RunCompute(m_config != nullptr, [&] {
        if (m_freqRangeType != kRangeConverter && m_freqRangeType != kRangeBaseband)
            throw CHError("Invalid type of frequency range.");
        if (m_responseType != kTransmit && m_responseType != kReceive)
            throw CHError("Invalid type of response.");
        const int count = GridCount();

        // The outputs are cleared before any work, so a later throw leaves them empty rather than
        // stale.
        m_analog.Clear();
        m_digital.Clear();
        m_total.Clear();
        Transform();
        WorkArrays work(count);

        const CHAD937XBBConfig& c = *m_config;
        const bool transmit = m_responseType == kTransmit;
        const std::uint32_t top = m_freqRangeType == kRangeConverter
                                      ? (transmit ? c.DACRate : c.ADCRate)
                                      : (transmit ? c.TxInputRate : c.RxOutputRate);
        // Dividing by count - 1 puts the last point exactly on top; e.g. top 245760000 Hz with
        // 2001 points gives 122880 Hz steps. GridCount's minimum of 2 keeps this from dividing by
        // zero.
        const double step = double(top) / (count - 1);

        // The order 3 matches the three stored Butterworth poles; a corner of 0 or below yields a
        // flat 1.
        AnalogResponse(m_butterworthPoles.data(), 3, transmit ? c.TxBBFCorner : c.RxBBFCorner, 0.0,
                       step, count, work.analog.get());
        m_analog.Set(work.analog.get(), count, 0.0, step);

        StageProduct(transmit ? TransmitStages(c) : ReceiveStages(c), step, count, work);
        m_digital.Set(work.digital.get(), count, 0.0, step);

        // The product overwrites work.analog, so m_analog must be copied before this line.
        CHArrayMath::ArrayMult(work.analog.get(), work.digital.get(), count);
        m_total.Set(work.analog.get(), count, 0.0, step);
    });
}
