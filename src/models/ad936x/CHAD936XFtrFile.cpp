#include "models/ad936x/CHAD936XFtrFile.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "models/ad936x/CHAD936XClockDerivation.h"
#include "models/ad936x/CHAD936XLoadingRules.h"
#include "models/common/CHProfileFamily.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <type_traits>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// White space inside a line: blanks and the carriage return of a "\r\n" line end.
bool IsSpaceInLine(char c) {
    return IsBlank(c) || c == '\r' || c == '\v' || c == '\f';
}

// Reads the items that follow a keyword, or the numbers of a tap line, within one line.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : m_rest(line) {}

    void SkipSpace() {
        while (!m_rest.empty() && IsSpaceInLine(m_rest.front()))
            m_rest.remove_prefix(1);
    }

    // A decimal integer with an optional sign, after optional white space.
    template <typename Integer> bool ReadInteger(Integer& value) {
        SkipSpace();
        std::string_view digits = m_rest;
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
            // A minus sign is the only other start, and only for a signed value.
            if (!std::is_signed_v<Integer> || m_rest.empty() || m_rest.front() != '-') return false;
            digits = m_rest;
        }
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc()) return false;
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return true;
    }

    // A run of non-white characters, after optional white space.
    bool SkipWord() {
        SkipSpace();
        std::size_t length = 0;
        while (length < m_rest.size() && !IsSpaceInLine(m_rest[length]))
            ++length;
        m_rest.remove_prefix(length);
        return length > 0;
    }

    bool AtEnd() const { return m_rest.empty(); }

    bool SkipChar(char c) {
        if (m_rest.empty() || m_rest.front() != c) return false;
        m_rest.remove_prefix(1);
        return true;
    }

private:
    std::string_view m_rest;
};

// A line that starts with a keyword: what follows the keyword up to the line end, and where
// the next line starts.
struct KeywordLine {
    std::string_view items;
    std::size_t nextLineStart;
};

// Calls visit(line, nextLineStart) for every line from start on, with its leading blanks
// removed, until visit returns true. A comment line ('#' first) can neither start with a keyword
// nor read as a tap pair, so every search passes over it.
template <typename Visit>
void ForEachLine(std::string_view text, std::size_t start, Visit&& visit) {
    while (start < text.size()) {
        const std::size_t lineFeed = text.find('\n', start);
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        const std::size_t next = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        if (visit(line, next)) return;
        start = next;
    }
}

// The first line that starts with keyword (after blanks), so that neither a commented-out header
// line nor the "TX" inside "RTX" is taken.
std::optional<KeywordLine> FindKeywordLine(std::string_view text, std::string_view keyword) {
    std::optional<KeywordLine> found;
    ForEachLine(text, 0, [&](std::string_view line, std::size_t next) {
        if (line.substr(0, keyword.size()) != keyword) return false;
        found = KeywordLine{line.substr(keyword.size()), next};
        return true;
    });
    return found;
}

// A chip profile (AD937x family: "<profile ...>" first, or "<tx>"/"<rx>" sections) is a text
// file too, and users give it where an .ftr file belongs.
bool LooksLikeProfile(std::string_view text) {
    return !CHProfileFamily::Of(text).empty() || text.find("<tx>") != std::string_view::npos ||
           text.find("<rx>") != std::string_view::npos;
}

// "TX 3 GAIN <gain> INT <factor>" or "RX 3 GAIN <gain> DEC <factor>".
struct FirLine {
    int gainDb = 0;
    unsigned factor = 0;
    std::size_t nextLineStart = 0;
};

FirLine ReadFirLine(std::string_view text, std::string_view keyword, const char* errorMessage) {
    const std::optional<KeywordLine> found = FindKeywordLine(text, keyword);
    FirLine fir;
    int unusedDigit = 0;
    if (!found) throw CHError(errorMessage);
    LineCursor items(found->items);
    if (!items.ReadInteger(unusedDigit) || !items.SkipWord() || !items.ReadInteger(fir.gainDb) ||
        !items.SkipWord() || !items.ReadInteger(fir.factor))
        throw CHError(errorMessage);
    fir.nextLineStart = found->nextLineStart;
    return fir;
}

// "RTX" or "RRX": PLL, converter and the four rates outward from it, in hertz.
struct RateLine {
    std::array<std::uint32_t, 6> ratesHz{};
    std::size_t nextLineStart = 0;
};

RateLine ReadRateLine(std::string_view text, std::string_view keyword, const char* errorMessage) {
    const std::optional<KeywordLine> found = FindKeywordLine(text, keyword);
    if (!found) throw CHError(errorMessage);
    RateLine rates;
    LineCursor items(found->items);
    for (std::uint32_t& rate : rates.ratesHz)
        if (!items.ReadInteger(rate)) throw CHError(errorMessage);
    rates.nextLineStart = found->nextLineStart;
    return rates;
}

