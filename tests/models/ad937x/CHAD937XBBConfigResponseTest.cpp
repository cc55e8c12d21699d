/*
 * Checks the baseband chain response. A config is built by hand or parsed from profile files, and
 * Compute fills the digital, analog and total responses. The digital response is compared with a
 * product of single stages, each computed through the same object's DigitalResponse. The analog
 * part is checked against a closed form, and the total against analog times digital at one point.
 * Failures are read from the CHError message and call stack, and the corpus test is skipped when
 * its folder is absent.
 */
#include "models/ad937x/CHAD937XBBConfigResponse.h"
#include "core/CHError.h"
#include "models/ad937x/CHAD937XStageTables.h"
#include "models/ad937x/CHAD937XTxtFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// A chain with every stage in use: transmit FIR by 4, receive high-rejection DEC5.
void FillConfig(CHAD937XBBConfig& c, const std::vector<std::int16_t>& taps) {
    // The rates chain up on transmit: 30.72 MHz × 4 (FIR code 3) = 122.88 MHz into HB1, × 2 =
    // 245.76 MHz into HB2, × 2 = 491.52 MHz at the DAC. On receive they run down: 1228.8 MHz / 5 =
    // 245.76 MHz into HB1, / 2 = 122.88 MHz into the FIR, / 4 = 30.72 MHz out.
    c.TxInputRate = 30720000;
    c.TxFIRCode = 3;
    c.TxHB1InputRate = 122880000;
    c.TxHB1Factor = 2;
    c.TxHB2InputRate = 245760000;
    c.TxHB2Factor = 2;
    c.DACRate = 491520000;
    c.TxBBFCorner = 20000000;
    // The same taps serve both directions; an empty vector gives a count of 0, which the setters
    // accept as a FIR with no taps.
    c.SetTxFIRTaps(taps.data(), static_cast<int>(taps.size()));
    c.RxOutputRate = 30720000;
    c.RxFIRCode = 3;
    c.RxFIRInputRate = 122880000;
    c.RxHB1Factor = 2;
    c.RxHB1InputRate = 245760000;
    // Mode 5 selects the kRxDEC5HR table and mode 4 the kRxDEC5 table, as the receive test below
    // compares.
    c.RxDec5Mode = 5;
    c.ADCRate = 1228800000;
    c.RxBBFCorner = 25000000;
    c.SetRxFIRTaps(taps.data(), static_cast<int>(taps.size()));
}

const std::vector<std::int16_t> kTaps = {-86,   -162, 214, -250, 89,  741,  -2682, 20330,
                                         -2682, 741,  89,  -250, 214, -162, -86,   0};

// Returns the message of the CHError thrown by Compute, after checking that its call stack names
// only Compute. It returns "no error" when nothing is thrown, so a missing throw shows up as a
// readable string mismatch.
std::string ComputeError(CHAD937XBBConfigResponse& response) {
    try {
        response.Compute();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetCallStack(), "CHAD937XBBConfigResponse::Compute\n");
        return e.GetMessage();
    }
    return "no error";
}

// The product of the stage responses, each computed on its own.
std::vector<CHComplex>
ProductOfStages(CHAD937XBBConfigResponse& response,
                const std::vector<std::pair<std::vector<std::int16_t>, double>>& stages,
                double step, int count) {
    // Starts at 1 + 0j so the first stage's values pass through unchanged. The stage buffer is
    // reused, and each DigitalResponse call overwrites its count points, evaluated from 0.0 in
    // increments of step.
    std::vector<CHComplex> product(static_cast<std::size_t>(count), CHComplex(1.0f, 0.0f));
    std::vector<CHComplex> stage(static_cast<std::size_t>(count));
    for (const auto& [taps, rateHz] : stages) {
        response.DigitalResponse(taps.data(), static_cast<int>(taps.size()), rateHz, 0.0, step,
                                 count, stage.data());
        for (int i = 0; i < count; ++i)
            product[i] = product[i] * stage[i];
    }
    return product;
}

// Each setting is corrected before the next bad one is set, so every Compute meets only one
// problem. The sequence shows that range type 1 and response type 2 pass, while range type 3,
// response type 0, and one output frequency with automatic counting off are refused.
TEST(CHAD937XBBConfigResponse, ComputeRejectsMissingConfigAndBadSettings) {
    CHAD937XBBConfigResponse response;
    EXPECT_EQ(ComputeError(response),
              "Programming error: SetConfig() must be called before calling Compute().");
    CHAD937XBBConfig config;
    response.SetConfig(&config);
    response.SetFreqRangeType(3);
    EXPECT_EQ(ComputeError(response), "Invalid type of frequency range.");
    response.SetFreqRangeType(1);
    response.SetResponseType(0);
    EXPECT_EQ(ComputeError(response), "Invalid type of response.");
    response.SetResponseType(2);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(1);
    EXPECT_EQ(ComputeError(response), "Invalid number of output frequencies.");
}

