/*
 * Prepares a baseband filter configuration and applies it to a running AD936x through CHAD936XPhy.
 * The constructor copies the configuration and renders the filter file, with rate lines only when
 * no target rate is given. It refuses at once if the loading rules report a problem. Apply reads
 * the device state, disables any active FIR, writes the file, enables the FIR and sets the rate
 * and bandwidths, reporting each step through onStep and checking for cancellation before each
 * write. After a failure following any write, PutBack tries to restore the earlier state; on
 * success, Compare builds the read-back list.
 */
#include "device/CHAD936XDeviceLoad.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "device/CHAD936XPhy.h"
#include "models/ad936x/CHAD936XClockDerivation.h"
#include "models/ad936x/CHAD936XDevice.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <cstdio>

namespace {

namespace Rules = CHAD936XLoadingRules;

// Whole hertz as "30.720000 Msps" (integer arithmetic: no locale, no rounding).
std::string Mega(std::uint64_t hz, const char* unit) {
    // Example: 30720000 gives "30.720000 Msps" and 1500 gives "0.001500 Msps", because %06llu pads
    // the remainder to six digits.
    char text[64];
    std::snprintf(text, sizeof text, "%llu.%06llu %s",
                  static_cast<unsigned long long>(hz / 1000000),
                  static_cast<unsigned long long>(hz % 1000000), unit);
    return text;
}

std::string FirConfigText(int rxTaps, int dec, int txTaps, int interp) {
    // Example: 128 receive taps, decimation 2, 64 transmit taps and interpolation 4 give "FIR Rx:
    // 128,2 Tx: 64,4", the text Compare sets beside the read-back.
    return "FIR Rx: " + std::to_string(rxTaps) + "," + std::to_string(dec) +
           " Tx: " + std::to_string(txTaps) + "," + std::to_string(interp);
}

bool Near(std::uint64_t a, std::uint64_t b) {
    // The larger value is always subtracted from the smaller, so the unsigned difference cannot
    // wrap. The tolerance is inclusive.
    return (a > b ? a - b : b - a) <= CHAD936XDeviceLoad::kRateToleranceHz;
}

[[noreturn]] void Refuse(const std::string& reason) {
    // Every refusal carries the same prefix, so the caller knows the device was not touched.
    throw CHError("Nothing was sent to the device: " + reason);
}

} // namespace

bool CHAD936XDeviceLoad::TapsFitAt(std::uint64_t rateHz) const {
    // The driver enables the FIR at the rate it runs: the clocks it derives there must allow
    // the file's taps.
    CHAD936XBBConfig probe;
    // Clocks are derived on a copy, so m_config keeps the file's own clocks.
    probe.CopyFrom(&m_config);
    try {
        // A rate for which derivation throws counts as one where the taps do not fit.
        CHAD936XClockDerivation::Derive(static_cast<std::uint32_t>(rateHz),
                                        CHAD936XClockDerivation::Governor::kNominal, probe);
    } catch (const CHError&) {
        return false;
    }
    // Both directions must fit the driver's tap limit at the derived clocks; either one failing
    // returns false.
    return Rules::DriverMaxTaps(probe, true) >= probe.TxFIRTapCount &&
           Rules::DriverMaxTaps(probe, false) >= probe.RxFIRTapCount;
}

CHAD936XDeviceLoad::CHAD936XDeviceLoad(const CHAD936XBBConfig& config,
                                       std::optional<std::uint64_t> rateHz)
    : m_rateHz(rateHz) {
    CHCallGuard("CHAD936XDeviceLoad::CHAD936XDeviceLoad", [&] {
        // Runs inside CHCallGuard, so a refusal thrown here reaches the caller as a CHError from
        // the constructor.
        m_config.CopyFrom(&config);
        // With no target rate, the file carries its own rate lines, and Apply only enables the FIR
        // after writing it.
        m_rateLines = !rateHz;
        m_text = CHAD936XFtrFile::Text(m_config, m_rateLines);
        CHAD936XFileFacts facts;
        facts.bytes = m_text.size();
        facts.hasRTX = facts.hasRRX = m_rateLines;
        // The file-text check runs first and the configuration check only if it passes, so at most
        // one refusal is reported. The configuration is checked against a default CHAD936XDevice.
        std::optional<CHAD936XRefusal> refusal = Rules::TextProblem(facts);
        if (!refusal) refusal = Rules::ConfigProblem(m_config, CHAD936XDevice{});
        if (refusal) Refuse(refusal->text);
    });
}

