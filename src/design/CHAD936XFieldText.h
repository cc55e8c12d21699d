#pragma once

#include "plot/CHUnitCodes.h"

#include <optional>
#include <string>
#include <string_view>

// What a design page's edit field and unit button show for a value, and the value the page
// reads back from that text. The next step of the page works on the value read back, so every
// front end (desktop page, command line, tests) must round the same way.
struct CHAD936XFieldText {
    // Unit codes of the page's fields (CHUnitCodes).
    static constexpr int kMHz = CHUnitCodes::kMHz;   // cutoff, band edges and the PLL rate
    static constexpr int kMsps = CHUnitCodes::kMsps; // converter rate
    // Decimals of the fields.
    static constexpr int kRateDecimals = 6;     // PLL and converter rates, analog cutoff
    static constexpr int kBandEdgeDecimals = 3; // FIR pass and stop frequencies

    std::string number;      // the edit text, "%.*f" in the C locale
    int unitCode = 0;        // the unit button's code
    std::string text;        // number, a blank and the unit: "15.833333 MHz"
    double readBackHz = 0.0; // number in the unit, as ReadInUnit reads it

    // valueHz with decimals in the unit of unitCode (a code outside the table counts as 1).
    static CHAD936XFieldText InUnit(double valueHz, int decimals, int unitCode);
    // valueHz with decimals in the unit of unitCode's family that suits it, as the unit button
    // picks one when the page sets a value (kHz below 1 MHz, GHz from 1 GHz, ...).
    static CHAD936XFieldText InSuitableUnit(double valueHz, int decimals, int unitCode);
    // The value in base units of a plain number typed in unitCode's unit, converted exactly
    // (CHNumberText::ParseScaled): "8.2" MHz, "8200" kHz and "8200000" Hz are the same double,
    // where multiplying by the unit's multiplier would not be. None for anything else.
    static std::optional<double> ReadInUnit(std::string_view number, int unitCode);
};
