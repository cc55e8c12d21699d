#pragma once

#include "core/CHError.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in how the command was called: reported with the usage line and exit status 2.
// The text starts with the option and its value where one is to blame ("--taps x: ...").
struct CliUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A library error caused by the values of options: reported as "zirazar-cli COMMAND: OPTIONS:
// message" with exit status 1, options as given ("--rate 10M --pass 8M").
struct CliOptionError {
    std::string options;
    CHError error;
    std::string context; // a line of the command's own after the error, or empty
};

// A library error and the command line's own context for it (what to use instead, what was
// already written): reported as the error, then the context line, with exit status 1.
struct CliErrorInContext {
    CHError error;
    std::string context;
};

// Options of one subcommand: "--name value" for valued options, "--name" for flags, "--name
// [value]" for options whose value may be left out (the next word is taken when it is not an
// option), and the remaining words as positional arguments. A word that reads as a number
// ("-74") is a value.
class CliArgs {
public:
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valuedOptions,
            const std::set<std::string>& flags = {},
            const std::set<std::string>& optionallyValued = {});

    bool Has(const std::string& option) const;
    std::optional<std::string> Value(const std::string& option) const;
    std::string Text(const std::string& option, const std::string& fallback) const;
    // A number with an optional suffix k, M or G (CHNumberText::ParseEngineering).
    double Number(const std::string& option, double fallback) const;
    int Integer(const std::string& option, int fallback) const;
    const std::vector<std::string>& Positional() const { return m_positional; }

    // "--rate 10M --pass 8M": the options among names that were given, with their values, in
    // the order of names; "" when none was given.
    std::string Given(std::initializer_list<std::string> names) const;

    // Throws error as a CliOptionError naming the given options among names, or as it is when
    // none of them was given (the defaults are not to blame); context, when not empty, is
    // printed after the error.
    [[noreturn]] void Fail(std::initializer_list<std::string> names, const CHError& error,
                           const std::string& context = {}) const;

    // Runs body; a CHError leaving it goes to Fail.
    template <typename Body>
    decltype(auto) Checked(std::initializer_list<std::string> names, Body&& body) const {
        try {
            return std::forward<Body>(body)();
        } catch (const CHError& e) {
            Fail(names, e);
        }
    }

private:
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
};
