#include "models/ad937x/CHAD937XTxtFile.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kParseMethod = "CHAD937XTxtFile::ParseFile";

// The text from the first `open` tag to the end of the first `close` tag after it; nullopt when
// either is missing.
std::optional<std::string> FindSection(const std::string& text, const char* open,
                                       const char* close) {
    const std::size_t begin = text.find(open);
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = text.find(close, begin);
    if (end == std::string::npos) return std::nullopt;
    return text.substr(begin, end + std::strlen(close) - begin);
}

// "%d" and "%u" scans: leading white space, optional sign, digits.
bool ScanInt(const char* text, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text) return false;
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}

// "%u"-like scan into 64 bits, so that a value too large for 32 bits is seen rather than
// wrapped; a minus sign gives a negative value.
bool ScanWide(const char* text, long long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    if (end == text) return false;
    if (errno == ERANGE) value = value < 0 ? LLONG_MIN : LLONG_MAX;
    return true;
}

// The messages of a key name what it holds: "Error finding <what> in file." and the like.
std::string KeyMessage(const char* head, const char* what, const char* tail) {
    std::string message = head;
    message.append(what);
    message.append(tail);
    return message;
}

// Finds `key` in the section and scans the number right after it.
const char* FindKey(const std::string& section, const char* key, const char* what) {
    const std::size_t at = section.find(key);
    if (at == std::string::npos) throw CHError(KeyMessage("Error finding ", what, " in file."));
    return section.c_str() + at + std::strlen(key);
}

int ReadIntKey(const std::string& section, const char* key, const char* what) {
    int value = 0;
    if (!ScanInt(FindKey(section, key, what), value))
        throw CHError(KeyMessage("Error parsing ", what, " in file."));
    return value;
}

enum class Zero { Allowed, Refused };

constexpr std::uint32_t kMaxKHz = UINT32_MAX / 1000u;

// A value in kHz, returned in Hz; the value in Hz must fit 32 bits and not be negative.
std::uint32_t ReadKHzKey(const std::string& section, const char* key, const char* what, Zero zero) {
    long long value = 0;
    if (!ScanWide(FindKey(section, key, what), value))
        throw CHError(KeyMessage("Error parsing ", what, " in file."));
    if (value < 0 || value > kMaxKHz)
        throw CHError(KeyMessage("The ", what, " in file is out of range (0 to 4294967 kHz)."));
    if (value == 0 && zero == Zero::Refused)
        throw CHError(KeyMessage("The ", what, " in file is zero."));
    return static_cast<std::uint32_t>(value) * 1000u;
}

bool IsBlank(const char* begin, const char* end) {
    for (; begin != end; ++begin)
        if (!std::isspace(static_cast<unsigned char>(*begin))) return false;
    return true;
}

struct FIRMessages {
    const char* noFilter;
    const char* noCount;
    const char* badCount;
    const char* badTaps;
};

// The "<filter FIR" block of a section: the count after the section's first "num=", then one tap
// per non-blank line from the next line on, each kept as its low 16 bits.
std::vector<std::int16_t> ReadFIRTaps(const std::string& section, const FIRMessages& messages) {
    if (section.find("<filter FIR") == std::string::npos) throw CHError(messages.noFilter);
    const std::size_t numAt = section.find("num=");
    if (numAt == std::string::npos) throw CHError(messages.noCount);
    int count = 0;
    // A negative count cannot describe a tap block.
    if (!ScanInt(section.c_str() + numAt + 4, count) || count < 0) throw CHError(messages.badCount);
    std::vector<std::int16_t> taps;
    std::size_t lineStart = section.find('\n', numAt);
    while (static_cast<int>(taps.size()) < count) {
        if (lineStart == std::string::npos) throw CHError(messages.badTaps);
        ++lineStart;
        const std::size_t lineEnd = std::min(section.find('\n', lineStart), section.size());
        const char* line = section.c_str() + lineStart;
        if (!IsBlank(line, section.c_str() + lineEnd)) {
            int value = 0;
            if (!ScanInt(line, value)) throw CHError(messages.badTaps);
            taps.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
        }
        lineStart = lineEnd < section.size() ? lineEnd : std::string::npos;
    }
    return taps;
}

struct TransmitValues {
    int firInterpolation = 0;
    int hb1Interpolation = 0;
    int hb2Interpolation = 0;
    std::uint32_t inputRate = 0;
    std::uint32_t dacCorner = 0;
    std::uint32_t bbfCorner = 0;
};