// The error with a second line that says what kind of file this is, when that is the real
// cause of a missing header line.
CHError WithCause(const CHError& error, const char* cause) {
    return cause ? CHError(error.GetMessage() + "\n" + cause) : error;
}

constexpr const char* kProfileCause =
    "The file is not an AD936x filter file: it is an AD937x-family profile.";
constexpr const char* kNoRateLines =
    "The ftr file has no rate lines (RTX and RRX), as early .ftr files do: the driver derives "
    "the clocks from the sample rate the device is set to. Give that rate to analyse the file "
    "(zirazar-cli: --rate R; the analysis dialog: the sample rate field).";

// The header lines: both FIR lines always, the rate lines when the file has them (only both
// are used; TextProblem refuses one without the other).
struct HeaderLines {
    FirLine tx;
    FirLine rx;
    std::optional<RateLine> rtx;
    std::optional<RateLine> rrx;
};

HeaderLines ReadHeaderLines(std::string_view text) {
    HeaderLines lines;
    const bool talise = CHProfileFamily::Of(text) == "Talise";
    const std::string taliseCause = CHProfileFamily::UnsupportedMessage("Talise");
    const char* profileCause = talise                   ? taliseCause.c_str()
                               : LooksLikeProfile(text) ? kProfileCause
                                                        : nullptr;
    try {
        lines.tx = ReadFirLine(text, "TX", "Error finding Tx FIR configuration in ftr file.");
        lines.rx = ReadFirLine(text, "RX", "Error finding Rx FIR configuration in ftr file.");
        if (FindKeywordLine(text, "RTX"))
            lines.rtx = ReadRateLine(text, "RTX", "Error finding Tx configuration in ftr file.");
        if (FindKeywordLine(text, "RRX"))
            lines.rrx = ReadRateLine(text, "RRX", "Error finding Rx configuration in ftr file.");
    } catch (const CHError& error) {
        throw WithCause(error, profileCause);
    }
    return lines;
}

// "BWTX" or "BWRX": optional; absent leaves 0 Hz.
struct BandwidthLine {
    std::uint32_t bandwidthHz = 0;
    std::optional<std::size_t> nextLineStart;
};

BandwidthLine ReadBandwidthLine(std::string_view text, std::string_view keyword,
                                const char* errorMessage) {
    const std::optional<KeywordLine> found = FindKeywordLine(text, keyword);
    BandwidthLine bandwidth;
    if (!found) return bandwidth;
    LineCursor items(found->items);
    if (!items.ReadInteger(bandwidth.bandwidthHz)) throw CHError(errorMessage);
    bandwidth.nextLineStart = found->nextLineStart;
    return bandwidth;
}

// Line number (from 1) of the byte at offset.
int LineOf(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Every line from start that reads as "<int>,<int>" (blanks allowed before either number, the
// comma right after the first) gives one pair; a line that holds only "<int>" gives the same tap
// for both directions, as the chip's driver reads it. Each value keeps its low 16 bits, as in
// the driver; the first value outside 16 bits goes to facts. Other lines are skipped; a text
// that mixes one- and two-value lines is refused.
void ReadTapPairs(std::string_view text, std::size_t start, std::vector<std::int16_t>& txTaps,
                  std::vector<std::int16_t>& rxTaps, CHAD936XFileFacts& facts) {
    std::optional<bool> pairs;
    ForEachLine(text, start, [&](std::string_view line, std::size_t) {
        LineCursor cursor(line);
        long long tx = 0;
        long long rx = 0;
        if (!cursor.ReadInteger(tx)) return false;
        bool pair = false;
        if (cursor.SkipChar(',') && cursor.ReadInteger(rx)) {
            pair = true;
        } else {
            LineCursor rest(line);
            rest.ReadInteger(tx);
            rest.SkipSpace();
            if (!rest.AtEnd()) return false;
            rx = tx;
        }
        const int lineNumber = LineOf(text, static_cast<std::size_t>(line.data() - text.data()));
        if (pairs && *pairs != pair)
            throw CHError("The ftr file mixes tap lines of one and of two values (line " +
                          std::to_string(lineNumber) + ").");
        pairs = pair;
        for (const long long value : {tx, rx})
            if (!facts.wideTap && (value < INT16_MIN || value > INT16_MAX)) {
                facts.wideTap = value;
                facts.wideTapLine = lineNumber;
            }
        txTaps.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(tx)));
        rxTaps.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(rx)));
        return false;
    });
}

