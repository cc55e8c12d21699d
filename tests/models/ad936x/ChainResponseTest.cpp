/*
 * Tests CHAD936XBBConfigResponse, which turns a CHAD936XBBConfig into Tx and Rx analog, digital
 * and total frequency responses on an evenly spaced grid. SetConfig must come before Compute. The
 * range type, custom top, automatic count and point count are set beforehand and stay set between
 * Compute calls, and results are read back as CHCArrayFD grids with a start frequency and
 * increment. Expected values come from independent double-precision sums over the stage taps and
 * from closed-form analog sections. Argument checks are compared through their error text of
 * message, "|" and the functions involved. The last test checks CHAD936XChainMagnitude::Evaluate
 * against the calculator's total magnitudes.
 */
#include "core/CHError.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "models/ad936x/CHAD936XChainParts.h"
#include "models/ad936x/CHAD936XStageTables.h"
#include "models/common/CHChainResponseBlocks.h"
#include "support/CatchCHError.h"
#include "support/FullChainConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Magnitude in dB; a zero response gives minus infinity.
double MagDb(const CHComplex& z) {
    return 20.0 * std::log10(std::hypot(z.re, z.im));
}

// Independent reference: sum_k h[k] exp(-j 2 pi f (k - n/2) / fs) / sum_k h[k], in double.
std::complex<double> ReferenceStage(const std::vector<std::int16_t>& taps, double rateHz,
                                    double fHz) {
    // The delay is measured from tap n/2 by integer division, for example tap 64 of 128 or tap 7
    // of 15. The tests compare real and imaginary parts, so the calculator must use the same phase
    // reference.
    std::complex<double> sum = 0.0;
    double tapSum = 0.0;
    const int centre = static_cast<int>(taps.size()) / 2;
    for (std::size_t k = 0; k < taps.size(); ++k) {
        const double t = (static_cast<int>(k) - centre) / rateHz;
        sum += double(taps[k]) * std::polar(1.0, -2.0 * std::numbers::pi * fHz * t);
        tapSum += taps[k];
    }
    // Dividing by the tap sum makes the value at 0 Hz exactly 1.
    return sum / tapSum;
}

// Hamming-windowed sinc centred at (n - 1) / 2, so the taps are symmetric. sin(0.4 pi x) / (0.4 pi
// x) puts the cutoff at 0.2 of the sample rate, and the 12000 peak keeps the rounded taps within
// int16. n must exceed 1 because of the division by n - 1.
std::vector<std::int16_t> LowpassTaps(int n) {
    std::vector<std::int16_t> taps(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double x = k - (n - 1) / 2.0;
        const double sinc =
            x == 0.0 ? 1.0 : std::sin(0.4 * std::numbers::pi * x) / (0.4 * std::numbers::pi * x);
        taps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::lround(
            12000.0 * sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * k / (n - 1)))));
    }
    return taps;
}

TEST(ChainResponseBlocks, ButterworthPolesLieOnTheLeftHalfOfTheUnitCircle) {
    // The third-order poles lie at angles 120, 180 and 240 degrees: -0.5 +/- j0.866 and -1.
    const auto poles = CHChainResponseBlocks::ButterworthPoles();
    EXPECT_NEAR(poles[0].re, -0.5f, 1e-6f);
    EXPECT_NEAR(poles[0].im, 0.8660254f, 1e-6f);
    EXPECT_NEAR(poles[1].re, -1.0f, 1e-6f);
    EXPECT_NEAR(poles[1].im, 0.0f, 1e-6f);
    EXPECT_NEAR(poles[2].re, -0.5f, 1e-6f);
    EXPECT_NEAR(poles[2].im, -0.8660254f, 1e-6f);
}

