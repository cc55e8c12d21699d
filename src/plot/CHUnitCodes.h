#pragma once

#include <vector>

// The unit codes 1..21 of the units buttons beside the edit fields of the design dialogs: their
// texts, menu command ids and multipliers (base units per displayed unit), grouped in families.
// The button itself only shows this data and sends the chosen code back.
namespace CHUnitCodes {

enum class Family { Time, Frequency, SampleRateFirst, SampleRateSecond, Points };

struct Unit {
    int code;          // 1..21
    const char* text;  // "sec", "MHz", "Msps", ...
    int commandId;     // popup menu command, 36200..36220
    double multiplier; // base units (seconds, hertz, samples per second, points) per unit
    Family family;
};

constexpr int kFirstCode = 1;
constexpr int kLastCode = 21;
constexpr int kFirstCommandId = 36200;
constexpr int kLastCommandId = 36220;
// The codes of the rate and frequency fields most dialogs start with.
constexpr int kMHz = 8;
constexpr int kMsps = 12;
// Stands for a separator in a menu layout.
constexpr int kMenuSeparator = 0;

// The unit of a code, or nullptr for a code outside 1..21.
const Unit* FindByCode(int code);
// The unit of a menu command, or nullptr for an id outside 36200..36220.
const Unit* FindByCommandId(int commandId);

// The multiplier of a code; 1 for a code outside 1..21.
double GetUnitMultiplier(int code);

// The unit of the same family that suits the value |x| (time: sec at 1 and above, msec at 1e-3,
// usec at 1e-6, nsec at 1e-9, else psec; the others: the base unit below 1e3, k below 1e6, M
// below 1e9, else G). A code outside 1..21 is returned unchanged.
int SelectUnitForValue(int code, double x);

// The codes of the popup menu of a button showing code, in menu order (largest unit first) with
// kMenuSeparator for a separator. With timeOrPoints a time menu is preceded by the four points
// units and a separator and a points menu followed by a separator and the five time units.
// Empty for a code outside 1..21.
std::vector<int> MenuCodes(int code, bool timeOrPoints);

} // namespace CHUnitCodes
