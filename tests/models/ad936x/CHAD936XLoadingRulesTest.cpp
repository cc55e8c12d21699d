/*
 * Tests CHAD936XLoadingRules, which decides whether a baseband configuration and its filter file
 * would load through the driver and, if not, returns a refusal holding a text and the chain point
 * it concerns. ConfigProblem is checked by starting each case from the same working LTE 20 MHz
 * configuration, changing one thing and comparing the first refusal found. TextProblem is fed file
 * facts directly. LoadsOnLine formats the yes/no line. The last test compares the design's tap
 * limit, MaxTaps, with the driver's, DriverMaxTaps, at two sets of clocks.
 */
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Point = CHAD936XChainPoint;

// The LTE 20 MHz chain of the public filter files: 128 taps, ADC 491.52 MHz, DAC 245.76 MHz.
CHAD936XBBConfig Lte20() {
    CHAD936XBBConfig c;
    // Each receive stage with factor 2 halves the rate: 983.04 MHz PLL, then 491.52 ADC, 245.76
    // R2, 122.88 R1, 61.44 RF, 30.72 MS/s output.
    c.BBPLLRate = 983040000;
    c.ADCRate = 491520000;
    c.R2Rate = 245760000;
    c.R1Rate = 122880000;
    c.RFRate = 61440000;
    c.RxOutputRate = 30720000;
    c.RxHB3Factor = c.RxHB2Factor = c.RxHB1Factor = 2;
    c.RxFIRFactor = 2;
    c.RxFIRGain = -6;
    c.DACRate = 245760000;
    c.T2Rate = 245760000;
    c.T1Rate = 122880000;
    c.TFRate = 61440000;
    c.TxInputRate = 30720000;
    // Factor 0 marks HB3 as bypassed, which is why DAC and T2 are both 245.76 MHz.
    c.TxHB3Factor = 0;
    c.TxHB2Factor = c.TxHB1Factor = 2;
    c.TxFIRFactor = 2;
    // All taps are 1; the cases below change how many there are, never their values.
    const std::vector<std::int16_t> taps(128, 1);
    c.SetTxFIRTaps(taps.data(), 128);
    c.SetRxFIRTaps(taps.data(), 128);
    return c;
}

// Gives both FIRs the same count, so a count refusal names Point::kBothFIRs.
void SetTaps(CHAD936XBBConfig& c, int count) {
    const std::vector<std::int16_t> taps(static_cast<std::size_t>(count), 1);
    c.SetTxFIRTaps(taps.data(), count);
    c.SetRxFIRTaps(taps.data(), count);
}

