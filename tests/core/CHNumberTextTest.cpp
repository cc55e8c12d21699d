#include "core/CHNumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace {

TEST(CHNumberText, EngineeringNumbersAreExact) {
    // Each text must give the very double of its plain decimal: the suffix moves the exponent
    // of the text instead of multiplying a rounded value (8.2 x 1e6 is 8200000.000000001).
    const std::pair<const char*, const char*> cases[] = {
        {"8.2M", "8200000"},  {"8.2e6", "8200000"}, {"30.72M", "30720000"}, {"1.5k", "1500"},
        {"2G", "2000000000"}, {"0.1k", "100"},      {"1.5e-3k", "1.5"},     {"+4M", "4000000"},
        {"-74", "-74"},       {"0.01", "0.01"},     {"61.44M", "61440000"}, {"1e300M", "1e306"},
    };
    for (const auto& [text, plain] : cases) {
        const auto value = CHNumberText::ParseEngineering(text);
        const auto expected = CHNumberText::ParseEngineering(plain);
        ASSERT_TRUE(value && expected) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*expected))
            << text;
    }
    EXPECT_EQ(*CHNumberText::ParseEngineering("8200000"), 8200000.0);
    EXPECT_EQ(*CHNumberText::ParseEngineering("0.01"), 0.01);
}

// A number typed in a unit is scaled by moving its decimal exponent: 8200 kHz is 8.2 MHz is
// 8200000 Hz to the bit (8200 x 1e3 would be 8199999.999999999).
TEST(CHNumberText, ScaledNumbersAreExactAndTakeNoSuffix) {
    const auto hz = CHNumberText::ParseScaled("8200000", 0);
    ASSERT_TRUE(hz);
    EXPECT_EQ(*hz, 8200000.0);
    for (const auto& [text, exponent] : {std::pair{"8.2", 6}, std::pair{"8200", 3},
                                         std::pair{"0.0082", 9}, std::pair{"+8.2e-3", 9}}) {
        const auto value = CHNumberText::ParseScaled(text, exponent);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*hz)) << text;
    }
    EXPECT_EQ(CHNumberText::ParseScaled("5", -3), 0.005);
    for (const char* bad : {"8.2M", "8k", "", "x", "1e9223372036854775807"})
        EXPECT_FALSE(CHNumberText::ParseScaled(bad, 6)) << bad;
    EXPECT_TRUE(CHNumberText::HasSuffix("15.36M"));
    EXPECT_FALSE(CHNumberText::HasSuffix("15.36"));
}

TEST(CHNumberText, RefusesWhatIsNotAFiniteNumber) {
    for (const char* bad :
         {"",       "M",  "12x", "1.2.3", "nan", "inf", "-inf",  "0x10", "1e400", "1e300G",
          "1e-400", "e6", "5e",  "1e5.5", "--5", "4-",  "8.2 M", " 5",   "1kM",   "+-5"})
        EXPECT_FALSE(CHNumberText::ParseEngineering(bad)) << bad;
}

TEST(CHNumberText, Integers) {
    EXPECT_EQ(CHNumberText::ParseInteger("64"), 64);
    EXPECT_EQ(CHNumberText::ParseInteger("-3"), -3);
    EXPECT_EQ(CHNumberText::ParseInteger("+7"), 7);
    EXPECT_EQ(CHNumberText::ParseInteger("2147483647"), 2147483647);
    for (const char* bad : {"", "6.5", "x", "2147483648", "1e3", "12 ", "+-1"})
        EXPECT_FALSE(CHNumberText::ParseInteger(bad)) << bad;
}

} // namespace