bool CHAD936XDeviceLoad::Result::Matches() const {
    // An empty read-back counts as a mismatch, so a result that was never compared is never
    // reported as matching.
    if (readBack.empty()) return false;
    for (const CHAD936XReadBackItem& item : readBack)
        if (!item.matches) return false;
    return true;
}

CHAD936XDeviceLoad::Result CHAD936XDeviceLoad::Apply(CHAD936XPhy& phy, const StepCallback& onStep,
                                                     const CancelCheck& cancelled) const {
    return CHCallGuard("CHAD936XDeviceLoad::Apply", [&] {
        Result result;
        result.before = phy.ReadState();
        const CHAD936XDeviceState& before = result.before;
        onStep({"Read the device state",
                std::string("FIR ") + (before.rxFirEnabled || before.txFirEnabled ? "on" : "off") +
                    ", " + Mega(before.txSampleRateHz, "Msps") + ", RF bandwidth tx " +
                    Mega(before.txBandwidthHz, "MHz") + ", rx " +
                    Mega(before.rxBandwidthHz, "MHz")});
        // rate follows the transmit sample rate as setRate writes it, so a failure can hand
        // PutBack the rate the device is at now.
        std::uint64_t rate = before.txSampleRateHz;
        bool changed = false;
        // Each change: cancel point, the write, then the report.
        const auto change = [&](const std::string& name, const std::string& detail, auto&& write) {
            if (cancelled && cancelled())
                throw CHError("The load was cancelled before \"" + name + "\".");
            // The flag is set before the write, so a write that throws partway still counts as a
            // change and leads to PutBack.
            changed = true;
            write(name);
            onStep({name, detail});
        };
        const auto setRate = [&](const std::string& name, std::uint64_t hz) {
            change(name, "sampling_frequency = " + std::to_string(hz),
                   [&](const std::string& step) { phy.SetSampleRate(hz, step); });
            rate = hz;
        };
        const auto enable = [&](bool on) {
            change(on ? "Enable the FIR" : "Disable the FIR",
                   std::string("voltage_filter_fir_en = ") + (on ? "1" : "0"),
                   [&](const std::string& step) { phy.SetFirEnabled(on, step); });
        };
        try {
            // Before the file is replaced, any active FIR is disabled, and a rate below
            // kRateWithoutFirMinHz is first raised to kSafeRateHz.
            if (before.rxFirEnabled || before.txFirEnabled) {
                if (rate < kRateWithoutFirMinHz)
                    setRate("Raise the sample rate to 3 MS/s for the change", kSafeRateHz);
                enable(false);
            }
            change("Write the filter file",
                   "filter_fir_config, " + std::to_string(m_text.size()) + " bytes",
                   [&](const std::string& step) { phy.WriteFirConfig(m_text, step); });
            if (m_rateLines) {
                enable(true);
            } else {
                const std::uint64_t target = *m_rateHz;
                // A target below the no-FIR minimum is reached with the FIR already on, after
                // raising the rate if the taps do not fit at the current one. A higher target is
                // set first and the FIR enabled afterwards.
                if (target < kRateWithoutFirMinHz) {
                    if (!TapsFitAt(rate))
                        setRate("Raise the sample rate to 3 MS/s for the FIR", kSafeRateHz);
                    enable(true);
                    setRate("Set the sample rate", target);
                } else {
                    setRate("Set the sample rate", target);
                    enable(true);
                }
                // A zero bandwidth in the configuration leaves the device's bandwidth as it was,
                // and Compare then expects the earlier value.
                if (m_config.TxBandwidth != 0)
                    change("Set the transmit RF bandwidth",
                           "out_voltage_rf_bandwidth = " + std::to_string(m_config.TxBandwidth),
                           [&](const std::string& step) {
                               phy.SetBandwidth(true, m_config.TxBandwidth, step);
                           });
                if (m_config.RxBandwidth != 0)
                    change("Set the receive RF bandwidth",
                           "in_voltage_rf_bandwidth = " + std::to_string(m_config.RxBandwidth),
                           [&](const std::string& step) {
                               phy.SetBandwidth(false, m_config.RxBandwidth, step);
                           });
            }
            result.after = phy.ReadState();
        } catch (CHError& error) {
            // A cancellation is also a CHError and ends up here. With nothing changed, the
            // original error is rethrown untouched. Otherwise the put-back summary is appended and
            // the original call stack, if any, is kept.
            if (changed) {
                const std::string putBack = PutBack(phy, before, rate, onStep);
                CHError failed(error.GetMessage() + "\n" + putBack);
                if (error.HasCallStack()) failed.AppendToCallStack(error.GetCallStack().c_str());
                throw failed;
            }
            throw;
        }
        result.readBack = Compare(before, result.after);
        // The read-back runs only after a successful load; its summary is the last step reported.
        onStep({"Read back", result.Matches() ? "matches the file" : "differs from the file"});
        return result;
    });
}

