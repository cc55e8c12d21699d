/*
 * Checks the lines that CHBBConfigText::AD937XLines makes from a CHAD937XBBConfig. One test checks
 * the whole profile through PlainText, and the other checks each stage line for a range of setting
 * codes.
 */
#include "config_window/CHBBConfigText.h"

#include <gtest/gtest.h>

namespace {

TEST(CHBBConfigTextAD937X, LinesOfAProfile) {
    CHAD937XBBConfig c;
    c.TxInputRate = 122880000;
    c.TxFIRCode = 3;
    c.TxFIRTapCount = 16;
    c.TxHB1Factor = 2;
    c.TxHB2Factor = 0;
    c.DACRate = 491520000;
    c.TxBBFCorner = 50000000;
    c.RxBBFCorner = 100000000;
    c.ADCRate = 1228800000;
    c.RxDec5Mode = 5;
    c.RxHB1Factor = 0;
    c.RxFIRCode = 1;
    c.RxFIRTapCount = 48;
    c.RxOutputRate = 122880000;
    // Tx FIR code 3 reads as interpolate by 4, HB2 factor 0 as bypassed, Rx mode 5 as DEC5HR and
    // Rx FIR code 1 as no decimation. PlainText keeps only the name after the last slash and
    // leaves an empty string for a row with no line.
    EXPECT_EQ(
        CHBBConfigText::PlainText("/data/profile.txt", CHBBConfigText::AD937XLines(c)),
        (std::vector<std::string>{
            "profile.txt", "", "Tx input = 122.880000 Msps", "    FIR 16 taps, interpolate by 4",
            "    HB1 interpolate by 2", "    HB2 bypassed", "Tx DAC = 491.520000 Msps",
            "Tx BB filter 3dB point = 50.000000 MHz", "", "Rx BB filter 3dB point = 100.000000 MHz",
            "Rx ADC = 1228.800000 Msps", "    DEC5HR decimate by 5", "    HB1 bypassed",
            "    FIR 48 taps, no decimation", "Rx output = 122.880000 Msps"}));
}

TEST(CHBBConfigTextAD937X, StageTextsByCode) {
    // One config is reused across cases; the tap counts and Rx HB1 are never set, so they stay at
    // their defaults and read "0 taps" and "bypassed".
    CHAD937XBBConfig c;
    const struct {
        int txFIR, hb1, hb2, dec5, rxFIR;
        std::vector<std::string> texts; // lines 2, 3, 4, 10, 11, 12
    } cases[] = {
        {0,
         0,
         2,
         0,
         0,
         {"FIR bypassed", "HB1 bypassed", "HB2 interpolate by 2", "DEC5 bypassed", "HB1 bypassed",
          "FIR bypassed"}},
        {1,
         2,
         0,
         4,
         2,
         {"FIR 0 taps, no interpolation", "HB1 interpolate by 2", "HB2 bypassed",
          "DEC5 decimate by 5", "HB1 bypassed", "FIR 0 taps, decimate by 2"}},
        {2,
         0,
         0,
         5,
         3,
         {"FIR 0 taps, interpolate by 2", "HB1 bypassed", "HB2 bypassed", "DEC5HR decimate by 5",
          "HB1 bypassed", "FIR 0 taps, decimate by 4"}},
        {7,
         1,
         3,
         2,
         9,
         {"FIR unknown setting 7", "HB1 unknown setting 1", "HB2 unknown setting 3",
          "DEC5 unknown setting 2", "HB1 bypassed", "FIR unknown setting 9"}},
    };
    for (const auto& k : cases) {
        c.TxFIRCode = k.txFIR;
        c.TxHB1Factor = k.hb1;
        c.TxHB2Factor = k.hb2;
        c.RxDec5Mode = k.dec5;
        c.RxFIRCode = k.rxFIR;
        std::vector<std::string> texts;
        for (const CHBBConfigTextLine& line : CHBBConfigText::AD937XLines(c)) {
            // Unknown codes such as 7 or 9 still give text but no warning.
            EXPECT_FALSE(line.warning);
            // Only the stage rows at kStageX are collected, in the order the lines come back.
            if (line.x == CHBBConfigText::kStageX) texts.push_back(line.text);
        }
        EXPECT_EQ(texts, k.texts);
    }
}

} // namespace
