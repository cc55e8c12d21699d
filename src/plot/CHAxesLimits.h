#pragma once

#include <string>
#include <vector>

// The axis ranges of a plot window and its auto-scale switches, in data units (hertz, seconds,
// decibels, ...).
struct CHAxesLimits {
    double xMin = 0.0, xMax = 1.0;
    double yMin = 0.0, yMax = 1.0;
    bool xAutoScale = true;
    bool yAutoScale = true;
};

// What the axes limits dialogs show and what the user typed, in the units of the axis titles
// (data units divided by the axis divisors). The dialog "Axes Limits" has both halves; "Y Axis
// Limits" only the y half.
struct CHAxesLimitsDialogValues {
    bool withXAxis = true; // "Axes Limits"; false: "Y Axis Limits"
    int mode = 0;          // 0: y minimum and maximum; 1: y maximum and y per division
    double xMin = 0.0, xMax = 1.0;
    bool xAutoScale = true;
    double yMax = 1.0;
    double yMin = 0.0;         // mode 0
    double yPerDivision = 0.1; // mode 1, a tenth of the y range
    bool yAutoScale = true;
    // The axis divisors the values were shown with (data units per displayed unit).
    double xDivisor = 1.0;
    double yDivisor = 1.0;

    friend bool operator==(const CHAxesLimitsDialogValues&,
                           const CHAxesLimitsDialogValues&) = default;
};

// What Accept refuses: the field at fault and the message naming it.
struct CHAxesLimitsRefusal {
    std::string field;   // "X Min", "X Max", "Y Min", "Y /Div" or "Y Max"
    std::string message; // "The field \"Y Min\" must be below \"Y Max\"."
};

// The rules of the axes limits dialogs of the plot tool window, by its tool set 0..3: sets 0 and
// 1 open "Axes Limits" in mode 0 and 1, sets 2 and 3 "Y Axis Limits" in mode 0 and 1.
namespace CHAxesLimitsDialog {

// The dialog's fields for the limits now in use; divisors are those of the axis titles.
CHAxesLimitsDialogValues MakeValues(const CHAxesLimits& limits, double xDivisor, double yDivisor,
                                    int toolbarKind);

// The limits after Accept: the x pair only when its minimum is below its maximum, the y values
// as typed (in mode 1 the minimum is the maximum less ten divisions, a division of 0 counting as
// 1). "Axes Limits" takes both auto-scale switches from its radio buttons, except that mode 1
// always fixes the y axis; "Y Axis Limits" sets the y limits only with "Manual Scale".
CHAxesLimits Accept(const CHAxesLimits& current, const CHAxesLimitsDialogValues& typed);

// The largest magnitude a field takes, in the unit of its axis title (which already suits the
// data: a million of it lies far beyond anything drawn).
inline constexpr double kLargestField = 1e6;

// Why Accept must refuse what was typed; an empty field and message when it may be taken. A manual
// axis needs its minimum below its maximum (in mode 1 a y per division above 0) and every field
// within +-kLargestField; an axis left on auto scale keeps its limits, so its fields are not
// checked.
CHAxesLimitsRefusal Refusal(const CHAxesLimitsDialogValues& typed);

// The values as a list of numbers for a message between threads, and back; a list of another
// length fails with "Invalid number of input points.".
std::vector<double> ToNumbers(const CHAxesLimitsDialogValues& values);
CHAxesLimitsDialogValues FromNumbers(const std::vector<double>& numbers);

// A field's text: "%.6lf" in the C locale.
std::string FormatField(double value);
// A field's number as "%lf" reads it (leading blanks, then the longest number, whatever
// follows); false when the text does not start with a number.
bool ParseField(const std::string& text, double& value);

} // namespace CHAxesLimitsDialog
