#include "cli/CliArgs.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

double ParseEngineeringNumber(const std::string& text) {
    if (text.empty()) throw CliUsageError("empty number");
    std::string digits = text;
    double scale = 1.0;
    switch (digits.back()) {
    case 'k':
        scale = 1e3;
        break;
    case 'M':
        scale = 1e6;
        break;
    case 'G':
        scale = 1e9;
        break;
    default:
        break;
    }
    if (scale != 1.0) digits.pop_back();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(digits.c_str(), &end);
    if (digits.empty() || end != digits.c_str() + digits.size() || errno == ERANGE ||
        !std::isfinite(value))
        throw CliUsageError("not a number: " + text);
    return value * scale;
}

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valuedOptions,
                 const std::set<std::string>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.size() < 2 || word[0] != '-' || ParseableAsNumber(word)) {
            m_positional.push_back(word);
        } else if (valuedOptions.count(word)) {
            if (i + 1 >= args.size()) throw CliUsageError("missing value after " + word);
            m_values[word] = args[++i];
        } else if (flags.count(word)) {
            m_flags.insert(word);
        } else {
            throw CliUsageError("unknown option " + word);
        }
    }
}

bool CliArgs::ParseableAsNumber(const std::string& word) {
    try {
        ParseEngineeringNumber(word);
        return true;
    } catch (const CliUsageError&) {
        return false;
    }
}

bool CliArgs::Has(const std::string& option) const {
    return m_flags.count(option) || m_values.count(option);
}

std::optional<std::string> CliArgs::Value(const std::string& option) const {
    const auto it = m_values.find(option);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::string CliArgs::Text(const std::string& option, const std::string& fallback) const {
    return Value(option).value_or(fallback);
}

double CliArgs::Number(const std::string& option, double fallback) const {
    const auto value = Value(option);
    if (!value) return fallback;
    try {
        return ParseEngineeringNumber(*value);
    } catch (const CliUsageError& e) {
        throw CliUsageError(option + ": " + e.what());
    }
}

int CliArgs::Integer(const std::string& option, int fallback) const {
    const auto value = Value(option);
    if (!value) return fallback;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value->c_str(), &end, 10);
    if (value->empty() || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        throw CliUsageError(option + ": not an integer: " + *value);
    return static_cast<int>(number);
}
