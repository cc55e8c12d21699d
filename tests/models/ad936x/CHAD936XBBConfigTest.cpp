/*
 * Tests the AD936x baseband configuration record. Construction and Reset clear every field and
 * both tap arrays. The tap setters copy or drop taps and leave none after a failure. CopyFrom and
 * Combine copy the fields and the taps and cope with a null source or a self source. A move leaves
 * the source reset. The helpers gather each direction's fields into one vector, and FillDistinct
 * gives every field an offset value so that two filled records differ.
 */
#include "models/ad936x/CHAD936XBBConfig.h"
#include "core/CHError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Every receive field except the taps, in declaration order, as numbers.
std::vector<long long> RxFields(const CHAD936XBBConfig& c) {
    // Widening to long long lets booleans, unsigned rates and negative gains share one vector.
    return {c.RxValid,
            c.ADCRate,
            c.R2Rate,
            c.R1Rate,
            c.RFRate,
            c.RxOutputRate,
            c.RxAnalogValid,
            c.RxBandwidth,
            c.RxThirdOrderCorner,
            c.RxFirstOrderCorner,
            c.RxDigitalValid,
            c.RxHB3Factor,
            c.RxHB2Factor,
            c.RxHB1Factor,
            c.RxFIRFactor,
            c.RxFIRTapCount,
            c.RxFIRGain};
}

// The transmit fields, in the same order as the receive list.
std::vector<long long> TxFields(const CHAD936XBBConfig& c) {
    return {c.TxValid,
            c.DACRate,
            c.T2Rate,
            c.T1Rate,
            c.TFRate,
            c.TxInputRate,
            c.TxAnalogValid,
            c.TxBandwidth,
            c.TxThirdOrderCorner,
            c.TxFirstOrderCorner,
            c.TxDigitalValid,
            c.TxHB3Factor,
            c.TxHB2Factor,
            c.TxHB1Factor,
            c.TxFIRFactor,
            c.TxFIRTapCount,
            c.TxFIRGain};
}

// A null tap array reads as empty, whatever the count says.
std::vector<std::int16_t> RxTaps(const CHAD936XBBConfig& c) {
    if (!c.GetRxFIRTaps()) return {};
    return {c.GetRxFIRTaps(), c.GetRxFIRTaps() + c.RxFIRTapCount};
}

std::vector<std::int16_t> TxTaps(const CHAD936XBBConfig& c) {
    if (!c.GetTxFIRTaps()) return {};
    return {c.GetTxFIRTaps(), c.GetTxFIRTaps() + c.TxFIRTapCount};
}

// A record with every field set to a value of its own (offset makes two records differ).
void FillDistinct(CHAD936XBBConfig& c, std::uint32_t offset) {
    // The PLL rate belongs to neither direction's list, so the tests compare it separately.
    c.BBPLLRate = 983040000 + offset;
    c.RxValid = c.RxAnalogValid = c.RxDigitalValid = true;
    c.ADCRate = 1 + offset, c.R2Rate = 2 + offset, c.R1Rate = 3 + offset, c.RFRate = 4 + offset;
    c.RxOutputRate = 5 + offset, c.RxBandwidth = 6 + offset;
    c.RxThirdOrderCorner = 7 + offset, c.RxFirstOrderCorner = 8 + offset;
    // The stage factors are fixed rather than offset, so they match between records.
    c.RxHB3Factor = 3, c.RxHB2Factor = 2, c.RxHB1Factor = 2, c.RxFIRFactor = 4;
    c.RxFIRGain = -6 - static_cast<int>(offset);
    c.TxValid = c.TxAnalogValid = c.TxDigitalValid = true;
    c.DACRate = 11 + offset, c.T2Rate = 12 + offset, c.T1Rate = 13 + offset, c.TFRate = 14 + offset;
    c.TxInputRate = 15 + offset, c.TxBandwidth = 16 + offset;
    c.TxThirdOrderCorner = 17 + offset, c.TxFirstOrderCorner = 18 + offset;
    c.TxHB3Factor = 2, c.TxHB2Factor = 2, c.TxHB1Factor = 0, c.TxFIRFactor = 1;
    c.TxFIRGain = static_cast<int>(offset);
    // The last tap carries the offset, so the taps of two filled records differ.
    const std::vector<std::int16_t> rx = {1, -2, 3, static_cast<std::int16_t>(offset)};
    const std::vector<std::int16_t> tx = {-7, 8, static_cast<std::int16_t>(offset)};
    c.SetRxFIRTaps(rx.data(), static_cast<int>(rx.size()));
    c.SetTxFIRTaps(tx.data(), static_cast<int>(tx.size()));
}

