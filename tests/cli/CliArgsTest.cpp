/*
 * Tests CliArgs, which sorts an argument list into positionals, value-taking options and flags
 * using the two name lists it is given. It converts option values to numbers only when they are
 * asked for. Mistakes raise CliUsageError, naming the option and its value. Checked turns a
 * library CHError into a CliOptionError only when at least one of the options it names was
 * actually given.
 */
#include "cli/CliArgs.h"

#include <gtest/gtest.h>

namespace {

TEST(CliArgs, OptionsFlagsAndPositionals) {
    // "-74" becomes the value of --atten rather than an option, because it follows an option that
    // takes a value.
    const CliArgs args({"file.ftr", "--rate", "40M", "--estimate", "--atten", "-74"},
                       {"--rate", "--atten", "--taps"}, {"--estimate"});
    EXPECT_EQ(args.Positional(), std::vector<std::string>{"file.ftr"});
    EXPECT_TRUE(args.Has("--estimate"));
    // The M suffix scales by a million, so "40M" reads as 40e6.
    EXPECT_DOUBLE_EQ(args.Number("--rate", 0), 40e6);
    EXPECT_DOUBLE_EQ(args.Number("--atten", 0), -74);
    // --taps is a known option but is not given here, so the default of 64 comes back.
    EXPECT_EQ(args.Integer("--taps", 64), 64);
    EXPECT_THROW(CliArgs({"--bogus"}, {}), CliUsageError);
    // A value-taking option with nothing after it fails at construction, not at lookup.
    EXPECT_THROW(CliArgs({"--rate"}, {"--rate"}), CliUsageError);
    // 6.5 is stored without complaint and only fails when Integer asks for a whole number.
    EXPECT_THROW(CliArgs({"--taps", "6.5"}, {"--taps"}).Integer("--taps", 0), CliUsageError);
}

TEST(CliArgs, MistakesNameTheOptionAndItsValue) {
    // Bad values are kept as text at construction and throw only when Number or Integer converts
    // them.
    const CliArgs args({"--rate", "1e300G", "--taps", "x"}, {"--rate", "--taps", "--pass"});
    const auto message = [](auto call) {
        try {
            call();
        } catch (const CliUsageError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { args.Number("--rate", 0); }), "--rate 1e300G: not a number");
    EXPECT_EQ(message([&] { args.Integer("--taps", 0); }), "--taps x: not a whole number");
    EXPECT_EQ(message([] { CliArgs({"--pass"}, {"--pass"}); }), "--pass: missing value");
}

TEST(CliArgs, LibraryErrorsNameTheGivenOptions) {
    const CliArgs args({"--pass", "30M", "--rate", "40M"}, {"--rate", "--pass", "--stop"});
    // Given keeps the order of the list passed in, not the command line's order, and leaves out
    // --stop because it was not given.
    EXPECT_EQ(args.Given({"--rate", "--stop", "--pass"}), "--rate 40M --pass 30M");
    try {
        // Only the given options among those named end up in e.options, and the original CHError
        // is kept in e.error.
        args.Checked({"--pass", "--stop"}, [] { throw CHError("Invalid pass band frequency."); });
        ADD_FAILURE() << "no error";
    } catch (const CliOptionError& e) {
        EXPECT_EQ(e.options, "--pass 30M");
        EXPECT_EQ(e.error.GetMessage(), "Invalid pass band frequency.");
    }
    // Only defaults took part: the library error goes on as it is.
    EXPECT_THROW(args.Checked({"--stop"}, [] { throw CHError("x"); }), CHError);
    // When the callback returns normally, Checked hands back its value.
    EXPECT_EQ(args.Checked({"--stop"}, [] { return 5; }), 5);
}

} // namespace
