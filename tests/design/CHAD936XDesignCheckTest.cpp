/*
 * Tests CHAD936XDesignCheck::Verify, which takes the transmit and receive page configurations and
 * an optional device. It throws CHError when a page is missing or unfinished; otherwise it returns
 * a verification with a compatible flag, a caption and a message. The fixture builds a compatible
 * 40 Msps pair. Each case changes one or a few fields and expects the exact text of the one check
 * that fails. Checks run in a fixed order: range and pairing rules, then loading rules and line
 * limits, then the device's own limits.
 */
#include "design/CHAD936XDesignCheck.h"
#include "core/CHError.h"
#include "support/FullChainConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The two page configurations of the default design (40 Msps both ways), as Display Total
// leaves them: the full chain's transmitter, and its receiver from a 640 Msps ADC by 2, 2, 2
// and 2.
class DesignCheck : public ::testing::Test {
protected:
    // Both sides start from the same full-chain fill with 64 taps of value 1. The receiver's ADC
    // is set to 640 MHz, twice the 320 MHz DAC rate, which the pairing rule allows. Cases call
    // SetUp again because every case changes tx or rx.
    void SetUp() override {
        const std::vector<std::int16_t> taps(64, 1);
        FillFullChainConfig(tx, taps);
        FillFullChainConfig(rx, taps);
        rx.RxOutputRate = 40000000;
        rx.RxHB3Factor = 2;
        rx.ADCRate = 640000000;
        rx.RxBandwidth = 37142857;
    }

    // The caption follows the compatible flag: "Information" for a compatible pair and "Error"
    // otherwise.
    std::string Message() {
        const CHAD936XVerification result = CHAD936XDesignCheck::Verify(&tx, &rx);
        EXPECT_EQ(result.caption, result.compatible ? "Information" : "Error");
        return result.message;
    }

    CHAD936XBBConfig tx;
    CHAD936XBBConfig rx;
};

// The text returned for a compatible pair, used by several tests to tell a pass from a reported
// error.
const std::string kCompatible =
    "The transmitter and receiver configurations are compatible.\nThis configuration can be "
    "saved.";

TEST_F(DesignCheck, DefaultDesignsAreCompatible) {
    EXPECT_TRUE(CHAD936XDesignCheck::Verify(&tx, &rx).compatible);
    EXPECT_EQ(Message(), kCompatible);
}

// A cleared valid flag is thrown as an error rather than returned, and so is a missing
// configuration on either side.
TEST_F(DesignCheck, UnfinishedPagesAreErrors) {
    const std::string txText =
        "Invalid transmitter configuration. Did you finish the transmitter design?";
    const std::string rxText =
        "Invalid receiver configuration. Did you finish the receiver design?";
    const struct {
        std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)> change;
        std::string message;
    } cases[] = {
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxAnalogValid = false; }, txText},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxDigitalValid = false; }, txText},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxValid = false; }, txText},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxAnalogValid = false; }, rxText},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxValid = false; }, rxText},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(tx, rx);
        try {
            CHAD936XDesignCheck::Verify(&tx, &rx);
            ADD_FAILURE() << c.message;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
    EXPECT_THROW(CHAD936XDesignCheck::Verify(nullptr, &rx), CHError);
    EXPECT_THROW(CHAD936XDesignCheck::Verify(&tx, nullptr), CHError);
}

// Each change breaks one rule: 45 MHz is above the 40 MHz transmit limit, and 199998 Hz is just
// under 0.2 MHz. An ADC at 480 MHz is neither 320 nor 640 MHz. PLL rates differing by 1 Hz already
// fail, and HB3 at 3 on one side only conflicts. A receive count of 128 against the transmit 64
// fails as well.
TEST_F(DesignCheck, EachCheckFailsWithItsText) {
    const struct {
        std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)> change;
        const char* message;
    } cases[] = {
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxBandwidth = 45000000; },
         "The transmit bandwidth is out of range.\nTransmit BW = 45.000000 MHz\nLimits are 0.2 to "
         "40 MHz."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxBandwidth = 199998; },
         "The receiver bandwidth is out of range.\nReceiver BW = 0.199998 MHz\nLimits are 0.2 to "
         "56 MHz."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.DACRate = 20000000; },
         "The DAC sample rate is out of range.\nDAC sample rate = 20.000000 Msps\nLimits are 25 "
         "to 320 Msps."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.ADCRate = 700000000; },
         "The ADC sample rate is out of range.\nADC sample rate = 700.000000 Msps\nLimits are 25 "
         "to 640 Msps."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.ADCRate = 480000000; },
         "The DAC and ADC rates are not compatible.\nTransmitter = 320.000000 Msps\nReceiver = "
         "480.000000 Msps\nThe ADC rate needs to be the same, or twice, that of the DAC rate."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.BBPLLRate = 1280000001; },
         "Unequal Baseband PLL rates.\nTransmitter = 1280000000 Hz\nReceiver = 1280000001 "
         "Hz\nThese need to be the same."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxHB3Factor = 3; },
         "The settings for HB3 are in conflict.\nInterpolating or decimating by 3 must be the "
         "same."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxFIRTapCount = 128; },
         "The number of FIR filter coefficients do not agree.\nAt present, those must be the "
         "same."},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(tx, rx);
        EXPECT_FALSE(CHAD936XDesignCheck::Verify(&tx, &rx).compatible) << c.message;
        EXPECT_EQ(Message(), c.message);
    }
}

