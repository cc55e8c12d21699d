/*
 * Stands in for the AD9361 driver's attribute interface: Read and Write pick an attribute by name
 * and return 0 or a negative errno. A write of filter_fir_config parses a filter text into m_file,
 * and a later enable of the FIR checks that file and takes its clocks or derives them.
 * Sampling-frequency writes go through SetRate, and enables go through SetFirEnable; both call
 * DeriveClocks to choose half-band rows and a BBPLL, then SetClocks to check the tree and store
 * the rounded clocks in m_rx and m_tx. The FIR flags, m_rate, m_highestOsr and m_file are state
 * shared by these steps, so the filter text has to be written before the FIR is enabled for it to
 * be used.
 */
#include "device/FakeAD9361Driver.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

// One megahertz in Hz, used for the 25 MHz to 640 MHz ADC window and the clock maxima.
constexpr std::uint64_t kMHz = 1000000;
// Receive BBPLL, ADC, R2, R1, RF, RXSAMP and transmit BBPLL, DAC, T2, T1, TF, TXSAMP maxima.
constexpr FakeAD9361Driver::Clocks kRxMax = {1430143000, 640 * kMHz, 320 * kMHz,
                                             245760000,  122880000,  61440000};
// The same as the receive maxima except the DAC, which is capped at 320 MHz.
constexpr FakeAD9361Driver::Clocks kTxMax = {1430143000, 320 * kMHz, 320 * kMHz,
                                             245760000,  122880000,  61440000};
// The lowest BBPLL that SetClocks takes.
constexpr std::uint64_t kBBPLLMin = 714928500;
// The BBPLL is n whole reference periods plus a fraction with this denominator; Realise rounds to
// that grid.
constexpr std::uint64_t kFractionModulus = 2088960;

// Rows of the half-band table: total, HB3, HB2, HB1.
constexpr int kRows[7][4] = {{12, 3, 2, 2}, {8, 2, 2, 2}, {6, 3, 1, 2}, {4, 2, 2, 1},
                             {3, 3, 1, 1},  {2, 2, 1, 1}, {1, 1, 1, 1}};

// The only decimation and interpolation factors the FIR enable takes.
bool OneTwoFour(int v) {
    return v == 1 || v == 2 || v == 4;
}

// The copy adds the terminating NUL that a string_view lacks. strtoull gives 0 for text with no
// digits, and SetRate refuses a rate of 0.
std::uint64_t ParseUnsigned(std::string_view text) {
    const std::string copy(text);
    return std::strtoull(copy.c_str(), nullptr, 10);
}

// Builds space-separated NAME:value pairs, for example "BBPLL:983040000 ADC:491520000 ...".
std::string PathRates(const char* names[6], const FakeAD9361Driver::Clocks& c) {
    std::string text;
    for (int k = 0; k < 6; ++k) {
        if (k) text += ' ';
        text += names[k];
        text += ':';
        text += std::to_string(c[k]);
    }
    return text;
}

} // namespace

// Builds the first clock tree from m_rate with both FIRs off, so decimation and interpolation are
// 1; the status is not checked.
FakeAD9361Driver::FakeAD9361Driver(std::uint64_t referenceHz) : m_referenceHz(referenceHz) {
    SetRate(m_rate);
}

const std::vector<std::string>& FakeAD9361Driver::DeviceAttributes() {
    static const std::vector<std::string> kNames = {"filter_fir_config", "rx_path_rates",
                                                    "tx_path_rates", "trx_rate_governor"};
    return kNames;
}

const std::vector<std::string>& FakeAD9361Driver::ChannelAttributes() {
    static const std::vector<std::string> kNames = {"filter_fir_en", "rf_bandwidth",
                                                    "sampling_frequency"};
    return kNames;
}

// Splits f into whole reference multiples and a remainder, then rounds the remainder to the
// nearest 1/2088960 of the reference. For a 40 MHz reference, 983040000 gives n = 24, remainder
// 23040000, frac 1203241, and the result is 960000000 + 23040000 = 983040000; the grid step is
// about 19.1 Hz.
std::uint64_t FakeAD9361Driver::Realise(std::uint64_t f) const {
    const std::uint64_t n = f / m_referenceHz;
    const std::uint64_t rem = f - n * m_referenceHz;
    const std::uint64_t frac = (rem * kFractionModulus + m_referenceHz / 2) / m_referenceHz;
    return m_referenceHz * n + m_referenceHz * frac / kFractionModulus;
}

