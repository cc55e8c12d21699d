#pragma once

#include "device/CHAD936XDeviceState.h"
#include "models/ad936x/CHAD936XBBConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CHAD936XPhy;

// One step of a load as it was done: what and the attribute written ("Disable the FIR",
// "voltage_filter_fir_en = 0").
struct CHAD936XLoadStep {
    std::string name;
    std::string detail;
};

// One read-back comparison: the attribute, what the file asks for and what the device reports.
struct CHAD936XReadBackItem {
    std::string attribute;
    std::string expected;
    std::string actual;
    bool matches = false;
};

// Loads a filter configuration into a running AD936x in the order its driver accepts:
// the configuration is checked against the driver's rules first (a refused one is never sent),
// then the FIR is disabled (at a rate the driver can keep without it), the file is written in
// one raw write and enabled, and for a file without clock-rate lines the sample rate and the
// RF bandwidths are set. The device's state is read before anything changes; when a step fails
// or the load is cancelled, the FIR is left disabled and the previous rate and bandwidths are
// put back where the device still answers. Finally everything is read back and compared.
class CHAD936XDeviceLoad {
public:
    // At or below this sample rate the chip needs the FIR's decimation (S/s).
    static constexpr std::uint64_t kRateWithoutFirMinHz = 2083334;
    // A rate every FIR can be enabled or disabled at (S/s).
    static constexpr std::uint64_t kSafeRateHz = 3000000;
    // Realised path rates lie within this of the asked ones (the fractional BBPLL), Hz.
    static constexpr std::uint64_t kRateToleranceHz = 16;

    // Checks config (a parsed .ftr file) against the driver's rules (CHAD936XLoadingRules);
    // rateHz is the sample rate its clocks were derived from when the file has no RTX and RRX
    // lines (CHAD936XFtrFile::SetClockRequest), absent for a file with them. Throws the
    // driver's reason for refusing it before anything is sent.
    CHAD936XDeviceLoad(const CHAD936XBBConfig& config, std::optional<std::uint64_t> rateHz);

    struct Result {
        CHAD936XDeviceState before;
        CHAD936XDeviceState after;
        std::vector<CHAD936XReadBackItem> readBack;
        bool Matches() const;
    };

    // Called after each step is done; the GUI shows progress with it.
    using StepCallback = std::function<void(const CHAD936XLoadStep&)>;
    // Asked before each change; true stops the load and puts back what was changed.
    using CancelCheck = std::function<bool()>;

    // Runs the load. A failing step throws "<step> failed: <errno text>." followed by a line on
    // what was put back (or could not be).
    Result Apply(CHAD936XPhy& phy, const StepCallback& onStep, const CancelCheck& cancelled) const;

    // The text written to filter_fir_config.
    const std::string& Text() const { return m_text; }
    bool HasRateLines() const { return m_rateLines; }

private:
    // The driver would let the file's taps be enabled at rateHz (the clocks it derives there).
    bool TapsFitAt(std::uint64_t rateHz) const;
    std::vector<CHAD936XReadBackItem> Compare(const CHAD936XDeviceState& before,
                                              const CHAD936XDeviceState& after) const;
    // Puts back the FIR disabled, the rate and the bandwidths of before; returns the line that
    // says what was put back and what was not.
    std::string PutBack(CHAD936XPhy& phy, const CHAD936XDeviceState& before,
                        std::uint64_t currentRateHz, const StepCallback& onStep) const;

    CHAD936XBBConfig m_config;
    std::optional<std::uint64_t> m_rateHz;
    bool m_rateLines = false;
    std::string m_text;
};
