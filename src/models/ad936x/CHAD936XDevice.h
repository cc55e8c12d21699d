#pragma once

#include <optional>
#include <string>
#include <string_view>

// The transceiver a filter runs on and how its samples leave the chip. The three parts share
// the filter chain and the driver's rules; they differ in channels and RF bandwidth. A CMOS data
// port carries half the samples of an LVDS one when two channels share it.
enum class CHAD936XDeviceModel { kAD9361, kAD9364, kAD9363 };
enum class CHAD936XDataPort { kLVDS, kCMOS };

struct CHAD936XDevice {
    CHAD936XDeviceModel model = CHAD936XDeviceModel::kAD9361;
    CHAD936XDataPort dataPort = CHAD936XDataPort::kLVDS;

    // "AD9361", "AD9364", "AD9363".
    static const char* ModelName(CHAD936XDeviceModel model);
    // "LVDS", "CMOS".
    static const char* DataPortName(CHAD936XDataPort port);
    // The model or port of a name in any case ("ad9363", "Cmos"); nothing for any other text.
    static std::optional<CHAD936XDeviceModel> ParseModel(std::string_view name);
    static std::optional<CHAD936XDataPort> ParseDataPort(std::string_view name);

    const char* Name() const { return ModelName(model); }
    // Receive (and transmit) channels: one on the AD9364, two on the others.
    int Channels() const;
    // The RF bandwidth range of either direction, in hertz.
    double MinRFBandwidthHz() const { return 0.2e6; }
    double MaxRFBandwidthHz() const;
    // The highest baseband sample rate the data port carries for all channels at once.
    double MaxSampleRateHz() const;

    // Null when rfBandwidthHz lies within the device's range (1 Hz tolerance), else the reason:
    // "The receive RF bandwidth 56 MHz is above the AD9363's 20 MHz."
    std::optional<std::string> RFBandwidthProblem(bool transmit, double rfBandwidthHz) const;
    // Null when the data port carries sampleRateHz, else the reason.
    std::optional<std::string> SampleRateProblem(double sampleRateHz) const;
};
