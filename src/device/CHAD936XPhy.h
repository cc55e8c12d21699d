#pragma once

#include "device/CHAD936XDeviceState.h"

#include <cstdint>
#include <string>
#include <string_view>

class CHIIOContext;
struct iio_device;
struct iio_channel;

// The ad9361-phy device of an open context: reads its state and changes it one attribute at a
// time. Each change is a step with a name; a failure throws "<step> failed: <errno text>." with
// the driver's errno. Once a call has timed out or the connection is gone, every later call
// fails at once ("... failed: the device no longer answers."), so a silent device costs one
// timeout, not one per call.
class CHAD936XPhy {
public:
    // Throws "No ad9361-phy device in \"<uri>\"." when the context has none.
    explicit CHAD936XPhy(const CHIIOContext& context);

    CHAD936XDeviceState ReadState();

    // The both-paths enable (0 then 1 applies a new file).
    void SetFirEnabled(bool on, const std::string& step);
    // filter_fir_config in one raw write.
    void WriteFirConfig(std::string_view text, const std::string& step);
    // sampling_frequency (shared by both paths; written on the receive channel).
    void SetSampleRate(std::uint64_t rateHz, const std::string& step);
    void SetBandwidth(bool transmit, std::uint64_t bandwidthHz, const std::string& step);

    // True after a call timed out or found the connection closed.
    bool Lost() const { return m_lost; }

private:
    std::string ReadDeviceAttribute(const char* name, const std::string& step);
    std::string ReadChannelAttribute(const iio_channel* channel, const char* name,
                                     const std::string& step);
    std::uint64_t ReadNumber(const iio_channel* channel, const char* name, const std::string& step);
    void WriteChannelNumber(const iio_channel* channel, const char* name, long long value,
                            const std::string& step);
    // Throws the step's error for a negative status; remembers a lost connection.
    void Check(long long status, const std::string& step);
    void ThrowIfLost(const std::string& step) const;

    std::string m_uri;
    iio_device* m_device = nullptr;
    iio_channel* m_rx = nullptr;   // input voltage0
    iio_channel* m_tx = nullptr;   // output voltage0
    iio_channel* m_both = nullptr; // input "out": the both-paths FIR enable
    bool m_lost = false;
};