TEST(CHAD937XBBConfigResponse, TransmitStagesRunAtTheirOwnRates) {
    CHAD937XBBConfig config;
    FillConfig(config, kTaps);
    CHAD937XBBConfigResponse response;
    response.SetConfig(&config);
    response.SetResponseType(CHAD937XBBConfigResponse::kTransmit);
    response.SetFreqRangeType(CHAD937XBBConfigResponse::kRangeConverter);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(101);
    response.Compute();
    const CHCArrayFD& digital = response.GetDigitalResponse();
    ASSERT_EQ(digital.GetNumPoints(), 101);
    // The converter range spans 0 to the DAC rate: 491.52 MHz over 100 intervals gives 4.9152 MHz
    // per point.
    EXPECT_DOUBLE_EQ(digital.GetFreqIncrement(), 491.52e6 / 100);
    namespace T = CHAD937XStageTables;
    // FIR code 3 interpolates by 4: the FIR runs at four times the input rate.
    const auto expected = ProductOfStages(response,
                                          {{kTaps, 4 * 30.72e6},
                                           {{T::kHB1.begin(), T::kHB1.end()}, 2 * 122.88e6},
                                           {{T::kTxHB2.begin(), T::kTxHB2.end()}, 2 * 245.76e6}},
                                          digital.GetFreqIncrement(), 101);
    // The expected product evaluates each transmit stage at its output rate, which is input rate
    // times factor: the FIR at 122.88 MHz, HB1 at 245.76 MHz and HB2 at 491.52 MHz.
    for (int i = 0; i < 101; ++i) {
        EXPECT_NEAR(digital.GetData()[i].re, expected[i].re, 1e-6) << i;
        EXPECT_NEAR(digital.GetData()[i].im, expected[i].im, 1e-6) << i;
    }
    // The analog part is the Butterworth section alone: |H|^2 = 1 / (1 + (f / corner)^6).
    const CHCArrayFD& analog = response.GetAnalogResponse();
    // If the analog grid shares the 4.9152 MHz step, point 4 is 19.6608 MHz, so x = 0.98304 and
    // x^6 ≈ 0.9025. The expected power is then about 0.526, just above one half near the 20 MHz
    // corner.
    const double fHz = 4 * analog.GetFreqIncrement();
    const double x = fHz / 20e6;
    const CHComplex h = analog.GetData()[4];
    EXPECT_NEAR(h.re * h.re + h.im * h.im, 1.0 / (1.0 + std::pow(x, 6)), 1e-5);
}

TEST(CHAD937XBBConfigResponse, ReceiveUsesTheHighRejectionDec5WhenSelected) {
    CHAD937XBBConfig config;
    FillConfig(config, kTaps);
    CHAD937XBBConfigResponse response;
    response.SetResponseType(CHAD937XBBConfigResponse::kReceive);
    response.SetFreqRangeType(CHAD937XBBConfigResponse::kRangeBaseband);
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(51);
    namespace T = CHAD937XStageTables;
    // The config is changed and handed to SetConfig again before each Compute, so one response
    // object covers both Dec5 tables.
    for (const int mode : {4, 5}) {
        config.RxDec5Mode = mode;
        response.SetConfig(&config);
        response.Compute();
        const CHCArrayFD& digital = response.GetDigitalResponse();
        // The baseband range ends at the receive output rate: 30.72 MHz over 50 intervals gives
        // 614.4 kHz per point.
        EXPECT_DOUBLE_EQ(digital.GetFreqIncrement(), 30.72e6 / 50);
        const std::vector<std::int16_t> dec5 =
            mode == 5 ? std::vector<std::int16_t>(T::kRxDEC5HR.begin(), T::kRxDEC5HR.end())
                      : std::vector<std::int16_t>(T::kRxDEC5.begin(), T::kRxDEC5.end());
        // Receive stages are evaluated at their input rates, starting from the ADC side: DEC5 at
        // 1228.8 MHz, HB1 at 245.76 MHz and the FIR at 122.88 MHz.
        const auto expected = ProductOfStages(
            response,
            {{dec5, 1228.8e6}, {{T::kHB1.begin(), T::kHB1.end()}, 245.76e6}, {kTaps, 122.88e6}},
            digital.GetFreqIncrement(), 51);
        for (int i = 0; i < 51; ++i) {
            EXPECT_NEAR(digital.GetData()[i].re, expected[i].re, 1e-6) << mode << " " << i;
            EXPECT_NEAR(digital.GetData()[i].im, expected[i].im, 1e-6) << mode << " " << i;
        }
        const CHComplex product =
            response.GetAnalogResponse().GetData()[50] * digital.GetData()[50];
        // Point 50 is the last one, at 30.72 MHz. Exact equality is expected, so the total there
        // must be formed as this same product of analog and digital.
        EXPECT_EQ(response.GetTotalResponse().GetData()[50].re, product.re);
    }
}