std::string CHAD936XDeviceLoad::PutBack(CHAD936XPhy& phy, const CHAD936XDeviceState& before,
                                        std::uint64_t currentRateHz,
                                        const StepCallback& onStep) const {
    // A lost device is not touched at all, and the text tells the user to check it by hand.
    if (phy.Lost())
        return "The device stopped answering: nothing was put back; check its FIR, rate and "
               "bandwidths before use.";
    std::vector<std::string> done, notDone;
    const auto attempt = [&](const std::string& name, const std::string& detail,
                             const std::string& what, auto&& write) {
        // Lost is checked before each step, so once the device stops answering midway, every
        // remaining item is listed as not put back. A throwing step is recorded with its message,
        // and the next step still runs.
        if (phy.Lost()) {
            notDone.push_back(what);
            return;
        }
        try {
            write("Put back: " + name);
            onStep({"Put back: " + name, detail});
            done.push_back(what);
        } catch (const CHError& e) {
            notDone.push_back(what + " (" + e.GetMessage() + ")");
        }
    };
    // The order mirrors Apply's: raise a low rate, disable the FIR, then restore the rate. A
    // previous rate below the no-FIR minimum is not restored, because it needed the FIR the file
    // replaced.
    if (currentRateHz < kRateWithoutFirMinHz)
        attempt("raise the sample rate to 3 MS/s", "sampling_frequency = 3000000",
                "a rate the FIR can be disabled at",
                [&](const std::string& s) { phy.SetSampleRate(kSafeRateHz, s); });
    attempt("disable the FIR", "voltage_filter_fir_en = 0", "FIR disabled",
            [&](const std::string& s) { phy.SetFirEnabled(false, s); });
    const std::uint64_t previous = before.txSampleRateHz;
    if (previous >= kRateWithoutFirMinHz)
        attempt("set the previous sample rate", "sampling_frequency = " + std::to_string(previous),
                "sample rate " + Mega(previous, "Msps"),
                [&](const std::string& s) { phy.SetSampleRate(previous, s); });
    else
        notDone.push_back("sample rate " + Mega(previous, "Msps") +
                          " (it needs the FIR the file replaced)");
    attempt("set the previous transmit RF bandwidth",
            "out_voltage_rf_bandwidth = " + std::to_string(before.txBandwidthHz),
            "transmit RF bandwidth " + Mega(before.txBandwidthHz, "MHz"),
            [&](const std::string& s) { phy.SetBandwidth(true, before.txBandwidthHz, s); });
    attempt("set the previous receive RF bandwidth",
            "in_voltage_rf_bandwidth = " + std::to_string(before.rxBandwidthHz),
            "receive RF bandwidth " + Mega(before.rxBandwidthHz, "MHz"),
            [&](const std::string& s) { phy.SetBandwidth(false, before.rxBandwidthHz, s); });
    const auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) {
            if (!text.empty()) text += ", ";
            text += part;
        }
        return text;
    };
    // Example: "Put back: FIR disabled, sample rate 30.720000 Msps. Not put back: transmit RF
    // bandwidth 20.000000 MHz (message)." With both lists empty the result is an empty string.
    std::string line;
    if (!done.empty()) line = "Put back: " + join(done) + ".";
    if (!notDone.empty()) {
        if (!line.empty()) line += ' ';
        line += "Not put back: " + join(notDone) + ".";
    }
    return line;
}

