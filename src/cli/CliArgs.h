#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in how the command was called: reported with the usage line and exit status 2.
struct CliUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number with an optional suffix k, M or G: "40M", "30.72M", "8.2e6". Throws CliUsageError.
double ParseEngineeringNumber(const std::string& text);

// Options of one subcommand: "--name value" for valued options, "--name" for flags, and the
// remaining words as positional arguments.
class CliArgs {
public:
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valuedOptions,
            const std::set<std::string>& flags = {});

    bool Has(const std::string& option) const;
    std::optional<std::string> Value(const std::string& option) const;
    std::string Text(const std::string& option, const std::string& fallback) const;
    double Number(const std::string& option, double fallback) const;
    int Integer(const std::string& option, int fallback) const;
    const std::vector<std::string>& Positional() const { return m_positional; }

private:
    static bool ParseableAsNumber(const std::string& word);

    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
};