// After the described steps: what the chip loads, then the configuration lines' limits.
TEST_F(DesignCheck, LoadingRulesAndLineLimitsFollowTheDescribedSteps) {
    // Returns a change that sets the same count of unit taps on both sides, so counts stay equal
    // and the loading rules are what fails.
    const auto taps = [](int count) {
        return [count](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
            const std::vector<std::int16_t> values(static_cast<std::size_t>(count), 1);
            t.SetTxFIRTaps(values.data(), count);
            r.SetRxFIRTaps(values.data(), count);
        };
    };
    const struct {
        std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)> change;
        const char* message;
    } cases[] = {
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxFIRFactor = 0; },
         "The transmit FIR is bypassed.\nA filter file always loads the FIR, so the chip would "
         "run it.\nChoose Interp by 1 (FIR without interpolation) instead."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxFIRFactor = 0; },
         "The receive FIR is bypassed.\nA filter file always loads the FIR, so the chip would "
         "run it.\nChoose Decim by 1 (FIR without decimation) instead."},
        {taps(100), "The number of FIR filter coefficients cannot be loaded.\nNumber of coeffs "
                    "= 100\nThe chip loads 16 to 128 coefficients, in multiples of 16."},
        {taps(144), "The number of FIR filter coefficients cannot be loaded.\nNumber of coeffs "
                    "= 144\nThe chip loads 16 to 128 coefficients, in multiples of 16."},
        // ADC equal to the DAC rate: (320 / 2) / 40 x 16 = 64.
        {[&](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
             // With HB3 bypassed the receiver runs at the DAC rate, which halves the transmit tap
             // maximum from 128 to 64.
             r.ADCRate = 320000000;
             r.RxHB3Factor = 0;
             taps(128)(t, r);
         },
         "Too many transmit FIR filter coefficients.\nNumber of coeffs = 128, maximum = 64\nThe "
         "maximum is 16 x (ADC rate / 2) / input rate, at most 128 (64 without "
         "interpolation)."},
        {[&](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
             // FIR factor 1 means no interpolation, which caps the transmit count at 64 even
             // though the rate would allow more.
             t.TxFIRFactor = 1;
             taps(80)(t, r);
         },
         "Too many transmit FIR filter coefficients.\nNumber of coeffs = 80, maximum = 64\nThe "
         "maximum is 16 x (ADC rate / 2) / input rate, at most 128 (64 without "
         "interpolation)."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxFIRGain = -12; },
         "The transmit FIR gain cannot be loaded.\nTx FIR gain = -12 dB\nThe chip takes 0 or -6 "
         "dB."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxFIRGain = 3; },
         "The receive FIR gain cannot be loaded.\nRx FIR gain = 3 dB\nThe chip takes -12, -6, 0 "
         "or +6 dB."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig& r) { t.BBPLLRate = r.BBPLLRate = 640000000; },
         "The baseband PLL rate is out of range.\nBB PLL rate = 640.000000 MHz\nLimits are 715 "
         "to 1430 MHz."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxInputRate = 80000000; },
         "The transmit input sample rate is out of range.\nTx input = 80.000000 Msps\nLimits "
         "are 0.520833 to 61.44 Msps."},
        {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxBandwidth = 500000; },
         "The transmit analog cutoff is out of range.\nTx analog cutoff = 0.250000 MHz (half the "
         "transmit BW)\nIts corners, 1.6 and 5 times it, must lie within 0.625 to 32 MHz and 2.7 "
         "to 100 MHz."},
        {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxBandwidth = 300000; },
         "The receive analog cutoff is out of range.\nRx analog cutoff = 0.150000 MHz (half the "
         "receiver BW)\nIts corners, 1.4 and 2.5 times it, must lie within 0.2 to 39.2 MHz and 1 "
         "to 70 MHz."},
    };
    for (const auto& c : cases) {
        // Both configurations are reset before SetUp refills them, so each case starts from a
        // reset pair, not from the previous case's changes.
        tx.Reset();
        rx.Reset();
        SetUp();
        c.change(tx, rx);
        EXPECT_EQ(Message(), c.message);
    }
}