std::vector<CHAD936XReadBackItem>
CHAD936XDeviceLoad::Compare(const CHAD936XDeviceState& before,
                            const CHAD936XDeviceState& after) const {
    const CHAD936XBBConfig& c = m_config;
    std::vector<CHAD936XReadBackItem> items;
    const int dec = StageFactor(c.RxFIRFactor);
    const int interp = StageFactor(c.TxFIRFactor);
    const std::string wantFir = FirConfigText(c.RxFIRTapCount, dec, c.TxFIRTapCount, interp);
    const std::string gotFir =
        FirConfigText(after.rxTaps, after.rxDecimation, after.txTaps, after.txInterpolation);
    items.push_back({"filter_fir_config", wantFir, gotFir, wantFir == gotFir});
    // Both directions must show the FIR enabled for this item to match.
    items.push_back(
        {"FIR enabled (rx, tx)", "1, 1",
         std::string(after.rxFirEnabled ? "1" : "0") + ", " + (after.txFirEnabled ? "1" : "0"),
         after.rxFirEnabled && after.txFirEnabled});
    // The file's clocks, or those the driver derives for the rate: the ideal ones, which the
    // fractional BBPLL realises a few hertz off.
    const CHAD936XDeviceState::PathRates rx = {c.BBPLLRate, c.ADCRate, c.R2Rate,
                                               c.R1Rate,    c.RFRate,  c.RxOutputRate};
    const CHAD936XDeviceState::PathRates tx = {c.BBPLLRate, c.DACRate, c.T2Rate,
                                               c.T1Rate,    c.TFRate,  c.TxInputRate};
    for (const bool transmit : {false, true}) {
        const auto& want = transmit ? tx : rx;
        const auto& got = transmit ? after.txPathRates : after.rxPathRates;
        bool near = true;
        // All six rates of a path must be within kRateToleranceHz of the expected ones for the
        // path to match.
        for (std::size_t k = 0; k < 6; ++k)
            near = near && Near(want[k], got[k]);
        items.push_back({transmit ? "tx_path_rates" : "rx_path_rates",
                         CHAD936XDeviceState::PathRatesText(want, transmit),
                         CHAD936XDeviceState::PathRatesText(got, transmit), near});
    }
    const std::uint64_t wantRx = c.RxOutputRate;
    const std::uint64_t wantTx = c.TxInputRate;
    items.push_back(
        {"sampling_frequency (rx, tx)", std::to_string(wantRx) + ", " + std::to_string(wantTx),
         std::to_string(after.rxSampleRateHz) + ", " + std::to_string(after.txSampleRateHz),
         Near(wantRx, after.rxSampleRateHz) && Near(wantTx, after.txSampleRateHz)});
    // A zero bandwidth in the configuration means it was not written, so the expected value is the
    // one read before the load. Bandwidths must match exactly, with no tolerance.
    const std::uint64_t wantRxBw = c.RxBandwidth ? c.RxBandwidth : before.rxBandwidthHz;
    const std::uint64_t wantTxBw = c.TxBandwidth ? c.TxBandwidth : before.txBandwidthHz;
    items.push_back(
        {"rf_bandwidth (rx, tx)", std::to_string(wantRxBw) + ", " + std::to_string(wantTxBw),
         std::to_string(after.rxBandwidthHz) + ", " + std::to_string(after.txBandwidthHz),
         wantRxBw == after.rxBandwidthHz && wantTxBw == after.txBandwidthHz});
    return items;
}