// Fills value and returns 0 for a known name, otherwise -ENOENT. filter_fir_config reports tap
// counts and factors, such as "FIR Rx: 128,2 Tx: 128,2", and in_out_voltage_filter_fir_en reads 1
// only when both FIRs are on.
int FakeAD9361Driver::Read(const std::string& attr, std::string& value) const {
    static const char* kRxNames[6] = {"BBPLL", "ADC", "R2", "R1", "RF", "RXSAMP"};
    static const char* kTxNames[6] = {"BBPLL", "DAC", "T2", "T1", "TF", "TXSAMP"};
    if (attr == "filter_fir_config") {
        char text[96];
        std::snprintf(text, sizeof text, "FIR Rx: %zu,%d Tx: %zu,%d", m_file.rxTaps.size(),
                      m_file.rxDec, m_file.txTaps.size(), m_file.txInt);
        value = text;
    } else if (attr == "rx_path_rates") {
        value = PathRates(kRxNames, m_rx);
    } else if (attr == "tx_path_rates") {
        value = PathRates(kTxNames, m_tx);
    } else if (attr == "trx_rate_governor") {
        value.assign(m_highestOsr ? std::string_view("highest_osr") : std::string_view("nominal"));
    } else if (attr == "in_voltage_filter_fir_en") {
        value = std::to_string(m_rxFirOn ? 1 : 0);
    } else if (attr == "out_voltage_filter_fir_en") {
        value = std::to_string(m_txFirOn ? 1 : 0);
    } else if (attr == "in_out_voltage_filter_fir_en") {
        value = std::to_string(m_rxFirOn && m_txFirOn ? 1 : 0);
    } else if (attr == "in_voltage_sampling_frequency") {
        value = std::to_string(m_rx[5]);
    } else if (attr == "out_voltage_sampling_frequency") {
        value = std::to_string(m_tx[5]);
    } else if (attr == "in_voltage_rf_bandwidth") {
        value = std::to_string(m_rxBandwidth);
    } else if (attr == "out_voltage_rf_bandwidth") {
        value = std::to_string(m_txBandwidth);
    } else {
        return -ENOENT;
    }
    return 0;
}

int FakeAD9361Driver::Write(const std::string& attr, std::string_view value) {
    // Enable values count as on when they start with 1, y or Y; empty or any other text turns the
    // FIR off.
    const bool on = !value.empty() && (value[0] == '1' || value[0] == 'y' || value[0] == 'Y');
    if (attr == "filter_fir_config") return ParseFile(value);
    if (attr == "trx_rate_governor") {
        m_highestOsr = value.starts_with("highest_osr");
        return 0;
    }
    if (attr == "in_voltage_filter_fir_en") return SetFirEnable(true, false, on);
    if (attr == "out_voltage_filter_fir_en") return SetFirEnable(false, true, on);
    if (attr == "in_out_voltage_filter_fir_en") return SetFirEnable(true, true, on);
    // A rate written to either direction sets both trees through SetRate.
    if (attr == "in_voltage_sampling_frequency" || attr == "out_voltage_sampling_frequency")
        return SetRate(ParseUnsigned(value));
    if (attr == "in_voltage_rf_bandwidth") {
        // Bandwidths are stored without any check; text that does not parse stores 0.
        m_rxBandwidth = ParseUnsigned(value);
        return 0;
    }
    if (attr == "out_voltage_rf_bandwidth") {
        m_txBandwidth = ParseUnsigned(value);
        return 0;
    }
    // The path-rate attributes can be read but not written, so they give -EACCES, not -ENOENT.
    return attr == "rx_path_rates" || attr == "tx_path_rates" ? -EACCES : -ENOENT;
}