struct ReceiveValues {
    int firDecimation = 0;
    int hb1Decimation = 0;
    int dec5Decimation = 0;
    int highRejectDec5 = 0;
    std::uint32_t outputRate = 0;
    std::uint32_t bbfCorner = 0;
};

TransmitValues ReadTransmitValues(const std::string& s) {
    TransmitValues v;
    v.firInterpolation = ReadIntKey(s, "txFirInterpolation=", "Tx FIR interpolation rate");
    v.hb1Interpolation = ReadIntKey(s, "thb1Interpolation=", "Tx HB1 interpolation rate");
    v.hb2Interpolation = ReadIntKey(s, "thb2Interpolation=", "Tx HB2 interpolation rate");
    v.inputRate = ReadKHzKey(s, "iqRate_kHz=", "Tx input sample rate", Zero::Refused);
    v.dacCorner = ReadKHzKey(s, "txDac3dBCorner_kHz=", "Tx DAC 3dB frequency", Zero::Allowed);
    v.bbfCorner = ReadKHzKey(s, "txBbf3dBCorner_kHz=", "Tx BBF 3dB frequency", Zero::Allowed);
    return v;
}

ReceiveValues ReadReceiveValues(const std::string& s) {
    ReceiveValues v;
    v.firDecimation = ReadIntKey(s, "rxFirDecimation=", "Rx FIR decimation rate");
    v.hb1Decimation = ReadIntKey(s, "rhb1Decimation=", "Rx HB1 decimation rate");
    v.dec5Decimation = ReadIntKey(s, "rxDec5Decimation=", "Rx Dec5 decimation rate");
    v.highRejectDec5 = ReadIntKey(s, "enHighRejDec5=", "Rx high reject Dec5 enable");
    v.outputRate = ReadKHzKey(s, "iqRate_kHz=", "Rx output sample rate", Zero::Refused);
    v.bbfCorner = ReadKHzKey(s, "rxBbf3dBCorner_kHz=", "Rx bandwidth", Zero::Allowed);
    return v;
}

// FIR ratio 1, 2 or 4 to the profile's FIR code 1, 2 or 3; 0 for anything else.
int FIRCodeForRatio(int ratio) {
    switch (ratio) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Half-band ratio 1 (bypassed) or 2 to the factor 0 or 2; -1 for anything else.
int HalfBandFactorForRatio(int ratio) {
    return ratio == 1 ? 0 : ratio == 2 ? 2 : -1;
}

// Stores a validated code; an invalid one leaves the field as it was.
void StoreCode(int& field, int code, int invalidCode, const char* invalidMessage) {
    if (code == invalidCode) throw CHError(invalidMessage);
    field = code;
}

// rateHz times a validated stage ratio; a product beyond 32 bits is refused, not wrapped.
std::uint32_t RateTimes(std::uint32_t rateHz, int ratio, const char* tooLargeMessage) {
    const std::uint64_t product = std::uint64_t{rateHz} * static_cast<std::uint64_t>(ratio);
    if (product > UINT32_MAX) throw CHError(tooLargeMessage);
    return static_cast<std::uint32_t>(product);
}

// The codes are checked before the rate products, which only make sense for valid ratios.
void StoreTransmit(CHAD937XBBConfig& c, const TransmitValues& v) {
    c.TxInputRate = v.inputRate;
    c.TxDACCorner = v.dacCorner;
    c.TxBBFCorner = v.bbfCorner;
    StoreCode(c.TxFIRCode, FIRCodeForRatio(v.firInterpolation), 0,
              "The Tx FIR interpolation value is invalid.");
    StoreCode(c.TxHB1Factor, HalfBandFactorForRatio(v.hb1Interpolation), -1,
              "The Tx HB1 interpolation value is invalid.");
    StoreCode(c.TxHB2Factor, HalfBandFactorForRatio(v.hb2Interpolation), -1,
              "The Tx HB2 interpolation value is invalid.");
    constexpr const char* kTooLarge =
        "The Tx DAC rate (input rate times the interpolation) exceeds 4294967295 Hz.";
    c.TxHB1InputRate = RateTimes(c.TxInputRate, v.firInterpolation, kTooLarge);
    c.TxHB2InputRate = RateTimes(c.TxHB1InputRate, v.hb1Interpolation, kTooLarge);
    c.DACRate = RateTimes(c.TxHB2InputRate, v.hb2Interpolation, kTooLarge);
}

void StoreReceive(CHAD937XBBConfig& c, const ReceiveValues& v) {
    c.RxOutputRate = v.outputRate;
    c.RxBBFCorner = v.bbfCorner;
    StoreCode(c.RxFIRCode, FIRCodeForRatio(v.firDecimation), 0,
              "The Rx FIR decimation value is invalid.");
    StoreCode(c.RxHB1Factor, HalfBandFactorForRatio(v.hb1Decimation), -1,
              "The Rx HB1 decimation value is invalid.");
    const int dec5Mode = v.dec5Decimation == 1   ? 0
                         : v.dec5Decimation == 5 ? (v.highRejectDec5 == 1 ? 5 : 4)
                                                 : -1;
    StoreCode(c.RxDec5Mode, dec5Mode, -1, "The Rx Dec5 decimation value is invalid.");
    constexpr const char* kTooLarge =
        "The Rx ADC rate (output rate times the decimation) exceeds 4294967295 Hz.";
    c.RxFIRInputRate = RateTimes(c.RxOutputRate, v.firDecimation, kTooLarge);
    c.RxHB1InputRate = RateTimes(c.RxFIRInputRate, v.hb1Decimation, kTooLarge);
    c.ADCRate = RateTimes(c.RxHB1InputRate, v.dec5Decimation, kTooLarge);
}

} // namespace

