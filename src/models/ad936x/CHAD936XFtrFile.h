#pragma once

#include "core/CHFileUtils.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XClockDerivation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads and writes the AD936x filter file (.ftr): one CHAD936XBBConfig as keyword lines
//   TX 3 GAIN <gain> INT <factor>        RX 3 GAIN <gain> DEC <factor>
//   RTX <pll> <dac> <t2> <t1> <tf> <input>   RRX <pll> <adc> <r2> <r1> <rf> <output>
//   BWTX <Hz>   BWRX <Hz>                (both optional when reading)
// followed by one "<tx tap>,<rx tap>" line per tap (or "<tap>" lines: the same tap both ways).
// Reading: SetFileName, ReadFile, ParseFile, GetConfig. Writing: SetFileName, SetFileComment,
// SetConfig, WriteToFile.
class CHAD936XFtrFile {
public:
    CHAD936XFtrFile() = default;
    CHAD936XFtrFile(const CHAD936XFtrFile&) = delete;
    CHAD936XFtrFile& operator=(const CHAD936XFtrFile&) = delete;

    // UTF-8 path. Null throws "Null pointer to file name."; empty leaves no name.
    void SetFileName(const char* name);
    // Written verbatim at the top of the file (include its line ends); null or empty: none.
    void SetFileComment(const char* comment);
    // Creates or resets the owned configuration, then copies config into it when not null.
    void SetConfig(const CHAD936XBBConfig* config);

    // What a file without rate lines (RTX and RRX) is analysed at: the sample rate the device
    // is set to, the driver's governor and the RF bandwidths (Hz) the device is set to, which
    // the driver uses instead of the file's BWTX and BWRX (0: the file's, which a load then sets
    // on the device, or the sample rate when the file has none).
    struct ClockRequest {
        std::uint32_t rateHz = 0;
        CHAD936XClockDerivation::Governor governor = CHAD936XClockDerivation::Governor::kNominal;
        std::uint32_t txBandwidthHz = 0;
        std::uint32_t rxBandwidthHz = 0;
        // A load into a device leaves a bandwidth the file lacks to the device (0), as the
        // driver does; an analysis has to assume one: the sample rate.
        bool keepDeviceBandwidths = false;
    };
    // Used by ParseFile when the text has no rate lines; none (the default) refuses such a text
    // with a message that says how to give the rate.
    void SetClockRequest(std::optional<ClockRequest> request);
    // The sample rate the last ParseFile derived the clocks from; 0 when the file had them.
    std::uint32_t DerivedFromRateHz() const { return m_derivedFromRateHz; }

    // Whether text has an RTX or an RRX line: without either, the clocks come from the device's
    // sample rate (a clock request).
    static bool HasRateLines(std::string_view text);

    // The largest file ReadFile takes (bytes).
    static constexpr std::uint64_t kMaxFileBytes = CHFileUtils::kMaxInputFileBytes;

    // Loads the whole named file into memory: a regular file of at most kMaxFileBytes.
    void ReadFile();
    // Turns the loaded text into the owned configuration and checks its rate chain. On failure
    // the configuration keeps what was stored so far, with every validity flag false. A zero
    // byte in the text, tap lines that mix one value (the same tap for both directions) with
    // two, rates that are all zero, and what CHAD936XLoadingRules::TextProblem finds (longer
    // than the driver's 4096 bytes, a tap outside 16 bits, one rate line without the other) are
    // refused. Without rate lines the clocks are derived from the clock request as the driver
    // does, and the RF bandwidths are the request's.
    void ParseFile();
    // Loads text as if read from a file, then ParseFile: the in-memory entry of the reader.
    void ParseText(std::string_view text);
    // Writes the owned configuration to the named file with "\n" line ends, through a temporary
    // file that replaces the target only when complete. A file the driver would refuse
    // (CHAD936XLoadingRules) is not written: the error gives the driver's reason.
    void WriteToFile() const;
    // The file's lines for config, without a comment and, when rateLines is false, without the
    // RTX and RRX lines; throws as WriteToFile for taps it cannot write.
    static std::string Text(const CHAD936XBBConfig& config, bool rateLines);

    // The owned configuration, or null before ParseFile or SetConfig.
    const CHAD936XBBConfig* GetConfig() const { return m_config.get(); }

private:
    // The loaded text.
    std::string_view LoadedText() const;
    void LoadText(std::string_view text);
    CHAD936XBBConfig& OwnedConfig();
    void DeriveClocks(CHAD936XBBConfig& config, unsigned txFactor, unsigned rxFactor, int tapCount);

    std::vector<char> m_text; // loaded bytes and a terminating zero; empty when nothing loaded
    std::size_t m_textLength = 0;
    std::optional<std::string> m_comment;
    std::optional<std::string> m_fileName;
    std::unique_ptr<CHAD936XBBConfig> m_config;
    std::optional<ClockRequest> m_clockRequest;
    std::uint32_t m_derivedFromRateHz = 0;
};
