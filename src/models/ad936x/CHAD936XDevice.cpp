/*
 * Names, parses and range-checks the three transceiver models and two data ports. Parsing walks
 * kModels or kPorts and compares each printed name case-insensitively, so a name parses exactly
 * when ModelName or DataPortName produces it. The problem checks compare a value against the
 * model's RF bandwidth range or the port's sample-rate ceiling, allowing 1 Hz of slack, and build
 * the reason text with Mega.
 */
#include "models/ad936x/CHAD936XDevice.h"

#include "core/CHNumberText.h"

#include <array>
#include <cctype>

namespace {

// Values up to 1 Hz past a limit still pass: 56000000.5 Hz is accepted against a 56 MHz maximum.
constexpr double kToleranceHz = 1.0;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "20 MHz", "30.72 MS/s": megahertz without trailing zeros.
std::string Mega(double hz, const char* unit) {
    return CHNumberText::Trimmed(hz / 1e6, 6) + " " + unit;
}

// Each list must hold every enumerator, or that name will never parse.
constexpr std::array kModels = {CHAD936XDeviceModel::kAD9361, CHAD936XDeviceModel::kAD9364,
                                CHAD936XDeviceModel::kAD9363};
constexpr std::array kPorts = {CHAD936XDataPort::kLVDS, CHAD936XDataPort::kCMOS};

} // namespace

const char* CHAD936XDevice::ModelName(CHAD936XDeviceModel model) {
    switch (model) {
    case CHAD936XDeviceModel::kAD9364:
        return "AD9364";
    case CHAD936XDeviceModel::kAD9363:
        return "AD9363";
    // Any value other than the two cases above, kAD9361 included, prints as "AD9361".
    default:
        return "AD9361";
    }
}

const char* CHAD936XDevice::DataPortName(CHAD936XDataPort port) {
    return port == CHAD936XDataPort::kCMOS ? "CMOS" : "LVDS";
}

std::optional<CHAD936XDeviceModel> CHAD936XDevice::ParseModel(std::string_view name) {
    for (CHAD936XDeviceModel model : kModels)
        if (SameIgnoringCase(name, ModelName(model))) return model;
    return std::nullopt;
}

std::optional<CHAD936XDataPort> CHAD936XDevice::ParseDataPort(std::string_view name) {
    for (CHAD936XDataPort port : kPorts)
        if (SameIgnoringCase(name, DataPortName(port))) return port;
    return std::nullopt;
}

int CHAD936XDevice::Channels() const {
    return model == CHAD936XDeviceModel::kAD9364 ? 1 : 2;
}

double CHAD936XDevice::MaxRFBandwidthHz() const {
    return model == CHAD936XDeviceModel::kAD9363 ? 20e6 : 56e6;
}

double CHAD936XDevice::MaxSampleRateHz() const {
    // Only CMOS with two channels halves the ceiling; an AD9364 on CMOS has one channel and keeps
    // 61.44 MS/s.
    return dataPort == CHAD936XDataPort::kCMOS && Channels() == 2 ? 30.72e6 : 61.44e6;
}

std::optional<std::string> CHAD936XDevice::RFBandwidthProblem(bool transmit,
                                                              double rfBandwidthHz) const {
    const char* direction = transmit ? "transmit" : "receive";
    if (rfBandwidthHz > MaxRFBandwidthHz() + kToleranceHz)
        return std::string("The ") + direction + " RF bandwidth " + Mega(rfBandwidthHz, "MHz") +
               " is above the " + Name() + "'s " + Mega(MaxRFBandwidthHz(), "MHz") + ".";
    // Reached only when the value is not above the maximum, so one reason is reported at most.
    if (rfBandwidthHz < MinRFBandwidthHz() - kToleranceHz)
        return std::string("The ") + direction + " RF bandwidth " + Mega(rfBandwidthHz, "MHz") +
               " is below the " + Name() + "'s " + Mega(MinRFBandwidthHz(), "MHz") + ".";
    return std::nullopt;
}

std::optional<std::string> CHAD936XDevice::SampleRateProblem(double sampleRateHz) const {
    if (sampleRateHz <= MaxSampleRateHz() + kToleranceHz) return std::nullopt;
    std::string reason = "The sample rate " + Mega(sampleRateHz, "MS/s") + " is above the " +
                         Mega(MaxSampleRateHz(), "MS/s") + " that the " + Name();
    // This is the same condition that chose the 30.72 MS/s ceiling, so the CMOS port is named only
    // when it caused the lower limit.
    if (dataPort == CHAD936XDataPort::kCMOS && Channels() == 2)
        return reason + "'s CMOS data port carries with two channels.";
    return reason + " takes.";
}