// A case expects only the first refusal, so each change must pass every check that runs before the
// one it targets.
TEST(CHAD936XLoadingRules, ConfigurationChecksInTheDriversOrder) {
    // A default device, which LoadsOnLine prints as AD9361.
    const CHAD936XDevice lvds;
    const CHAD936XDevice cmos{CHAD936XDeviceModel::kAD9361, CHAD936XDataPort::kCMOS};
    const CHAD936XDevice cmosOneChannel{CHAD936XDeviceModel::kAD9364, CHAD936XDataPort::kCMOS};
    struct Case {
        const char* what;
        std::function<void(CHAD936XBBConfig&)> change;
        CHAD936XDevice device;
        const char* refusal; // null: loads
        Point point;
    };
    const Case cases[] = {
        {"as it is", [](CHAD936XBBConfig&) {}, lvds, nullptr, Point::kFile},
        {"144 tap lines", [](CHAD936XBBConfig& c) { SetTaps(c, 144); }, lvds,
         "The file holds 144 tap lines; the driver takes at most 128.", Point::kBothFIRs},
        {"100 taps", [](CHAD936XBBConfig& c) { SetTaps(c, 100); }, lvds,
         "The FIR has 100 taps; the driver takes 16 to 128 in steps of 16.", Point::kBothFIRs},
        {"no taps", [](CHAD936XBBConfig& c) { SetTaps(c, 0); }, lvds,
         "The FIR has 0 taps; the driver takes 16 to 128 in steps of 16.", Point::kBothFIRs},
        {"Tx gain 3", [](CHAD936XBBConfig& c) { c.TxFIRGain = 3; }, lvds,
         "The Tx FIR gain 3 dB is not 0 or -6 dB; the driver would run the FIR at 0 dB.",
         Point::kTxFIR},
        {"Rx gain -3", [](CHAD936XBBConfig& c) { c.RxFIRGain = -3; }, lvds,
         "The Rx FIR gain -3 dB is not -12, -6, 0 or +6 dB; the driver does not take it.",
         Point::kRxFIR},
        {"DEC 3", [](CHAD936XBBConfig& c) { c.RxFIRFactor = 3; }, lvds,
         "The Rx FIR decimation 3 is not 1, 2 or 4; the driver refuses it.", Point::kRxFIR},
        {"INT 1 with 128 taps", [](CHAD936XBBConfig& c) { c.TxFIRFactor = 1; }, lvds,
         "The Tx FIR without interpolation has 128 taps; the driver takes at most 64.",
         Point::kTxFIR},
        // 16 x 245.76 / 61.44 = 64 transmit taps at most.
        {"Tx at 61.44 MS/s", [](CHAD936XBBConfig& c) { c.TxInputRate = 61440000; }, lvds,
         "The Tx FIR has 128 taps; at these clocks the driver takes at most 64 (16 x DAC / Tx "
         "input rate).",
         Point::kTxFIR},
        // ADC = R2 (HB3 bypassed): the whole ADC rate counts, 16 x 245.76 / 30.72 = 128.
        {"Rx HB3 bypassed",
         [](CHAD936XBBConfig& c) {
             // With HB3 bypassed the ADC runs at R2 = 245.76 MHz; 983.04 / 245.76 = 4 is a power
             // of two, so the PLL check still passes.
             c.ADCRate = c.R2Rate;
             c.RxHB3Factor = 0;
             c.BBPLLRate = 983040000;
         },
         lvds, nullptr, Point::kFile},
        {"Rx 16 x (491.52 / 2) / 40.96 = 96 taps",
         [](CHAD936XBBConfig& c) { c.RxOutputRate = 40960000; }, lvds,
         "The Rx FIR has 128 taps; at these clocks the driver takes at most 96 (16 x ADC / 2 / "
         "Rx output rate).",
         Point::kRxFIR},
        {"RF above 122.88 MHz", [](CHAD936XBBConfig& c) { c.RFRate = 122880001; }, lvds,
         "Failed RX max rate check (122880001 > 122880000)", Point::kRxHB1},
        {"PLL above its maximum", [](CHAD936XBBConfig& c) { c.BBPLLRate = 1430143001; }, lvds,
         "Failed RX max rate check (1430143001 > 1430143000)", Point::kBBPLL},
        {"T1 above 245.76 MHz", [](CHAD936XBBConfig& c) { c.T1Rate = 245760001; }, lvds,
         "Failed TX max rate check (245760001 > 245760000)", Point::kTxHB2},
        {"PLL below its minimum", [](CHAD936XBBConfig& c) { c.BBPLLRate = 714928499; }, lvds,
         "The baseband PLL rate 714928499 Hz is below the driver's 714928500 Hz.", Point::kBBPLL},
        {"ADC = PLL / 1.5", [](CHAD936XBBConfig& c) { c.BBPLLRate = 737280000; }, lvds,
         "The ADC rate 491520000 Hz is not the PLL rate 737280000 Hz divided by a power of two "
         "from 2 to 64; the driver cannot set it.",
         Point::kADC},
        {"DAC a third of the ADC",
         [](CHAD936XBBConfig& c) {
             // With 128 taps the Tx limit 16 x 163.84 / 30.72 = 85 would refuse first; 64 taps let
             // the DAC check be reached.
             SetTaps(c, 64);
             c.DACRate = 163840000;
         },
         lvds,
         "The DAC rate 163840000 Hz is neither the ADC rate nor half of it; the driver cannot "
         "set it.",
         Point::kDAC},
        {"CMOS, two channels, 30.72 MS/s", [](CHAD936XBBConfig&) {}, cmos, nullptr, Point::kFile},
        {"CMOS, two channels, 40.96 MS/s",
         [](CHAD936XBBConfig& c) {
             // With 128 taps the Rx limit of 96 would refuse first at kRxFIR; 64 taps let the CMOS
             // data port check be reached.
             SetTaps(c, 64);
             c.RxOutputRate = 40960000;
         },
         cmos,
         "The sample rate 40.96 MS/s is above the 30.72 MS/s that the AD9361's CMOS data port "
         "carries with two channels.",
         Point::kRxOutput},
        {"CMOS, one channel, 40.96 MS/s",
         [](CHAD936XBBConfig& c) {
             // Same change as the two-channel case; the one-channel AD9364 over CMOS takes 40.96
             // MS/s.
             SetTaps(c, 64);
             c.RxOutputRate = 40960000;
         },
         cmosOneChannel, nullptr, Point::kFile},
    };
    for (const Case& c : cases) {
        // A fresh configuration for each case, so one change never carries into the next.
        CHAD936XBBConfig config = Lte20();
        c.change(config);
        const auto refusal = CHAD936XLoadingRules::ConfigProblem(config, c.device);
        if (!c.refusal) {
            // The streamed text is evaluated only when the expectation fails, that is when a
            // refusal is present, so refusal->text is not read from an empty result.
            EXPECT_FALSE(refusal) << c.what << ": " << refusal->text;
            continue;
        }
        // ASSERT ends the test on failure, so the two dereferences below never see an empty
        // refusal.
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->text, c.refusal) << c.what;
        EXPECT_EQ(refusal->point, c.point) << c.what;
    }
}