// Picks a row of kRows for the receive path, a row for the transmit path, and a BBPLL, and fills
// the six ideal clocks of each tree. It returns false when no row puts the ADC in 25 to 640 MHz,
// when the transmit row falls outside the table, or when no BBPLL fits.
bool FakeAD9361Driver::DeriveClocks(std::uint64_t rate, int dec, int interp, Clocks& rx,
                                    Clocks& tx) const {
    // Highest OSR starts the search at row 0 (total 12), and nominal starts at row 1. One retry
    // from the next row is allowed.
    int start = m_highestOsr ? 0 : 1;
    bool retry = true;
    // When even eight times the decimated rate is under 25 MHz, the search starts at row 0 and
    // gets no retry.
    if (!m_highestOsr && dec * rate * 8 < 25 * kMHz) {
        start = 0;
        retry = false;
    }
    for (;;) {
        int k = start;
        std::uint64_t adc = 0;
        // Takes the first row whose total times rate and decimation lands the ADC in 25 to 640
        // MHz.
        for (; k <= 6; ++k) {
            adc = rate * dec * kRows[k][0];
            if (adc >= 25 * kMHz && adc <= 640 * kMHz) break;
        }
        int txRow = -1;
        std::uint64_t dac = adc;
        if (k <= 6) {
            const std::uint64_t dacIdeal = rate * interp * kRows[k][0];
            // t is the DAC-to-ADC ratio: negative when the DAC would be faster, positive when
            // slower, and 1 when they are equal (no shift). The transmit row moves down the table
            // by that amount.
            const long long t = dacIdeal > adc ? -static_cast<long long>(dacIdeal / adc)
                                               : static_cast<long long>(adc / dacIdeal);
            const int shift = t == 1 ? 0 : static_cast<int>(t);
            if (adc <= 320 * kMHz) {
                txRow = k - shift;
            } else {
                // An ADC above 320 MHz is over the DAC limit, so the DAC runs at half the ADC and
                // the transmit row moves further down to keep the same TX rate.
                dac = adc / 2;
                txRow = (k == 4 && t >= 0) ? -1 : k + ((k == 5 && t >= 0) ? 1 : 2) - shift;
            }
        }
        // With no usable row, the search tries once more from the next start row; after that it
        // fails.
        if (k > 6 || txRow < 0 || txRow > 6) {
            if (!retry) return false;
            retry = false;
            ++start;
            continue;
        }
        std::uint64_t bbpll = 0;
        // The BBPLL is the ADC times the largest power of two from 64 down to 2 that stays within
        // the 1430143000 Hz limit.
        for (std::uint64_t m = 64; m >= 2; m /= 2) {
            if (adc * m <= kRxMax[0]) {
                bbpll = adc * m;
                break;
            }
        }
        if (bbpll == 0) return false;
        // For rate 30720000 with decimation and interpolation 2: row 1 gives ADC 491520000, which
        // is above 320 MHz, so DAC 245760000 and transmit row 3. The BBPLL is 983040000, RX is
        // 491.52/245.76/122.88/61.44/30.72 MHz, and TX is 245.76/122.88/61.44/61.44/30.72 MHz.
        rx = {bbpll, adc, adc / kRows[k][1], 0, 0, 0};
        rx[3] = rx[2] / kRows[k][2];
        rx[4] = rx[3] / kRows[k][3];
        rx[5] = rx[4] / dec;
        tx = {bbpll, dac, dac / kRows[txRow][1], 0, 0, 0};
        tx[3] = tx[2] / kRows[txRow][2];
        tx[4] = tx[3] / kRows[txRow][3];
        tx[5] = tx[4] / interp;
        return true;
    }
}