TEST(ChainResponse, ComputeRejectsMissingConfigAndBadSettings) {
    CHAD936XBBConfigResponse response;
    // Compute without SetConfig is refused before any setting is looked at.
    EXPECT_EQ(ErrorText([&] { response.Compute(); }),
              "Programming error: SetConfig() must be called before calling Compute().|"
              "CHAD936XBBConfigResponse::Compute\n");
    CHAD936XBBConfig config;
    response.SetConfig(&config);
    // Range type 3 takes a custom top that must be positive; 0 and 4 are outside the valid types;
    // one point is refused once the automatic count is off.
    const struct {
        int rangeType;
        double customMaxHz;
        bool automatic;
        int numFreqs;
        const char* message;
    } cases[] = {
        {3, 0.0, true, 1001, "Invalid custom frequency range."},
        {3, -5.0, true, 1001, "Invalid custom frequency range."},
        {0, 0.0, true, 1001, "Invalid type of frequency range."},
        {4, 1e6, true, 1001, "Invalid type of frequency range."},
        {2, 0.0, false, 1, "Invalid number of output frequencies."},
    };
    // All four settings are written each time because the same response object keeps them from the
    // previous case.
    for (const auto& c : cases) {
        response.SetFreqRangeType(c.rangeType);
        response.SetCustomMaxFreq(c.customMaxHz);
        response.SetAutoNumFreqs(c.automatic);
        response.SetNumFreqs(c.numFreqs);
        EXPECT_EQ(ErrorText([&] { response.Compute(); }),
                  std::string(c.message) + "|CHAD936XBBConfigResponse::Compute\n");
    }
}

// A part is computed only when its flags are set. Tx total needs the Tx analog part too, so it
// stays empty like every Rx part.
TEST(ChainResponse, OnlyTheFlaggedPartsAreComputed) {
    CHAD936XBBConfig config;
    FillFullChainConfig(config, LowpassTaps(32));
    config.TxAnalogValid = false;
    config.RxValid = false;
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(17);
    response.Compute();
    EXPECT_EQ(response.GetTxDigitalResponse().GetNumPoints(), 17);
    for (const CHCArrayFD* empty :
         {&response.GetTxAnalogResponse(), &response.GetTxTotalResponse(),
          &response.GetRxAnalogResponse(), &response.GetRxDigitalResponse(),
          &response.GetRxTotalResponse()})
        EXPECT_EQ(empty->GetNumPoints(), 0);
}

TEST(ChainResponse, AutomaticCountAndGridTops) {
    CHAD936XBBConfig config;
    FillFullChainConfig(config, LowpassTaps(32));
    config.DACRate = 245760000;
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    // The automatic count is on by default, so this 5 is ignored and 2001 points are used.
    response.SetNumFreqs(5);
    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    response.Compute();
    EXPECT_EQ(response.GetNumFreqs(), 2001);
    const CHCArrayFD& tx = response.GetTxTotalResponse();
    ASSERT_EQ(tx.GetNumPoints(), 2001);
    EXPECT_EQ(tx.GetStartFreq(), 0.0);
    // In the converter range Tx ends at the DAC rate of 245.76 MHz, and Rx ends at its own
    // converter's 480 MHz.
    EXPECT_DOUBLE_EQ(tx.GetStartFreq() + 2000 * tx.GetFreqIncrement(), 245.76e6);
    EXPECT_DOUBLE_EQ(response.GetRxDigitalResponse().GetFreqIncrement(), 480e6 / 2000);

    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeBaseband);
    response.Compute();
    // In the baseband range the steps are 20 kHz for Tx and 10 kHz for Rx over 2000 intervals.
    EXPECT_DOUBLE_EQ(response.GetTxDigitalResponse().GetFreqIncrement(), 40e6 / 2000);
    EXPECT_DOUBLE_EQ(response.GetRxDigitalResponse().GetFreqIncrement(), 20e6 / 2000);

    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeCustom);
    // The custom top applies to the analog parts as well.
    response.SetCustomMaxFreq(1e6);
    response.Compute();
    EXPECT_DOUBLE_EQ(response.GetRxAnalogResponse().GetFreqIncrement(), 1e6 / 2000);
}

