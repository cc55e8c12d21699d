#include "dsp/CHFIRCoeffFile.h"

#include "core/CHNumberText.h"

#include <charconv>
#include <system_error>

namespace {

constexpr const char* kFormatNames[CHFIRCoeffFile::kNumFormats] = {
    "C array (float)",           "C array (integer)",       "Single column (float)",
    "Single column (integer)",   "Double column (integer)", "Comma separated (float)",
    "Comma separated (integer)",
};

// "%.9f" of the tap widened to double, independent of the process locale.
void AppendValue(std::string& text, float tap) {
    text += CHNumberText::Fixed(tap, 9);
}

// "%d".
void AppendValue(std::string& text, short tap) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(tap));
    text.append(buffer, result.ptr);
}

// A C array initialiser "{v0<suffix>, v1<suffix>, ... vN<suffix>}\n". A line break follows a
// middle value when the values on the current line (the first line counting the opening one)
// reach perLine; the last value closes the array wherever it falls.
template <typename T>
void AppendCArray(std::string& text, const T* taps, int count, const char* suffix, int perLine) {
    text += '{';
    int onLine = 0;
    for (int i = 0; i < count - 1; ++i) {
        AppendValue(text, taps[i]);
        text += suffix;
        text += ", ";
        if (++onLine == perLine) {
            text += '\n';
            onLine = 0;
        }
    }
    AppendValue(text, taps[count - 1]);
    text += suffix;
    text += "}\n";
}

template <typename T>
void AppendSeparated(std::string& text, const T* taps, int count, const char* separator,
                     bool repeatValue) {
    for (int i = 0; i < count; ++i) {
        AppendValue(text, taps[i]);
        if (repeatValue) {
            text += ',';
            AppendValue(text, taps[i]);
        }
        if (i < count - 1 || *separator == '\n') text += separator;
    }
}

} // namespace

namespace CHFIRCoeffFile {

const char* FormatName(int format) {
    return format >= 0 && format < kNumFormats ? kFormatNames[format] : "";
}

bool UsesIntegerTaps(int format) {
    return format == 1 || format == 3 || format == 4 || format == 6;
}

std::string FormatCoeffs(int format, const float* taps, const short* intTaps, int count) {
    std::string text;
    switch (format) {
    case 0:
        AppendCArray(text, taps, count, "f", 6);
        break;
    case 1:
        AppendCArray(text, intTaps, count, "", 10);
        break;
    case 2:
        AppendSeparated(text, taps, count, "\n", false);
        break;
    case 3:
        AppendSeparated(text, intTaps, count, "\n", false);
        break;
    case 4:
        AppendSeparated(text, intTaps, count, "\n", true);
        break;
    case 5:
        AppendSeparated(text, taps, count, ", ", false);
        break;
    case 6:
        AppendSeparated(text, intTaps, count, ", ", false);
        break;
    default:
        break;
    }
    return text;
}

} // namespace CHFIRCoeffFile