// Compares against a default-constructed record.
void ExpectReset(const CHAD936XBBConfig& c) {
    const CHAD936XBBConfig empty;
    EXPECT_EQ(c.BBPLLRate, 0u);
    EXPECT_EQ(RxFields(c), RxFields(empty));
    EXPECT_EQ(TxFields(c), TxFields(empty));
    EXPECT_EQ(c.GetRxFIRTaps(), nullptr);
    EXPECT_EQ(c.GetTxFIRTaps(), nullptr);
}

TEST(StageFactor, OnlyTwoThreeAndFourAreRatios) {
    // 2, 3 and 4 map to themselves, and every other value maps to 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-2, 1}};
    for (const auto& [factor, ratio] : cases)
        EXPECT_EQ(StageFactor(factor), ratio) << factor;
}

TEST(CHAD936XBBConfig, ResetAndConstructionClearEverything) {
    CHAD936XBBConfig config;
    ExpectReset(config);
    FillDistinct(config, 5);
    config.Reset();
    ExpectReset(config);
}

TEST(CHAD936XBBConfig, TapSettersOfBothDirections) {
    // Pointers to the setter, the reader and the count member let one loop body test both
    // directions.
    struct Direction {
        void (CHAD936XBBConfig::*set)(const std::int16_t*, int);
        std::vector<std::int16_t> (*taps)(const CHAD936XBBConfig&);
        int CHAD936XBBConfig::*count;
        const char* nullMessage;
        const char* method;
    };
    const Direction directions[] = {
        {&CHAD936XBBConfig::SetRxFIRTaps, RxTaps, &CHAD936XBBConfig::RxFIRTapCount,
         "Null pointer to FIR receive tap coefficients.", "CHAD936XBBConfig::SetRxFIRTaps\n"},
        {&CHAD936XBBConfig::SetTxFIRTaps, TxTaps, &CHAD936XBBConfig::TxFIRTapCount,
         "Null pointer to FIR transmit tap coefficients.", "CHAD936XBBConfig::SetTxFIRTaps\n"},
    };
    const std::vector<std::int16_t> taps = {100, -200, 32767, -32768};
    for (const Direction& d : directions) {
        CHAD936XBBConfig config;
        (config.*d.set)(taps.data(), 4);
        EXPECT_EQ(d.taps(config), taps);
        EXPECT_EQ(config.*d.count, 4);

        // A count of 0 drops the taps whatever the array; a null array with it is no error.
        (config.*d.set)(taps.data(), 0);
        // A count of 0 drops the taps even though an array was given.
        EXPECT_EQ(config.*d.count, 0);
        EXPECT_TRUE(d.taps(config).empty());
        (config.*d.set)(nullptr, 0);
        (config.*d.set)(taps.data(), -3);
        // A negative count is treated like 0.
        EXPECT_EQ(config.*d.count, 0);

        // A failed setter leaves the direction without taps.
        (config.*d.set)(taps.data(), 2);
        // A null array with a positive count throws, and the two taps set just before are gone
        // too.
        try {
            (config.*d.set)(nullptr, 2);
            ADD_FAILURE() << "no error for " << d.method;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), d.nullMessage);
            EXPECT_EQ(e.GetCallStack(), d.method);
        }
        EXPECT_EQ(config.*d.count, 0);
        EXPECT_TRUE(d.taps(config).empty());
    }
}