// Products are taken in 64 bits so that a wrapped 32-bit product never matches by accident.
bool IsRatio(std::uint32_t outerHz, std::uint32_t innerHz, std::uint64_t ratio) {
    return outerHz == ratio * innerHz;
}

// FIR factor field from the file's factor value: 1 (in use only when taps were read), 2 or 4.
int FirFactor(unsigned fileFactor, bool hasTaps, const char* invalidMessage) {
    if (fileFactor != 1 && fileFactor != 2 && fileFactor != 4) throw CHError(invalidMessage);
    if (fileFactor == 1) return hasTaps ? 1 : 0;
    return static_cast<int>(fileFactor);
}

// Half-band (or by-3 when allowThree) factor field: 0 bypassed, 2, or 3.
int HalfBandFactor(std::uint32_t outerHz, std::uint32_t innerHz, bool allowThree,
                   const char* errorMessage) {
    if (outerHz == innerHz) return 0;
    if (IsRatio(outerHz, innerHz, 2)) return 2;
    if (allowThree && IsRatio(outerHz, innerHz, 3)) return 3;
    throw CHError(errorMessage);
}

// The rates of the RTX and RRX lines and the stage factors they imply.
void ApplyRateLines(CHAD936XBBConfig& config, unsigned txFactor, unsigned rxFactor,
                    const std::array<std::uint32_t, 6>& rtx,
                    const std::array<std::uint32_t, 6>& rrx, int tapCount) {
    const auto isZero = [](std::uint32_t rateHz) { return rateHz == 0; };
    if (std::all_of(rtx.begin(), rtx.end(), isZero) && std::all_of(rrx.begin(), rrx.end(), isZero))
        throw CHError("The sample rates of the ftr file (RTX and RRX lines) are all zero.");
    if (rtx[0] != rrx[0]) throw CHError("The Tx and Rx baseband PLL rates are not the same.");

    config.BBPLLRate = rtx[0];
    config.DACRate = rtx[1];
    config.T2Rate = rtx[2];
    config.T1Rate = rtx[3];
    config.TFRate = rtx[4];
    config.TxInputRate = rtx[5];
    config.TxFIRFactor =
        FirFactor(txFactor, tapCount > 0, "The Tx FIR interpolation value is invalid.");
    if (!IsRatio(config.TFRate, config.TxInputRate, txFactor))
        throw CHError("The Tx FIR interpolation value is inconsistent.");
    config.TxHB1Factor = HalfBandFactor(config.T1Rate, config.TFRate, false,
                                        "The Tx tf & t1 sample rates are inconsistent.");
    config.TxHB2Factor = HalfBandFactor(config.T2Rate, config.T1Rate, false,
                                        "The Tx t1 & t2 sample rates are inconsistent.");
    config.TxHB3Factor = HalfBandFactor(config.DACRate, config.T2Rate, true,
                                        "The Tx t2 & DAC sample rates are inconsistent.");

    config.ADCRate = rrx[1];
    config.R2Rate = rrx[2];
    config.R1Rate = rrx[3];
    config.RFRate = rrx[4];
    config.RxOutputRate = rrx[5];
    config.RxFIRFactor =
        FirFactor(rxFactor, tapCount > 0, "The Rx FIR decimation value is invalid.");
    if (!IsRatio(config.RFRate, config.RxOutputRate, rxFactor))
        throw CHError("The Rx FIR decimation value is inconsistent.");
    config.RxHB1Factor = HalfBandFactor(config.R1Rate, config.RFRate, false,
                                        "The Rx rf & r1 sample rates are inconsistent.");
    config.RxHB2Factor = HalfBandFactor(config.R2Rate, config.R1Rate, false,
                                        "The Rx r1 & r2 sample rates are inconsistent.");
    config.RxHB3Factor = HalfBandFactor(config.ADCRate, config.R2Rate, true,
                                        "The Rx r2 & ADC sample rates are inconsistent.");
}

void AppendFormatted(std::string& out, const char* format, auto... values) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, format, values...);
    out.append(line, static_cast<std::size_t>(length));
}

} // namespace

void CHAD936XFtrFile::SetFileName(const char* name) {
    CHCallGuard("CHAD936XFtrFile::SetFileName", [&] {
        if (!name) throw CHError("Null pointer to file name.");
        m_fileName.reset();
        if (*name) m_fileName = name;
    });
}

void CHAD936XFtrFile::SetFileComment(const char* comment) {
    CHCallGuard("CHAD936XFtrFile::SetFileComment", [&] {
        m_comment.reset();
        if (comment && *comment) m_comment = comment;
    });
}

