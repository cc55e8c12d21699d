/*
 * Splits one subcommand's words in a single left-to-right pass into positional words, valued
 * options, flags and options whose value may be left out; the typed getters turn malformed values
 * into CliUsageError, and Fail rethrows a library error naming whichever of the listed options
 * were given.
 */
#include "cli/CliArgs.h"

#include "core/CHNumberText.h"

namespace {

bool IsValue(const std::string& word) {
    // Single characters such as "-", words not starting with '-', and numbers such as -74 count as
    // values; "--x" does not.
    return word.size() < 2 || word[0] != '-' || CHNumberText::ParseEngineering(word);
}

} // namespace

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valuedOptions,
                 const std::set<std::string>& flags,
                 const std::set<std::string>& optionallyValued) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (IsValue(word)) {
            m_positional.push_back(word);
        } else if (optionallyValued.count(word)) {
            // The next word becomes the value only if it is itself a value, so "--phase-eq
            // --compensate" leaves --phase-eq a flag.
            if (i + 1 < args.size() && IsValue(args[i + 1]))
                m_values[word] = args[++i];
            else
                m_flags.insert(word);
        } else if (valuedOptions.count(word)) {
            if (i + 1 >= args.size()) throw CliUsageError(word + ": missing value");
            // The next word is taken whatever it looks like, and a repeated option keeps its last
            // value.
            m_values[word] = args[++i];
        } else if (flags.count(word)) {
            m_flags.insert(word);
        } else {
            throw CliUsageError("unknown option " + word);
        }
    }
}

bool CliArgs::Has(const std::string& option) const {
    // True for a flag or a valued option, so an optionally valued option counts either way.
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
    const auto number = CHNumberText::ParseEngineering(*value);
    if (!number) throw CliUsageError(option + " " + *value + ": not a number");
    return *number;
}

int CliArgs::Integer(const std::string& option, int fallback) const {
    const auto value = Value(option);
    if (!value) return fallback;
    const auto number = CHNumberText::ParseInteger(*value);
    if (!number) throw CliUsageError(option + " " + *value + ": not a whole number");
    return *number;
}

std::string CliArgs::Given(std::initializer_list<std::string> names) const {
    std::string given;
    for (const std::string& name : names) {
        const auto value = Value(name);
        if (!value) continue;
        if (!given.empty()) given += ' ';
        given += name + " " + *value;
    }
    return given;
}

void CliArgs::Fail(std::initializer_list<std::string> names, const CHError& error,
                   const std::string& context) const {
    const std::string given = Given(names);
    // Given options take precedence over context; without them the error is wrapped only when
    // context is non-empty, else rethrown unchanged.
    if (!given.empty()) throw CliOptionError{given, error, context};
    if (!context.empty()) throw CliErrorInContext{error, context};
    throw error;
}
