/*
 * Wraps the ad9361-phy device through libiio. The constructor resolves the device and three
 * channels once. Every read or write runs ThrowIfLost, then the libiio call, then Check. Check
 * turns a negative status into a "<step> failed" error and sets m_lost on link errors, so once the
 * link is lost every later call throws without touching it. ReadState reads every field of a
 * CHAD936XDeviceState in turn. The setters each write one number attribute.
 */
#include "device/CHAD936XPhy.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "device/CHIIOContext.h"

#include <cerrno>
#include <cstdlib>
#include <iio.h>
#include <vector>

namespace {

// The driver's attribute files hold at most one page.
constexpr std::size_t kAttributeBytes = 4096;

// Errors after which the link carries nothing more: a call that timed out (the client reports
// a broken pipe), a connection reset or closed.
bool LinkError(long long status) {
    // libiio reports failures as negative errno values, so the sign is flipped before comparing.
    const long long e = -status;
    return e == EPIPE || e == ETIMEDOUT || e == ECONNRESET || e == ENOTCONN || e == EAGAIN ||
           e == ECONNABORTED || e == EBADF;
}

} // namespace

// Throws when the device or any of the three channels is missing, so the channel pointers used
// later are never null. m_uri is kept only for messages.
CHAD936XPhy::CHAD936XPhy(const CHIIOContext& context) : m_uri(context.Uri()) {
    m_device = iio_context_find_device(context.Get(), "ad9361-phy");
    if (!m_device)
        throw CHError("No ad9361-phy device in \"" + m_uri + "\".", "CHAD936XPhy::CHAD936XPhy");
    m_rx = iio_device_find_channel(m_device, "voltage0", false);
    m_tx = iio_device_find_channel(m_device, "voltage0", true);
    m_both = iio_device_find_channel(m_device, "out", false);
    if (!m_rx || !m_tx || !m_both)
        throw CHError("The ad9361-phy device of \"" + m_uri +
                          "\" lacks its voltage0 or out channel.",
                      "CHAD936XPhy::CHAD936XPhy");
}

void CHAD936XPhy::ThrowIfLost(const std::string& step) const {
    // No libiio call is made, so a dead link costs no further timeout.
    if (m_lost) throw CHError(step + " failed: the device no longer answers.");
}

void CHAD936XPhy::Check(long long status, const std::string& step) {
    if (status >= 0) return;
    // m_lost is set before the throw, so this message already says the device does not answer, and
    // every later call stops in ThrowIfLost.
    if (LinkError(status)) m_lost = true;
    throw CHError(step + " failed: " + CHIIOContext::ErrnoText(static_cast<int>(status)) +
                  (m_lost ? "; the device does not answer." : "."));
}

std::string CHAD936XPhy::ReadDeviceAttribute(const char* name, const std::string& step) {
    ThrowIfLost(step);
    // The buffer is one byte longer than the length passed to libiio and zero-filled, so even a
    // full 4096-byte reading stays terminated when it is returned as text.data().
    std::vector<char> text(kAttributeBytes + 1, '\0');
    Check(iio_device_attr_read(m_device, name, text.data(), kAttributeBytes), step);
    return text.data();
}

std::string CHAD936XPhy::ReadChannelAttribute(const iio_channel* channel, const char* name,
                                              const std::string& step) {
    ThrowIfLost(step);
    std::vector<char> text(kAttributeBytes + 1, '\0');
    Check(iio_channel_attr_read(channel, name, text.data(), kAttributeBytes), step);
    return text.data();
}

std::uint64_t CHAD936XPhy::ReadNumber(const iio_channel* channel, const char* name,
                                      const std::string& step) {
    const std::string text = ReadChannelAttribute(channel, name, step);
    char* end = nullptr;
    // Parses in base 10 and ignores trailing text, so "30720000\n" gives 30720000. Only a reading
    // with no leading digits is refused.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str())
        throw CHError(step + " failed: unexpected reading \"" + text + "\" of " + name + ".");
    return value;
}

void CHAD936XPhy::WriteChannelNumber(const iio_channel* channel, const char* name, long long value,
                                     const std::string& step) {
    ThrowIfLost(step);
    Check(iio_channel_attr_write_longlong(channel, name, value), step);
}

CHAD936XDeviceState CHAD936XPhy::ReadState() {
    return CHCallGuard("CHAD936XPhy::ReadState", [&] {
        const std::string step = "Reading the device state";
        CHAD936XDeviceState state;
        // The reads run in sequence, and the first failure throws, so a partial state is never
        // returned.
        state.ParseFirConfig(ReadDeviceAttribute("filter_fir_config", step));
        state.rxPathRates =
            CHAD936XDeviceState::ParsePathRates(ReadDeviceAttribute("rx_path_rates", step), false);
        state.txPathRates =
            CHAD936XDeviceState::ParsePathRates(ReadDeviceAttribute("tx_path_rates", step), true);
        state.rxSampleRateHz = ReadNumber(m_rx, "sampling_frequency", step);
        state.txSampleRateHz = ReadNumber(m_tx, "sampling_frequency", step);
        state.rxBandwidthHz = ReadNumber(m_rx, "rf_bandwidth", step);
        state.txBandwidthHz = ReadNumber(m_tx, "rf_bandwidth", step);
        // Any nonzero reading counts as enabled.
        state.rxFirEnabled = ReadNumber(m_rx, "filter_fir_en", step) != 0;
        state.txFirEnabled = ReadNumber(m_tx, "filter_fir_en", step) != 0;
        return state;
    });
}

void CHAD936XPhy::SetFirEnabled(bool on, const std::string& step) {
    WriteChannelNumber(m_both, "voltage_filter_fir_en", on ? 1 : 0, step);
}

void CHAD936XPhy::WriteFirConfig(std::string_view text, const std::string& step) {
    ThrowIfLost(step);
    // Exactly 4096 bytes is still accepted; one more is refused before anything is sent.
    if (text.size() > kAttributeBytes)
        throw CHError(step + " failed: the text has " + std::to_string(text.size()) +
                      " bytes; the driver reads at most 4096.");
    // The raw call: the ordinary one would send a terminating zero the parser does not expect.
    Check(iio_device_attr_write_raw(m_device, "filter_fir_config", text.data(), text.size()), step);
}

void CHAD936XPhy::SetSampleRate(std::uint64_t rateHz, const std::string& step) {
    WriteChannelNumber(m_rx, "sampling_frequency", static_cast<long long>(rateHz), step);
}

void CHAD936XPhy::SetBandwidth(bool transmit, std::uint64_t bandwidthHz, const std::string& step) {
    // The transmit flag picks the output channel; otherwise the input channel is used.
    WriteChannelNumber(transmit ? m_tx : m_rx, "rf_bandwidth", static_cast<long long>(bandwidthHz),
                       step);
}
