#include "cli/CliArgs.h"

#include <gtest/gtest.h>

namespace {

TEST(CliArgs, EngineeringNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"40M", 40e6}, {"30.72M", 30.72e6}, {"8.2e6", 8.2e6}, {"1.5k", 1500.0},
        {"2G", 2e9},   {"-74", -74.0},      {"0.01", 0.01},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ParseEngineeringNumber(text), value);
    for (const char* bad : {"", "M", "12x", "1.2.3", "nan", "inf", "1e999"})
        EXPECT_THROW(ParseEngineeringNumber(bad), CliUsageError) << bad;
}

TEST(CliArgs, OptionsFlagsAndPositionals) {
    const CliArgs args({"file.ftr", "--rate", "40M", "--estimate", "--atten", "-74"},
                       {"--rate", "--atten", "--taps"}, {"--estimate"});
    EXPECT_EQ(args.Positional(), std::vector<std::string>{"file.ftr"});
    EXPECT_TRUE(args.Has("--estimate"));
    EXPECT_DOUBLE_EQ(args.Number("--rate", 0), 40e6);
    EXPECT_DOUBLE_EQ(args.Number("--atten", 0), -74);
    EXPECT_EQ(args.Integer("--taps", 64), 64);
    EXPECT_THROW(CliArgs({"--bogus"}, {}), CliUsageError);
    EXPECT_THROW(CliArgs({"--rate"}, {"--rate"}), CliUsageError);
    EXPECT_THROW(CliArgs({"--taps", "6.5"}, {"--taps"}).Integer("--taps", 0), CliUsageError);
}

} // namespace
