#include "design/CHAD936XFieldText.h"

#include "core/CHNumberText.h"
#include "plot/CHUnitCodes.h"

CHAD936XFieldText CHAD936XFieldText::InUnit(double valueHz, int decimals, int unitCode) {
    const double multiplier = CHUnitCodes::GetUnitMultiplier(unitCode);
    CHAD936XFieldText field;
    field.number = CHNumberText::Fixed(valueHz / multiplier, decimals);
    field.unitCode = unitCode;
    const CHUnitCodes::Unit* unit = CHUnitCodes::FindByCode(unitCode);
    field.text = unit ? field.number + " " + unit->text : field.number;
    // The text was just made from a finite number, so it parses.
    field.readBackHz = CHNumberText::ParseEngineering(field.number).value_or(0.0) * multiplier;
    return field;
}

CHAD936XFieldText CHAD936XFieldText::InSuitableUnit(double valueHz, int decimals, int unitCode) {
    return InUnit(valueHz, decimals, CHUnitCodes::SelectUnitForValue(unitCode, valueHz));
}