void CHAD936XFtrFile::SetConfig(const CHAD936XBBConfig* config) {
    CHCallGuard("CHAD936XFtrFile::SetConfig", [&] {
        CHAD936XBBConfig& owned = OwnedConfig();
        owned.Reset();
        owned.CopyFrom(config);
    });
}

CHAD936XBBConfig& CHAD936XFtrFile::OwnedConfig() {
    if (!m_config) m_config = std::make_unique<CHAD936XBBConfig>();
    return *m_config;
}

std::string_view CHAD936XFtrFile::LoadedText() const {
    return std::string_view(m_text.data(), m_textLength);
}

void CHAD936XFtrFile::LoadText(std::string_view text) {
    std::vector<char>().swap(m_text);
    m_textLength = 0;
    std::vector<char> loaded(text.size() + 1, '\0');
    std::copy(text.begin(), text.end(), loaded.begin());
    m_text = std::move(loaded);
    m_textLength = text.size();
}

void CHAD936XFtrFile::ReadFile() {
    CHCallGuard("CHAD936XFtrFile::ReadFile", [&] {
        const std::string path = m_fileName.value_or(std::string());
        const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(path, kMaxFileBytes);
        if (!read)
            throw CHError(CHFileUtils::ReadFailureMessage(read, "ftr file", path, kMaxFileBytes));
        if (read.content.empty()) throw CHError("Empty ftr file.");
        LoadText(read.content);
    });
}

void CHAD936XFtrFile::ParseText(std::string_view text) {
    CHCallGuard("CHAD936XFtrFile::ParseText", [&] {
        LoadText(text);
        ParseFile();
    });
}

bool CHAD936XFtrFile::HasRateLines(std::string_view text) {
    return FindKeywordLine(text, "RTX") || FindKeywordLine(text, "RRX");
}

void CHAD936XFtrFile::SetClockRequest(std::optional<ClockRequest> request) {
    m_clockRequest = request;
}

void CHAD936XFtrFile::ParseFile() {
    CHCallGuard("CHAD936XFtrFile::ParseFile", [&] {
        if (m_textLength == 0) throw CHError("No data to parse in ftr file.");
        CHAD936XBBConfig& config = OwnedConfig();
        config.Reset();
        m_derivedFromRateHz = 0;
        const std::string_view text = LoadedText();
        // A zero byte would end the text for a C reader; a file that holds one is damaged.
        if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
            throw CHError("The ftr file holds a zero byte in line " +
                          std::to_string(LineOf(text, zero)) + "; it is not a text file.");

        const auto [tx, rx, rtx, rrx] = ReadHeaderLines(text);
        const BandwidthLine bwtx =
            ReadBandwidthLine(text, "BWTX", "Error finding Tx filter cutoff in ftr file.");
        const BandwidthLine bwrx =
            ReadBandwidthLine(text, "BWRX", "Error finding Rx filter cutoff in ftr file.");

        // Taps follow the header: after BWRX, or after the last header line when it is absent.
        const auto after = [](const std::optional<RateLine>& line) {
            return line ? line->nextLineStart : std::size_t{0};
        };
        std::size_t tapStart =
            bwrx.nextLineStart.value_or(std::max({tx.nextLineStart, rx.nextLineStart, after(rtx),
                                                  after(rrx), bwtx.nextLineStart.value_or(0)}));
        CHAD936XFileFacts facts;
        facts.bytes = text.size();
        facts.hasRTX = rtx.has_value();
        facts.hasRRX = rrx.has_value();
        std::vector<std::int16_t> txTaps;
        std::vector<std::int16_t> rxTaps;
        ReadTapPairs(text, tapStart, txTaps, rxTaps, facts);
        if (const auto problem = CHAD936XLoadingRules::TextProblem(facts))
            throw CHError(problem->text);
        const int tapCount = static_cast<int>(txTaps.size());
        config.SetTxFIRTaps(txTaps.data(), tapCount);
        config.SetRxFIRTaps(rxTaps.data(), tapCount);
        config.TxFIRGain = tx.gainDb;
        config.RxFIRGain = rx.gainDb;

        if (rtx)
            ApplyRateLines(config, tx.factor, rx.factor, rtx->ratesHz, rrx->ratesHz, tapCount);
        else
            DeriveClocks(config, tx.factor, rx.factor, tapCount);
        // A bandwidth the request gives wins; without one the file's (what a load then sets on the
        // device), and for a file without BWTX/BWRX the device's or the sample rate.
        if (rtx) {
            config.TxBandwidth = bwtx.bandwidthHz;
            config.RxBandwidth = bwrx.bandwidthHz;
        } else {
            const ClockRequest& request = *m_clockRequest;
            const auto pick = [&](std::uint32_t requested, std::uint32_t fromFile) {
                if (requested || fromFile) return requested ? requested : fromFile;
                return request.keepDeviceBandwidths ? 0u : request.rateHz;
            };
            config.TxBandwidth = pick(request.txBandwidthHz, bwtx.bandwidthHz);
            config.RxBandwidth = pick(request.rxBandwidthHz, bwrx.bandwidthHz);
        }

        config.RxValid = config.RxAnalogValid = config.RxDigitalValid = true;
        config.TxValid = config.TxAnalogValid = config.TxDigitalValid = true;
    });
}