TEST(ChainResponse, BypassedReceiveChainIsExactlyOne) {
    CHAD936XBBConfig config;
    config.RxValid = config.RxDigitalValid = true;
    // With every Rx rate equal, no stage changes the rate, so the digital response is exactly 1 +
    // 0j, not merely close to it.
    config.RxOutputRate = config.RFRate = config.R1Rate = config.R2Rate = config.ADCRate = 30720000;
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.Compute();
    const CHCArrayFD& digital = response.GetRxDigitalResponse();
    ASSERT_EQ(digital.GetNumPoints(), 2001);
    for (int i = 0; i < digital.GetNumPoints(); ++i) {
        EXPECT_EQ(digital.GetData()[i].re, 1.0f);
        EXPECT_EQ(digital.GetData()[i].im, 0.0f);
    }
}

TEST(ChainResponse, TransmitAnalogCornersFollowHalfTheRFBandwidth) {
    // Without a PLL rate the nominal corners: 1.6 and 5 times the 10 MHz baseband bandwidth.
    CHAD936XBBConfig config;
    config.TxValid = config.TxAnalogValid = true;
    config.TxBandwidth = 20000000;
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeCustom);
    // Three points over 32 MHz: a 16 MHz step.
    response.SetCustomMaxFreq(32e6);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(3); // 0, 16 and 32 MHz
    response.Compute();
    const CHComplex* analog = response.GetTxAnalogResponse().GetData();
    // At 0 Hz every section has unit gain.
    EXPECT_NEAR(MagDb(analog[0]), 0.0, 1e-6);
    // -3.01 dB from the third-order corner at 16 MHz, -0.42 dB from the first-order one at 50.
    EXPECT_NEAR(MagDb(analog[1]), -3.43, 0.01);
}

// The analog section as the chip has it: third-order Butterworth at the nominal corner, the
// first-order pole at its ratio, and the converter's hold, sinc for the DAC, sinc cubed for the
// ADC.
TEST(ChainResponse, AnalogSectionIncludesTheConverterHold) {
    // For 20 MHz bandwidth the baseband is 10 MHz: Tx corner 1.6 x 10 = 16 MHz with its pole at 16
    // x 5 / 1.6 = 50 MHz, Rx corner 14 MHz with its pole at 14 x 2.5 / 1.4 = 25 MHz.
    const struct {
        bool transmit;
        double cornerHz;
        double poleRatio;
        int sincPower;
    } cases[] = {{true, 16e6, 5 / 1.6, 1}, {false, 14e6, 2.5 / 1.4, 3}};
    for (const auto& c : cases) {
        CHAD936XBBConfig config;
        const std::uint32_t converterHz = 245760000;
        if (c.transmit) {
            config.TxValid = config.TxAnalogValid = true;
            config.TxBandwidth = 20000000;
            config.DACRate = converterHz;
        } else {
            config.RxValid = config.RxAnalogValid = true;
            config.RxBandwidth = 20000000;
            config.ADCRate = converterHz;
        }
        CHAD936XBBConfigResponse response;
        response.SetConfig(&config);
        response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
        response.SetAutoNumFreqs(false);
        // 33 points over 0 to 245.76 MHz: a step of converterHz / 32 = 7.68 MHz.
        response.SetNumFreqs(33);
        response.Compute();
        const CHCArrayFD& analog =
            c.transmit ? response.GetTxAnalogResponse() : response.GetRxAnalogResponse();
        // Starts at 1 to avoid 0 Hz, where sin(x) / x is 0 / 0, and checks every third point.
        for (int i = 1; i < 32; i += 3) {
            const double f = i * (converterHz / 32.0);
            const std::complex<double> s(0.0, f / c.cornerHz);
            const double x = std::numbers::pi * f / converterHz;
            // Third-order Butterworth with s normalised to the corner, divided by the first-order
            // section's magnitude, times the hold's sinc to the given power.
            const double expected = std::abs(1.0 / ((s + 1.0) * (s * s + s + 1.0))) /
                                    std::abs(1.0 + s / c.poleRatio) *
                                    std::pow(std::sin(x) / x, c.sincPower);
            EXPECT_NEAR(MagDb(analog.GetData()[i]), 20.0 * std::log10(expected), 1e-3)
                << (c.transmit ? "tx " : "rx ") << f;
        }
    }
}