// 40000001 Hz and 199999 Hz are 1 Hz outside the transmit limits but pass the range step. They
// fail later at the analog cutoff rule, as does 56000001 Hz on the receiver.
TEST_F(DesignCheck, LimitsAllowOneHertz) {
    // Bandwidths 1 Hz outside pass the range steps and go on to the analog cutoff rule.
    const std::pair<std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)>, const char*>
        toCutoffRule[] = {
            {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxBandwidth = 40000001; },
             "The transmit analog cutoff is out of range."},
            {[](CHAD936XBBConfig& t, CHAD936XBBConfig&) { t.TxBandwidth = 199999; },
             "The transmit analog cutoff is out of range."},
            {[](CHAD936XBBConfig&, CHAD936XBBConfig& r) { r.RxBandwidth = 56000001; },
             "The receive analog cutoff is out of range."},
        };
    for (const auto& [change, firstLine] : toCutoffRule) {
        SetUp();
        change(tx, rx);
        // Only the message's first line is compared, since the later lines hold the computed
        // cutoff figures.
        EXPECT_EQ(Message().substr(0, Message().find('\n')), firstLine);
    }
    // Both pairings pass: an ADC equal to the DAC rate with HB3 bypassed on the receiver, and HB3
    // at 3 on both sides.
    const std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)> passing[] = {
        // ADC equal to the DAC rate, HB3 bypassed on one side and by 2 on the other.
        [](CHAD936XBBConfig&, CHAD936XBBConfig& r) {
            r.ADCRate = 320000000;
            r.RxHB3Factor = 0;
        },
        [](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
            t.TxHB3Factor = 3;
            r.RxHB3Factor = 3;
        },
    };
    for (const auto& change : passing) {
        SetUp();
        change(tx, rx);
        EXPECT_EQ(Message(), kCompatible);
    }
    // 2 Hz above the limit is no longer allowed.
    SetUp();
    tx.TxBandwidth = 40000002;
    // The result only has to differ from the compatible text; which check reports it is not pinned
    // here.
    EXPECT_NE(Message(), kCompatible);
}

} // namespace

namespace {

// The device's own limits come last: the same pair verifies on one device and not another.
TEST_F(DesignCheck, DeviceLimitsNameTheDevice) {
    // The same fixture pair meets each device's limits. The AD9363 caps both RF bandwidths at 20
    // MHz. The AD9361's CMOS port carries 30.72 MS/s with two channels, while the AD9364 on CMOS,
    // with one channel, accepts 40 MS/s.
    const CHAD936XDevice ad9363{CHAD936XDeviceModel::kAD9363};
    const CHAD936XDevice cmos{CHAD936XDeviceModel::kAD9361, CHAD936XDataPort::kCMOS};
    const CHAD936XDevice ad9364Cmos{CHAD936XDeviceModel::kAD9364, CHAD936XDataPort::kCMOS};
    const struct {
        const char* what;
        std::function<void(CHAD936XBBConfig&, CHAD936XBBConfig&)> change;
        CHAD936XDevice device;
        std::string message; // empty: compatible
    } cases[] = {
        {"AD9361, 37 MHz receive", [](CHAD936XBBConfig&, CHAD936XBBConfig&) {}, {}, ""},
        {"AD9363, 37 MHz receive", [](CHAD936XBBConfig&, CHAD936XBBConfig&) {}, ad9363,
         "The receive RF bandwidth 37.142857 MHz is above the AD9363's 20 MHz."},
        {"AD9363, 56 MHz receive",
         [](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
             // Transmit is lowered to 18 MHz, so only the receive bandwidth exceeds the AD9363
             // limit and the message names receive.
             t.TxBandwidth = 18000000;
             r.RxBandwidth = 56000000;
         },
         ad9363, "The receive RF bandwidth 56 MHz is above the AD9363's 20 MHz."},
        {"AD9363, 25 MHz transmit",
         [](CHAD936XBBConfig& t, CHAD936XBBConfig& r) {
             // The mirror case: receive is within 20 MHz and transmit at 25 MHz is reported.
             t.TxBandwidth = 25000000;
             r.RxBandwidth = 18000000;
         },
         ad9363, "The transmit RF bandwidth 25 MHz is above the AD9363's 20 MHz."},
        {"CMOS, two channels, 40 MS/s", [](CHAD936XBBConfig&, CHAD936XBBConfig&) {}, cmos,
         "The sample rate 40 MS/s is above the 30.72 MS/s that the AD9361's CMOS data port "
         "carries with two channels."},
        {"CMOS, one channel, 40 MS/s", [](CHAD936XBBConfig&, CHAD936XBBConfig&) {}, ad9364Cmos, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(tx, rx);
        // The device is passed as a third argument; the first case gives a default-constructed
        // device and expects the pair to pass.
        const CHAD936XVerification result = CHAD936XDesignCheck::Verify(&tx, &rx, c.device);
        EXPECT_EQ(result.compatible, c.message.empty()) << c.what;
        EXPECT_EQ(result.message, c.message.empty() ? kCompatible : c.message) << c.what;
    }
}

} // namespace