TEST(CHAD936XBBConfig, CopyFromCopiesEveryFieldAndTheTaps) {
    CHAD936XBBConfig source;
    FillDistinct(source, 3);
    CHAD936XBBConfig copy;
    // The copy starts with offset 40, so any field CopyFrom skipped would still differ from the
    // source.
    FillDistinct(copy, 40);
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.BBPLLRate, source.BBPLLRate);
    EXPECT_EQ(RxFields(copy), RxFields(source));
    EXPECT_EQ(TxFields(copy), TxFields(source));
    EXPECT_EQ(RxTaps(copy), RxTaps(source));
    EXPECT_EQ(TxTaps(copy), TxTaps(source));
    EXPECT_NE(copy.GetRxFIRTaps(), source.GetRxFIRTaps()) << "taps must be deep-copied";

    // A null source is ignored.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(RxFields(copy), RxFields(source));

    // Copying a record onto itself keeps it.
    copy.CopyFrom(&copy);
    EXPECT_EQ(TxFields(copy), TxFields(source));
    EXPECT_EQ(TxTaps(copy), TxTaps(source));
}

TEST(CHAD936XBBConfig, CopyFromACountWithoutTapsGivesNoTaps) {
    CHAD936XBBConfig source;
    // Counts without arrays: CopyFrom resets both counts to 0 rather than reading through a null
    // array.
    source.RxFIRTapCount = 16;
    source.TxFIRTapCount = 8;
    CHAD936XBBConfig copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.RxFIRTapCount, 0);
    EXPECT_EQ(copy.TxFIRTapCount, 0);
    EXPECT_EQ(copy.GetRxFIRTaps(), nullptr);
}

TEST(CHAD936XBBConfig, CombineTakesEachDirectionFromItsSource) {
    CHAD936XBBConfig rx;
    FillDistinct(rx, 1);
    CHAD936XBBConfig tx;
    FillDistinct(tx, 2);
    ASSERT_NE(rx.BBPLLRate, tx.BBPLLRate);

    CHAD936XBBConfig merged;
    merged.Combine(&rx, &tx);
    // The PLL rate comes from the receive source.
    EXPECT_EQ(merged.BBPLLRate, rx.BBPLLRate);
    EXPECT_EQ(RxFields(merged), RxFields(rx));
    EXPECT_EQ(TxFields(merged), TxFields(tx));
    EXPECT_EQ(RxTaps(merged), RxTaps(rx));
    EXPECT_EQ(TxTaps(merged), TxTaps(tx));

    // Either source null: nothing changes.
    CHAD936XBBConfig untouched;
    FillDistinct(untouched, 9);
    untouched.Combine(nullptr, &tx);
    untouched.Combine(&rx, nullptr);
    // Offset 9 gives a PLL rate of 983040009 and a DAC rate of 11 + 9 = 20, so neither Combine
    // call changed anything.
    EXPECT_EQ(untouched.BBPLLRate, 983040009u);
    EXPECT_EQ(TxFields(untouched)[1], 20);

    // The record itself as one source is read before it changes.
    rx.Combine(&rx, &tx);
    EXPECT_EQ(RxTaps(rx), RxTaps(merged));
    EXPECT_EQ(TxFields(rx), TxFields(tx));
}

TEST(CHAD936XBBConfig, MoveLeavesTheSourceReset) {
    CHAD936XBBConfig source;
    FillDistinct(source, 4);
    const std::vector<std::int16_t> rxTaps = RxTaps(source);
    CHAD936XBBConfig moved(std::move(source));
    EXPECT_EQ(RxTaps(moved), rxTaps);
    // 15 + offset 4 = 19.
    EXPECT_EQ(moved.TxInputRate, 19u);
    ExpectReset(source);
}

} // namespace