// Long grids keep the accuracy of short ones: a 100,001-point digital response against a
// double-precision direct sum, deep into the stop band.
TEST(ChainResponse, FineGridsMatchADirectSum) {
    const std::vector<std::int16_t> taps = LowpassTaps(128);
    CHAD936XBBConfig config;
    FillFullChainConfig(config, taps);
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(100001);
    response.Compute();
    const CHCArrayFD& tx = response.GetTxDigitalResponse();
    namespace T = CHAD936XStageTables;
    // Tx stage rates as the full chain sets them: FIR at 80 MHz, HB1 at 160 MHz, HB2 at 320 MHz.
    const std::vector<std::pair<std::vector<std::int16_t>, double>> stages = {
        {taps, 80e6},
        {{T::kTxHB1.begin(), T::kTxHB1.end()}, 160e6},
        {{T::kTxHB2.begin(), T::kTxHB2.end()}, 320e6}};
    int deepPoints = 0;
    // Every 97th of the 100,001 points, spread over the whole grid.
    for (int i = 0; i < 100001; i += 97) {
        std::complex<double> expected = 1.0;
        for (const auto& [stageTaps, rateHz] : stages)
            expected *= ReferenceStage(stageTaps, rateHz, i * tx.GetFreqIncrement());
        const double expectedDb = 20.0 * std::log10(std::abs(expected));
        // Points below -90 dB are skipped. Those from -70 to -90 dB count as deep, and are held to
        // 0.5 dB down to -80 dB and 3 dB below that.
        if (expectedDb < -90.0) continue;
        if (expectedDb < -70.0) ++deepPoints;
        EXPECT_NEAR(MagDb(tx.GetData()[i]), expectedDb, expectedDb >= -80.0 ? 0.5 : 3.0) << i;
    }
    // More than 50 deep points must have been checked, so the comparison really reaches the stop
    // band.
    EXPECT_GT(deepPoints, 50);
}

TEST(ChainResponse, ZeroCornersLeaveTheAnalogSectionsOut) {
    // A .ftr file without BWTX gives a bandwidth of 0 and no explicit corners.
    CHAD936XBBConfig config;
    config.TxValid = config.TxAnalogValid = true;
    config.TxInputRate = 1000000;
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    // The automatic count gives 2001 points here as well.
    response.Compute();
    const CHCArrayFD& analog = response.GetTxAnalogResponse();
    ASSERT_EQ(analog.GetNumPoints(), 2001);
    for (int i = 0; i < analog.GetNumPoints(); ++i)
        EXPECT_EQ(analog.GetData()[i].re, 1.0f);
}