TEST(CHAD937XBBConfigResponse, AFIRWithoutTapsIsNoStage) {
    // A profile FIR with "num=0": the FIR code stays (it sets the rates), the stage is skipped.
    CHAD937XBBConfig config;
    FillConfig(config, {});
    CHAD937XBBConfigResponse response;
    response.SetAutoNumFreqs(false);
    response.SetNumFreqs(41);
    namespace T = CHAD937XStageTables;
    const std::vector<std::int16_t> hb1(T::kHB1.begin(), T::kHB1.end());
    // With an empty tap list, the expected products leave out the FIR. The HB and DEC5 stages keep
    // the rates that the FIR code implies.
    const struct {
        int direction;
        std::vector<std::pair<std::vector<std::int16_t>, double>> stages;
    } cases[] = {
        {CHAD937XBBConfigResponse::kTransmit,
         {{hb1, 2 * 122.88e6}, {{T::kTxHB2.begin(), T::kTxHB2.end()}, 2 * 245.76e6}}},
        {CHAD937XBBConfigResponse::kReceive,
         {{{T::kRxDEC5HR.begin(), T::kRxDEC5HR.end()}, 1228.8e6}, {hb1, 245.76e6}}},
    };
    // One response object serves both directions. SetConfig follows SetResponseType each time, and
    // Compute must not throw even though neither FIR has taps.
    for (const auto& c : cases) {
        response.SetResponseType(c.direction);
        response.SetConfig(&config);
        ASSERT_EQ(ComputeError(response), "no error") << c.direction;
        const CHCArrayFD& digital = response.GetDigitalResponse();
        const auto expected = ProductOfStages(response, c.stages, digital.GetFreqIncrement(), 41);
        for (int i = 0; i < 41; ++i) {
            EXPECT_NEAR(digital.GetData()[i].re, expected[i].re, 1e-6) << i;
            EXPECT_NEAR(digital.GetData()[i].im, expected[i].im, 1e-6) << i;
        }
    }
}

// Every file is run with all four combinations of response types 1 and 2 and range types 1 and 2.
// With neither SetAutoNumFreqs nor SetNumFreqs called, Compute yields 2001 frequencies.
TEST(CHAD937XBBConfigResponse, EveryCorpusProfileIsAnalysedBothWays) {
    const std::filesystem::path folder = std::filesystem::path(ZIRAZAR_CORPUS_DIR) / "ad937x";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "corpus absent: " << folder;
    CHAD937XTxtFile file;
    CHAD937XBBConfigResponse response;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        file.SetFileName(entry.path().string().c_str());
        file.ReadFile();
        file.ParseFile();
        response.SetConfig(file.GetConfig());
        for (const int direction : {1, 2}) {
            for (const int range : {1, 2}) {
                response.SetResponseType(direction);
                response.SetFreqRangeType(range);
                response.Compute();
                EXPECT_EQ(response.GetNumFreqs(), 2001);
                const CHCArrayFD& total = response.GetTotalResponse();
                ASSERT_EQ(total.GetNumPoints(), 2001) << entry.path();
                // Unity gain at 0 Hz (the FIR gain is not modelled), finite everywhere.
                EXPECT_NEAR(total.GetData()[0].re, 1.0f, 1e-4f) << entry.path();
                // ASSERT ends the test at the first NaN or infinity, so one bad profile does not
                // log up to 2001 failures.
                for (int i = 0; i < 2001; ++i)
                    ASSERT_TRUE(std::isfinite(total.GetData()[i].re) &&
                                std::isfinite(total.GetData()[i].im));
            }
        }
    }
}

} // namespace