void CHAD936XFtrFile::DeriveClocks(CHAD936XBBConfig& config, unsigned txFactor, unsigned rxFactor,
                                   int tapCount) {
    if (!m_clockRequest) throw CHError(kNoRateLines);
    config.TxFIRFactor =
        FirFactor(txFactor, tapCount > 0, "The Tx FIR interpolation value is invalid.");
    config.RxFIRFactor =
        FirFactor(rxFactor, tapCount > 0, "The Rx FIR decimation value is invalid.");
    CHAD936XClockDerivation::Derive(m_clockRequest->rateHz, m_clockRequest->governor, config);
    m_derivedFromRateHz = m_clockRequest->rateHz;
}

std::string CHAD936XFtrFile::Text(const CHAD936XBBConfig& config, bool rateLines) {
    if (config.TxFIRTapCount != config.RxFIRTapCount)
        throw CHError("Unable to handle a different number of FIR coefficients for "
                      "transmitter and receiver.");
    const int tapCount = config.TxFIRTapCount;
    if (tapCount > 0 && !config.GetTxFIRTaps())
        throw CHError("Null pointer to transmitter FIR filter coefficients.");
    if (tapCount > 0 && !config.GetRxFIRTaps())
        throw CHError("Null pointer to receiver FIR filter coefficients.");

    std::string content;
    AppendFormatted(content, "TX 3 GAIN %d INT %d\n", config.TxFIRGain,
                    StageFactor(config.TxFIRFactor));
    AppendFormatted(content, "RX 3 GAIN %d DEC %d\n", config.RxFIRGain,
                    StageFactor(config.RxFIRFactor));
    if (rateLines) {
        AppendFormatted(content, "RTX %u %u %u %u %u %u\n", config.BBPLLRate, config.DACRate,
                        config.T2Rate, config.T1Rate, config.TFRate, config.TxInputRate);
        AppendFormatted(content, "RRX %u %u %u %u %u %u\n", config.BBPLLRate, config.ADCRate,
                        config.R2Rate, config.R1Rate, config.RFRate, config.RxOutputRate);
    }
    AppendFormatted(content, "BWTX %u\nBWRX %u\n", config.TxBandwidth, config.RxBandwidth);
    const std::int16_t* txTaps = config.GetTxFIRTaps();
    const std::int16_t* rxTaps = config.GetRxFIRTaps();
    for (int i = 0; i < tapCount; ++i)
        AppendFormatted(content, "%d,%d\n", static_cast<int>(txTaps[i]),
                        static_cast<int>(rxTaps[i]));
    return content;
}

void CHAD936XFtrFile::WriteToFile() const {
    CHCallGuard("CHAD936XFtrFile::WriteToFile", [&] {
        if (!m_config) throw CHError("Null pointer to configuration.");
        const CHAD936XBBConfig& config = *m_config;
        const std::string content = m_comment.value_or(std::string()) + Text(config, true);

        // The same rules as for a file that comes in: Zirazar never writes what the driver
        // refuses.
        CHAD936XFileFacts facts;
        facts.bytes = content.size();
        facts.hasRTX = facts.hasRRX = true;
        std::optional<CHAD936XRefusal> refusal = CHAD936XLoadingRules::TextProblem(facts);
        if (!refusal) refusal = CHAD936XLoadingRules::ConfigProblem(config, CHAD936XDevice{});
        if (refusal)
            throw CHError("The driver would refuse this file; it is not written.\n" +
                          refusal->text);
        const auto written =
            CHFileUtils::ReplaceFileContents(m_fileName.value_or(std::string()), content);
        const std::string quoted = "ftr file \"" + m_fileName.value_or(std::string()) + "\": ";
        const std::string reason = CHFileUtils::SystemReason(written.systemError) + ".";
        if (written.step == CHFileUtils::ReplaceResult::kCreateFailed)
            throw CHError("Error creating " + quoted + reason);
        if (!written) throw CHError("Error while writing to the " + quoted + reason);
    });
}