TEST(ChainResponse, StagesMatchADirectSumAtTheirOwnRates) {
    CHAD936XBBConfigResponse response;
    const std::vector<std::int16_t> hb1(CHAD936XStageTables::kTxHB1.begin(),
                                        CHAD936XStageTables::kTxHB1.end());
    const double rateHz = 100e6;
    std::vector<CHComplex> out(3);
    // Called without SetConfig: 15 taps at 100 MHz, 3 points from 0 Hz in 25 MHz steps, so out[2]
    // is at 50 MHz.
    response.DigitalResponse(hb1.data(), 15, rateHz, 0.0, rateHz / 4, 3, out.data());
    EXPECT_NEAR(out[0].re, 1.0f, 1e-5f);
    EXPECT_NEAR(out[0].im, 0.0f, 1e-5f);
    // At half the stage rate only the centre tap and the odd taps are left: 4 / 16380.
    EXPECT_NEAR(out[2].re, 4.0 / 16380.0, 2e-6);
    // 20 log10(4 / 16380) = -72.2 dB.
    EXPECT_NEAR(MagDb(out[2]), -72.2, 0.05);

    const std::vector<std::int16_t> int3(CHAD936XStageTables::kTxINT3.begin(),
                                         CHAD936XStageTables::kTxINT3.end());
    std::vector<CHComplex> grid(101);
    // INT3 at 184.32 MHz, 101 points from 100 kHz in 910 kHz steps, up to 91.1 MHz, just below
    // half the stage rate.
    response.DigitalResponse(int3.data(), 29, 3 * 61.44e6, 1e5, 0.91e6, 101, grid.data());
    for (int i = 0; i < 101; i += 10) {
        const auto expected = ReferenceStage(int3, 3 * 61.44e6, 1e5 + i * 0.91e6);
        EXPECT_NEAR(grid[i].re, expected.real(), 2e-5) << i;
        EXPECT_NEAR(grid[i].im, expected.imag(), 2e-5) << i;
    }
}

TEST(ChainResponse, DigitalIsTheProductOfTheStagesAndTotalIsAnalogTimesDigital) {
    const std::vector<std::int16_t> taps = LowpassTaps(48);
    CHAD936XBBConfig config;
    FillFullChainConfig(config, taps);
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(241);
    response.Compute();

    const CHCArrayFD& rx = response.GetRxDigitalResponse();
    const double step = rx.GetFreqIncrement();
    namespace T = CHAD936XStageTables;
    // Rx stages in signal order: DEC3 at 480 MHz, HB2 at 160 MHz, HB1 at 80 MHz, then the FIR at
    // 40 MHz.
    const std::vector<std::pair<std::vector<std::int16_t>, double>> stages = {
        {{T::kRxDEC3.begin(), T::kRxDEC3.end()}, 480e6},
        {{T::kRxHB2.begin(), T::kRxHB2.end()}, 160e6},
        {{T::kRxHB1.begin(), T::kRxHB1.end()}, 80e6},
        {taps, 40e6}};
    for (int i = 0; i < 241; i += 24) {
        std::complex<double> expected = 1.0;
        for (const auto& [stageTaps, rateHz] : stages)
            expected *= ReferenceStage(stageTaps, rateHz, i * step);
        EXPECT_NEAR(rx.GetData()[i].re, expected.real(), 5e-5) << i;
        EXPECT_NEAR(rx.GetData()[i].im, expected.imag(), 5e-5) << i;
    }
    const CHCArrayFD& analog = response.GetTxAnalogResponse();
    const CHCArrayFD& digital = response.GetTxDigitalResponse();
    const CHCArrayFD& total = response.GetTxTotalResponse();
    // Total must equal analog times digital bit for bit, not just within a tolerance.
    for (int i = 0; i < 241; ++i) {
        const CHComplex product = analog.GetData()[i] * digital.GetData()[i];
        EXPECT_EQ(total.GetData()[i].re, product.re);
        EXPECT_EQ(total.GetData()[i].im, product.im);
    }
}

TEST(ChainResponse, BypassedFIRWithTapsIsLeftOut) {
    const std::vector<std::int16_t> taps = LowpassTaps(32);
    CHAD936XBBConfig config;
    config.TxValid = config.TxDigitalValid = true;
    // All Tx rates are equal, so the FIR is bypassed and its taps are ignored, leaving exactly 1
    // at point 1000.
    config.TxInputRate = config.TFRate = config.T1Rate = config.T2Rate = config.DACRate = 10000000;
    config.SetTxFIRTaps(taps.data(), 32);
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    response.Compute();
    EXPECT_EQ(response.GetTxDigitalResponse().GetData()[1000].re, 1.0f);
}