// Refuses a tree whose BBPLL is out of range, or whose ADC divider is not an exact power of two
// from 2 to 64. The DAC must equal the ADC or half of it, and every stage must be non-zero and
// within its maximum.
int FakeAD9361Driver::SetClocks(const Clocks& rx, const Clocks& tx) {
    if (rx[0] < kBBPLLMin || rx[0] > kRxMax[0] || rx[1] == 0 || tx[1] == 0) return -EINVAL;
    const std::uint64_t adcDivider = rx[0] / rx[1];
    if (rx[0] % rx[1] != 0 || adcDivider < 2 || adcDivider > 64 ||
        (adcDivider & (adcDivider - 1)) != 0)
        return -EINVAL;
    if (tx[1] != rx[1] && 2 * tx[1] != rx[1]) return -EINVAL;
    for (int k = 1; k < 6; ++k) {
        if (rx[k] > kRxMax[k] || tx[k] > kTxMax[k] || rx[k] == 0 || tx[k] == 0) {
            // Reports on stderr which direction failed its maximum check.
            std::fprintf(stderr, "fake ad9361: Failed %s max rate check\n",
                         rx[k] > kRxMax[k] ? "RX" : "TX");
            return -EINVAL;
        }
    }
    // The realised tree: the fractional BBPLL, then each divider by integer division.
    const auto realise = [&](const Clocks& ideal, std::uint64_t bbpll) {
        Clocks out{bbpll, 0, 0, 0, 0, 0};
        out[1] = bbpll / (ideal[0] / ideal[1]);
        for (int k = 2; k < 6; ++k)
            out[k] = out[k - 1] / (ideal[k - 1] / ideal[k]);
        return out;
    };
    const std::uint64_t bbpll = Realise(rx[0]);
    m_rx = realise(rx, bbpll);
    // Both trees share the receive BBPLL, so the transmit BBPLL value is not used.
    m_tx = realise(tx, bbpll);
    return 0;
}

// Decimation and interpolation count only for a FIR that is on. m_rate changes only when the new
// clocks are applied.
int FakeAD9361Driver::SetRate(std::uint64_t rate) {
    Clocks rx, tx;
    const int dec = m_rxFirOn ? m_file.rxDec : 1;
    const int interp = m_txFirOn ? m_file.txInt : 1;
    if (rate == 0 || rate > kRxMax[5] || !DeriveClocks(rate, dec, interp, rx, tx)) return -EINVAL;
    const int status = SetClocks(rx, tx);
    if (status == 0) m_rate = rate;
    return status;
}

// rx and tx choose which FIRs the call changes. A call that changes nothing returns 0 and leaves
// the clocks as they are.
int FakeAD9361Driver::SetFirEnable(bool rx, bool tx, bool on) {
    const bool newRx = rx ? on : m_rxFirOn;
    const bool newTx = tx ? on : m_txFirOn;
    if (newRx == m_rxFirOn && newTx == m_txFirOn) return 0;
    const int dec = newRx ? m_file.rxDec : 1;
    const int interp = newTx ? m_file.txInt : 1;
    Clocks rxClocks, txClocks;
    if (!on) {
        // Back to bypass: the clocks of the current rate without the FIR.
        if (!DeriveClocks(m_rate, dec, interp, rxClocks, txClocks)) return -EINVAL;
        const int status = SetClocks(rxClocks, txClocks);
        if (status != 0) return status;
        m_rxFirOn = newRx;
        m_txFirOn = newTx;
        return 0;
    }
    // A failed enable leaves the FIRs this call named turned off.
    const auto fail = [&](int status) {
        if (rx) m_rxFirOn = false;
        if (tx) m_txFirOn = false;
        return status;
    };
    // Refuses a FIR with no header in the loaded file, with no taps, or with a factor other than
    // 1, 2 or 4. A TX FIR at interpolation 1 takes at most 64 taps.
    if ((newRx && (!m_file.rxHeader || m_file.rxTaps.empty() || !OneTwoFour(m_file.rxDec))) ||
        (newTx && (!m_file.txHeader || m_file.txTaps.empty() || !OneTwoFour(m_file.txInt))) ||
        (newTx && m_file.txInt == 1 && m_file.txTaps.size() > 64))
        return fail(-EINVAL);
    // Only when both FIRs end up on and the file had both RTX and RRX lines does the file's tree
    // replace a derived one.
    const bool fileClocks = newRx && newTx && m_file.clocksGiven;
    if (fileClocks) {
        rxClocks = m_file.rrx;
        txClocks = m_file.rtx;
    } else if (!DeriveClocks(m_rate, dec, interp, rxClocks, txClocks) &&
               !DeriveClocks(m_highestOsr ? 1000000 : 1500000, dec, interp, rxClocks, txClocks)) {
        return fail(-EINVAL);
    }
    const int status = SetClocks(rxClocks, txClocks);
    if (status != 0) return fail(status);
    // The taps times the sample rate may not exceed 16 times the DAC clock. For example, 128 ×
    // 30720000 = 3932160000 equals 16 × 245760000, so it passes.
    if (newTx && m_file.txTaps.size() * txClocks[5] > 16 * txClocks[1]) return fail(-EINVAL);
    // The receive limit uses the ADC clock when HB3 does not divide (R2 equals the ADC), and half
    // the ADC otherwise.
    const std::uint64_t rxRate = rxClocks[1] == rxClocks[2] ? rxClocks[1] : rxClocks[1] / 2;
    if (newRx && m_file.rxTaps.size() * rxClocks[5] > 16 * rxRate) return fail(-EINVAL);
    // With the file's clocks, the rate becomes the file's TX sample rate, and the file's
    // bandwidths are used when they are non-zero.
    if (fileClocks) {
        m_rate = txClocks[5];
        if (m_file.bwrx) m_rxBandwidth = m_file.bwrx;
        if (m_file.bwtx) m_txBandwidth = m_file.bwtx;
    }
    m_rxFirOn = newRx;
    m_txFirOn = newTx;
    return 0;
}