TEST(CHAD936XLoadingRules, TextChecks) {
    // Empty string stands for "no refusal"; every other argument is fixed so only the four inputs
    // vary.
    const auto text = [](std::size_t bytes, std::optional<long long> wide, bool rtx, bool rrx) {
        CHAD936XFileFacts facts;
        facts.bytes = bytes;
        facts.wideTap = wide;
        facts.wideTapLine = 12;
        facts.hasRTX = rtx;
        facts.hasRRX = rrx;
        const auto refusal = CHAD936XLoadingRules::TextProblem(facts);
        return refusal ? refusal->text : std::string();
    };
    EXPECT_EQ(text(4096, std::nullopt, true, true), "");
    // Having neither rate line is accepted; only an RRX line without an RTX line is refused.
    EXPECT_EQ(text(4096, std::nullopt, false, false), "");
    EXPECT_EQ(text(4097, std::nullopt, true, true),
              "The file is 4097 bytes long; the driver reads at most 4096 bytes and would cut the "
              "rest.");
    // Low 16 bits of 99999: 99999 - 65536 = 34463, read as signed 34463 - 65536 = -31073.
    EXPECT_EQ(text(1000, 99999, true, true),
              "The tap 99999 in line 12 is outside -32768 to 32767; the driver would keep its low "
              "16 bits (-31073) and run another filter.");
    // Only the first 60 characters are compared, so the low-bit value is not fixed for this case.
    EXPECT_EQ(text(1000, -32769, true, true).substr(0, 60),
              "The tap -32769 in line 12 is outside -32768 to 32767; the dr");
    EXPECT_EQ(text(1000, std::nullopt, false, true),
              "The file has an RRX line but no RTX line; the driver uses the rate lines only when "
              "both are there.");
}

TEST(CHAD936XLoadingRules, LoadsOnLines) {
    const CHAD936XDevice ad9363{CHAD936XDeviceModel::kAD9363};
    EXPECT_EQ(CHAD936XLoadingRules::LoadsOnLine(ad9363, std::nullopt), "Loads on AD9363: yes");
    // An empty device prints as AD9361; the refusal text follows "no: ".
    EXPECT_EQ(CHAD936XLoadingRules::LoadsOnLine({}, CHAD936XRefusal{"Failed.", Point::kFile}),
              "Loads on AD9361: no: Failed.");
}

TEST(CHAD936XLoadingRules, DesignLimitNeverAboveTheDrivers) {
    // The design keeps (ADC / 2) for both directions; the driver allows the DAC rate and, with
    // HB3 bypassed, the whole ADC rate.
    CHAD936XBBConfig c = Lte20();
    c.TxInputRate = c.RxOutputRate = 7680000;
    // At 7.68 MS/s, 16 x (491.52 / 2) / 7.68 gives 512, yet the design limit is 128, while the
    // driver's limit stays 512.
    EXPECT_EQ(CHAD936XLoadingRules::MaxTaps(true, 2, c.ADCRate, c.TxInputRate), 128);
    EXPECT_EQ(CHAD936XLoadingRules::DriverMaxTaps(c, true), 16 * 32);
    c.TxInputRate = c.RxOutputRate = 30720000;
    c.DACRate = c.ADCRate = c.R2Rate = 245760000;
    // With ADC 245.76 MHz the design's Rx limit is 16 x 122.88 / 30.72 = 64, half the driver's 16
    // x 245.76 / 30.72 = 128.
    EXPECT_EQ(CHAD936XLoadingRules::MaxTaps(false, 2, c.ADCRate, c.RxOutputRate), 64);
    EXPECT_EQ(CHAD936XLoadingRules::DriverMaxTaps(c, false), 128);
    EXPECT_EQ(CHAD936XLoadingRules::DriverMaxTaps(c, true), 128);
}

} // namespace