TEST(ChainResponse, SingleTapFIRFailsInTheTransform) {
    const std::int16_t tap = 100;
    CHAD936XBBConfig config;
    config.TxValid = config.TxDigitalValid = true;
    // Factor 1 with distinct rates not given; the FIR is kept here, and its single tap is refused
    // by the transform.
    config.TxFIRFactor = 1;
    config.TxInputRate = config.TFRate = config.T1Rate = config.T2Rate = config.DACRate = 10000000;
    config.SetTxFIRTaps(&tap, 1);
    CHAD936XBBConfigResponse response;
    response.SetConfig(&config);
    const std::string message = ErrorText([&] { response.Compute(); });
    EXPECT_EQ(message.substr(0, message.find('|')), "Invalid number of time domain points.");
    // The error lists DigitalResponse before Compute, from the inner call outwards.
    EXPECT_NE(message.find("CHAD936XBBConfigResponse::DigitalResponse\n"
                           "CHAD936XBBConfigResponse::Compute\n"),
              std::string::npos);
}

TEST(ChainResponse, ZeroSumTapsGiveAFiniteResponse) {
    const std::int16_t taps[] = {1, -2, 1};
    CHAD936XBBConfigResponse response;
    std::vector<CHComplex> out(11);
    // Taps sum to 0. Eleven points from 0 Hz in 50 kHz steps, so out[10] is at half the 1 MHz
    // rate. With the centre at tap 1: (e^jpi - 2 + e^-jpi) / 4 = -4 / 4 = -1.
    response.DigitalResponse(taps, 3, 1e6, 0.0, 0.05e6, 11, out.data());
    EXPECT_NEAR(out[0].re, 0.0f, 1e-6f);
    EXPECT_NEAR(out[10].re, -1.0f, 1e-5f); // |1 - 2 e^-jpi + e^-j2pi| / 4 at half the rate
    for (const CHComplex& z : out)
        EXPECT_TRUE(std::isfinite(z.re) && std::isfinite(z.im));
}

TEST(ChainResponse, BuildingBlocksCheckTheirArguments) {
    CHAD936XBBConfigResponse response;
    const auto poles = CHChainResponseBlocks::ButterworthPoles();
    const std::int16_t taps[] = {1, 2, 1};
    CHComplex out[4];
    const std::string analog = "|CHAD936XBBConfigResponse::AnalogResponse\n";
    const std::string digital = "|CHAD936XBBConfigResponse::DigitalResponse\n";
    // The first four AnalogResponse cases use the pole form, with poles and order; the next two
    // use the first-order form, with corner only. Each case breaks exactly one argument.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { response.AnalogResponse(nullptr, 3, 1e6, 0, 1, 4, out); },
         "Null pointer to poles array." + analog},
        {[&] { response.AnalogResponse(poles.data(), 0, 1e6, 0, 1, 4, out); },
         "Invalid filter order." + analog},
        {[&] { response.AnalogResponse(poles.data(), 3, 1e6, 0, 1, 4, nullptr); },
         "Null pointer to response array." + analog},
        {[&] { response.AnalogResponse(poles.data(), 3, 1e6, 0, 1, 0, out); },
         "Invalid number of frequency points." + analog},
        {[&] { response.AnalogResponse(1e6, 0, 1, 4, nullptr); },
         "Null pointer to response array." + analog},
        {[&] { response.AnalogResponse(1e6, 0, 1, 0, out); },
         "Invalid number of frequency points." + analog},
        {[&] { response.DigitalResponse(nullptr, 3, 1e6, 0, 1, 4, out); },
         "Null pointer to taps array." + digital},
        {[&] { response.DigitalResponse(taps, 0, 1e6, 0, 1, 4, out); },
         "Invalid number of taps." + digital},
        {[&] { response.DigitalResponse(taps, 3, 0.0, 0, 1, 4, out); },
         "Invalid sample rate." + digital},
        {[&] { response.DigitalResponse(taps, 3, 1e6, 0, 1, 4, nullptr); },
         "Null pointer to response array." + digital},
        {[&] { response.DigitalResponse(taps, 3, 1e6, 0, 1, 0, out); },
         "Invalid number of frequency points." + digital},
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(ErrorText(action), expected);
}

