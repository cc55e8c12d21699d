/*
 * Keeps the table of the twenty-one unit codes and answers lookups by code and by menu command id.
 * It also picks the unit of a family that suits a value and lays out the popup menu of a unit
 * button. Lookups by code index the table directly, so rows must stay in code order. The family
 * routines need each family's rows to be contiguous.
 */
#include "plot/CHUnitCodes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace CHUnitCodes {
namespace {

// Command ids rise in menu order, largest unit first, across the whole table. Time ids follow code
// order, and the other families run from G down to the base unit.
constexpr std::array<Unit, kLastCode> kUnits = {{
    {1, "sec", 36200, 1.0, Family::Time},
    {2, "msec", 36201, 1e-3, Family::Time},
    {3, "usec", 36202, 1e-6, Family::Time},
    {4, "nsec", 36203, 1e-9, Family::Time},
    {5, "psec", 36204, 1e-12, Family::Time},
    {6, "Hz", 36208, 1.0, Family::Frequency},
    {7, "kHz", 36207, 1e3, Family::Frequency},
    {8, "MHz", 36206, 1e6, Family::Frequency},
    {9, "GHz", 36205, 1e9, Family::Frequency},
    {10, "sps", 36212, 1.0, Family::SampleRateFirst},
    {11, "ksps", 36211, 1e3, Family::SampleRateFirst},
    {12, "Msps", 36210, 1e6, Family::SampleRateFirst},
    {13, "Gsps", 36209, 1e9, Family::SampleRateFirst},
    {14, "sps", 36216, 1.0, Family::SampleRateSecond},
    {15, "ksps", 36215, 1e3, Family::SampleRateSecond},
    {16, "Msps", 36214, 1e6, Family::SampleRateSecond},
    {17, "Gsps", 36213, 1e9, Family::SampleRateSecond},
    {18, "Points", 36220, 1.0, Family::Points},
    {19, "kPoints", 36219, 1e3, Family::Points},
    {20, "MPoints", 36218, 1e6, Family::Points},
    {21, "GPoints", 36217, 1e9, Family::Points},
}};

// Codes of each family, largest unit first: the menu order. The time codes already run from
// sec down to psec; the other families are listed base unit first.
std::vector<int> FamilyMenuCodes(Family family) {
    std::vector<int> codes;
    for (const Unit& unit : kUnits)
        if (unit.family == family) codes.push_back(unit.code);
    // Example: Frequency collects codes 6, 7, 8 and 9, and the reversal gives 9, 8, 7, 6, so GHz
    // comes first.
    if (family != Family::Time) std::reverse(codes.begin(), codes.end());
    return codes;
}

// Index 0..3 of the base, kilo, mega and giga unit of a decimal family.
int DecimalRungForValue(double magnitude) {
    if (magnitude < 1e3) return 0;
    if (magnitude < 1e6) return 1;
    if (magnitude < 1e9) return 2;
    return 3;
}

// Index 0..4 of sec, msec, usec, nsec and psec.
int TimeRungForValue(double magnitude) {
    if (magnitude >= 1.0) return 0;
    if (magnitude >= 1e-3) return 1;
    if (magnitude >= 1e-6) return 2;
    if (magnitude >= 1e-9) return 3;
    return 4;
}

} // namespace

const Unit* FindByCode(int code) {
    if (code < kFirstCode || code > kLastCode) return nullptr;
    // Indexing by code minus one holds only while row i carries code i + 1.
    return &kUnits[static_cast<std::size_t>(code - kFirstCode)];
}

const Unit* FindByCommandId(int commandId) {
    const auto found = std::find_if(kUnits.begin(), kUnits.end(),
                                    [&](const Unit& unit) { return unit.commandId == commandId; });
    // This is a linear search over all rows; an id with no row gives nullptr.
    return found == kUnits.end() ? nullptr : &*found;
}

double GetUnitMultiplier(int code) {
    const Unit* unit = FindByCode(code);
    // An unknown code leaves values unscaled.
    return unit ? unit->multiplier : 1.0;
}

int SelectUnitForValue(int code, double x) {
    const Unit* unit = FindByCode(code);
    if (!unit) return code;
    // Codes rise within a family from sec down to psec, or from the base unit up to G.
    const int firstOfFamily = std::find_if(kUnits.begin(), kUnits.end(), [&](const Unit& u) {
                                  return u.family == unit->family;
                              })->code;
    const double magnitude = std::fabs(x);
    if (unit->family == Family::Time) return firstOfFamily + TimeRungForValue(magnitude);
    return firstOfFamily + DecimalRungForValue(magnitude);
}

std::vector<int> MenuCodes(int code, bool timeOrPoints) {
    const Unit* unit = FindByCode(code);
    if (!unit) return {};
    std::vector<int> codes = FamilyMenuCodes(unit->family);
    if (!timeOrPoints) return codes;
    if (unit->family == Family::Time) {
        // Example: code 3 (usec) gives 21, 20, 19, 18, 0, 1, 2, 3, 4, 5.
        std::vector<int> withPoints = FamilyMenuCodes(Family::Points);
        withPoints.push_back(kMenuSeparator);
        withPoints.insert(withPoints.end(), codes.begin(), codes.end());
        return withPoints;
    }
    if (unit->family == Family::Points) {
        codes.push_back(kMenuSeparator);
        const std::vector<int> time = FamilyMenuCodes(Family::Time);
        codes.insert(codes.end(), time.begin(), time.end());
    }
    // Frequency and sample-rate menus ignore timeOrPoints.
    return codes;
}

} // namespace CHUnitCodes