// Counts every write, including refused ones, and reads at most 4096 characters. m_file is
// replaced only when parsing succeeds, so a refused file leaves the earlier one in place.
int FakeAD9361Driver::ParseFile(std::string_view text) {
    ++m_firConfigWrites;
    if (text.size() > 4096) text = text.substr(0, 4096);
    LoadedFile file;
    std::vector<std::int16_t> taps[2]; // TX, RX
    bool rtx = false, rrx = false, bwtx = false, bwrx = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        // Empty lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        const char* s = line.c_str();
        unsigned dest = 0, factor = 0;
        int gain = 0;
        std::uint64_t c[6];
        int a = 0, b = 0;
        if (!file.txHeader && std::sscanf(s, "TX %u GAIN %d INT %u", &dest, &gain, &factor) == 3) {
            file.txHeader = true;
            // The first TX and RX headers are used. A TX gain other than -6 becomes 0, and an RX
            // gain other than -12, -6 or 6 becomes 0.
            file.txGain = gain == -6 ? -6 : 0;
            file.txInt = static_cast<int>(factor);
        } else if (!file.rxHeader &&
                   std::sscanf(s, "RX %u GAIN %d DEC %u", &dest, &gain, &factor) == 3) {
            file.rxHeader = true;
            file.rxGain = (gain == -12 || gain == -6 || gain == 6) ? gain : 0;
            file.rxDec = static_cast<int>(factor);
        } else if (std::sscanf(s,
                               "RTX %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64
                               " %" SCNu64,
                               &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]) == 6) {
            // For RTX, RRX, BWTX and BWRX, the first line of each kind wins and later ones are
            // ignored.
            if (!rtx) std::copy(c, c + 6, file.rtx.begin());
            rtx = true;
        } else if (std::sscanf(s,
                               "RRX %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64
                               " %" SCNu64,
                               &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]) == 6) {
            if (!rrx) std::copy(c, c + 6, file.rrx.begin());
            rrx = true;
        } else if (std::sscanf(s, "BWTX %" SCNu64, &c[0]) == 1) {
            if (!bwtx) file.bwtx = c[0];
            bwtx = true;
        } else if (std::sscanf(s, "BWRX %" SCNu64, &c[0]) == 1) {
            if (!bwrx) file.bwrx = c[0];
            bwrx = true;
        } else if (const int n = std::sscanf(s, "%d,%d", &a, &b); n >= 1) {
            // Adding a 129th tap refuses the whole file.
            if (taps[0].size() == 128) return -EINVAL;
            taps[0].push_back(static_cast<std::int16_t>(a));
            taps[1].push_back(static_cast<std::int16_t>(n == 2 ? b : a));
        }
    }
    if (!file.txHeader && !file.rxHeader) return -EINVAL;
    const std::size_t count = taps[0].size();
    // The tap count must be a multiple of 16 from 16 to 128, and taps are kept only for a
    // direction that has a header.
    if (count < 16 || count > 128 || count % 16 != 0) return -EINVAL;
    if (file.txHeader) file.txTaps = taps[0];
    if (file.rxHeader) file.rxTaps = taps[1];
    // The file gives clocks only when it has both an RTX and an RRX line.
    file.clocksGiven = rtx && rrx;
    m_file = file;
    return 0;
}