TEST(ChainResponse, FirstOrderSectionIsThreeDecibelsDownAtItsCorner) {
    CHAD936XBBConfigResponse response;
    CHComplex out[2];
    // First-order section with a 2 MHz corner; points at 0 and 2 MHz, where 1 / (1 + j) = 0.5 -
    // 0.5j, that is -3 dB.
    response.AnalogResponse(2e6, 0.0, 2e6, 2, out);
    EXPECT_NEAR(out[1].re, 0.5f, 1e-6f);
    EXPECT_NEAR(out[1].im, -0.5f, 1e-6f);
}

} // namespace

namespace {

// A variant of the full chain: the FIR may be left out, HB3 changed (with the converter rate).
struct PartsCase {
    const char* name;
    bool transmit;
    bool withFIR;
    // HB3 stage factor; the converter rate is scaled to match it.
    int hb3;
};

} // namespace

TEST(ChainMagnitude, AgreesWithTheCalculatorToFloatPrecision) {
    const PartsCase cases[] = {{"tx FIR HB1 HB2", true, true, 0},
                               {"tx HB1 HB2 INT3", true, false, 3},
                               {"tx FIR HB1 HB2 HB3", true, true, 2},
                               {"rx DEC3 HB2 HB1 FIR", false, true, 3},
                               {"rx HB3 HB2 HB1", false, false, 2}};
    // Symmetric 11-tap filter, used only when a case includes the FIR.
    const std::vector<std::int16_t> taps = {-40, 0, 310, 800, 1700, 2400, 1700, 800, 310, 0, -40};
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHAD936XBBConfig config;
        FillFullChainConfig(config, c.withFIR ? taps : std::vector<std::int16_t>{});
        if (c.transmit) {
            config.TxHB3Factor = c.hb3;
            // The converter rate follows HB3: T2 times StageFactor of the chosen factor, keeping
            // the chain's rates consistent.
            config.DACRate = config.T2Rate * StageFactor(c.hb3);
        } else {
            config.RxHB3Factor = c.hb3;
            config.ADCRate = config.R2Rate * StageFactor(c.hb3);
        }
        CHAD936XBBConfigResponse calculator;
        calculator.SetConfig(&config);
        calculator.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeConverter);
        calculator.Compute();
        const CHCArrayFD& total =
            c.transmit ? calculator.GetTxTotalResponse() : calculator.GetRxTotalResponse();
        const int count = total.GetNumPoints();
        const double stepHz = total.GetFreqIncrement();
        // Evaluated on the same step and count as the calculator's grid, so indices match point
        // for point.
        const std::vector<double> magnitude = CHAD936XChainMagnitude::Evaluate(
            CHAD936XChainParts::Of(config, c.transmit), stepHz, count);
        ASSERT_EQ(static_cast<int>(magnitude.size()), count);
        int beyond = 0;
        for (int k = 0; k < count; ++k) {
            const CHComplex z = total.GetData()[k];
            const double single = std::hypot(double(z.re), double(z.im));
            // Single precision: a few units in the last place of the value, and one of the
            // unity gain at 0 Hz (the float transforms' rounding floor).
            const double tolerance = 1e-6 * magnitude[k] + std::numeric_limits<float>::epsilon();
            if (std::fabs(single - magnitude[k]) > tolerance) ++beyond;
        }
        // Every point must fall within tolerance, not just most of them.
        EXPECT_EQ(beyond, 0);
    }
}