void CHAD937XTxtFile::SetFileName(const char* fileName) {
    if (!fileName) throw CHError("Null pointer to file name.", "CHAD937XTxtFile::SetFileName");
    m_fileName = fileName;
}

void CHAD937XTxtFile::ReadFile() {
    CHCallGuard("CHAD937XTxtFile::ReadFile", [&] {
        const CHFileUtils::BoundedRead read =
            CHFileUtils::ReadBoundedFile(m_fileName, kMaxFileBytes);
        if (!read)
            throw CHError(CHFileUtils::ReadFailureMessage(read, "AD937x txt file", m_fileName,
                                                          kMaxFileBytes));
        if (read.content.empty()) throw CHError("Empty txtfile.");
        m_text.reset();
        SetText(read.content);
    });
}

void CHAD937XTxtFile::ParseFile() {
    CHCallGuard(kParseMethod, [&] {
        if (!m_text) throw CHError("No data to parse in txt file.");
        if (!m_config) m_config = std::make_unique<CHAD937XBBConfig>();
        // The flags mean "parsed successfully": set again only when every step has passed.
        m_config->TxValid = 0;
        m_config->RxValid = 0;
        // The text is read as a zero-terminated string, as the file gave it.
        const std::string text(m_text->c_str());
        if (text.empty()) return;

        const auto txSection = FindSection(text, "<tx>", "</tx>");
        if (!txSection) throw CHError("Error finding Tx configuration in file.");
        const TransmitValues tx = ReadTransmitValues(*txSection);
        const std::vector<std::int16_t> txTaps =
            ReadFIRTaps(*txSection, {"Error finding Tx FIR filter in file.",
                                     "Error finding the number of Tx FIR filter taps in file.",
                                     "Error parsing the number of Tx FIR filter taps in file.",
                                     "Error parsing the Tx FIR filter taps in file."});
        m_config->SetTxFIRTaps(txTaps.data(), static_cast<int>(txTaps.size()));

        const auto rxSection = FindSection(text, "<rx>", "</rx>");
        if (!rxSection) throw CHError("Error finding Rx configuration in file.");
        const ReceiveValues rx = ReadReceiveValues(*rxSection);
        const std::vector<std::int16_t> rxTaps =
            ReadFIRTaps(*rxSection, {"Error finding Rx FIR filter in file.",
                                     "Error finding the number of Rx FIR filter taps in file.",
                                     "Error parsing the number of Rx FIR filter taps in file.",
                                     "Error parsing the Rx FIR filter taps in file."});
        m_config->SetRxFIRTaps(rxTaps.data(), static_cast<int>(rxTaps.size()));

        StoreTransmit(*m_config, tx);
        StoreReceive(*m_config, rx);
        m_config->TxValid = 1;
        m_config->RxValid = 1;
    });
}
