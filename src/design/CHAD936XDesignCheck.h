#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XDevice.h"

#include <string>

// Outcome of checking a transmitter design against a receiver design.
struct CHAD936XVerification {
    bool compatible = false;
    // The text to show: why the designs cannot share one chip, or that they can.
    std::string message;
    // "Error" or "Information": the caption and icon of the message box that shows it.
    std::string caption;
};

// Whether a finished transmitter design and a finished receiver design can live on one AD936x.
namespace CHAD936XDesignCheck {

// Throws "Invalid transmitter configuration. Did you finish the transmitter design?" when tx is
// null or not complete (its last display was not Display Total), and the receiver's
// counterpart for rx. Otherwise checks, in order and stopping at the first failure, the analog
// bandwidths, the converter rates, their ratio, the PLL rates, the by-3 stages and the tap
// counts (rates within 1 Hz of a limit pass); then the chip's loading rules for the merged file
// (no bypassed FIR, CHAD936XLoadingRules for taps and gains) and the limits the configuration
// lines mark out of range (PLL and baseband rates, analog cutoffs); last the device's RF
// bandwidth range and data-port rate, and every check of the driver on the merged file
// (CHAD936XLoadingRules::ConfigProblem), so that nothing verified is refused when loaded.
CHAD936XVerification Verify(const CHAD936XBBConfig* tx, const CHAD936XBBConfig* rx,
                            const CHAD936XDevice& device = {});

} // namespace CHAD936XDesignCheck
