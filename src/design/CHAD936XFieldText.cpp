/*
 * Turns a value in hertz into a field's edit text and unit, and reads such text back exactly.
 * InUnit divides by the unit's multiplier, prints fixed decimals and stores what ReadInUnit
 * recovers from that text, so later steps use the rounded value; InSuitableUnit lets the unit
 * table pick the unit first.
 */
#include "design/CHAD936XFieldText.h"

#include "core/CHNumberText.h"
#include "plot/CHUnitCodes.h"

#include <cmath>

CHAD936XFieldText CHAD936XFieldText::InUnit(double valueHz, int decimals, int unitCode) {
    const double multiplier = CHUnitCodes::GetUnitMultiplier(unitCode);
    CHAD936XFieldText field;
    field.number = CHNumberText::Fixed(valueHz / multiplier, decimals);
    field.unitCode = unitCode;
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(unitCode);
    field.text = unit ? field.number + " " + unit->text : field.number;
    // The text was just made from a finite number, so it parses.
    field.readBackHz = ReadInUnit(field.number, unitCode).value_or(0.0);
    return field;
}

std::optional<double> CHAD936XFieldText::ReadInUnit(std::string_view number, int unitCode) {
    // The multipliers are powers of ten.
    const int exponent =
        static_cast<int>(std::lround(std::log10(CHUnitCodes::GetUnitMultiplier(unitCode))));
    return CHNumberText::ParseScaled(number, exponent);
}

CHAD936XFieldText CHAD936XFieldText::InSuitableUnit(double valueHz, int decimals, int unitCode) {
    return InUnit(valueHz, decimals, CHUnitCodes::SelectUnitForValue(unitCode, valueHz));
}
