// The command-line argument parser as each command sets it up. The first byte picks the
// command, the rest are its words, one per line. Only the parser runs: the commands themselves
// read and write files named by their arguments.
#include "FuzzSupport.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "core/CHNumberText.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::set<std::string> valued;
    std::set<std::string> flags;
};

// The options of a command as its usage line lists them: "-o FILE" and "[--rate R]" take a
// value, "--estimate]" and "[--png [--size ...]" do not.
Options OptionsOfUsage(const std::string& usage) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < usage.size();) {
        const std::size_t end = std::min(usage.find(' ', at), usage.size());
        words.push_back(usage.substr(at, end - at));
        at = end + 1;
    }
    Options options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        while (!word.empty() && word.front() == '[')
            word.erase(0, 1);
        if (word.size() < 2 || word[0] != '-') continue;
        const bool closes = word.back() == ']';
        while (!word.empty() && word.back() == ']')
            word.pop_back();
        const bool valueFollows =
            !closes && i + 1 < words.size() && words[i + 1][0] != '[' && words[i + 1][0] != '|';
        (valueFollows ? options.valued : options.flags).insert(word);
    }
    return options;
}

void CheckNumberText(const std::string& word) {
    if (const auto number = CHNumberText::ParseEngineering(word))
        fuzz::Require(std::isfinite(*number), "an engineering number is finite after its suffix");
    if (const auto whole = CHNumberText::ParseInteger(word))
        fuzz::Require(CHNumberText::ParseEngineering(word) == static_cast<double>(*whole),
                      "a whole number reads the same as an engineering number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Options> kOptions = [] {
        std::vector<Options> options;
        for (const CliCommand& command : CliCommandTable())
            options.push_back(OptionsOfUsage(command.usage));
        return options;
    }();
    if (size == 0) return 0;
    const Options& options = kOptions[data[0] % kOptions.size()];
    std::vector<std::string> words;
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& word : words)
        CheckNumberText(word);
    try {
        const CliArgs args(words, options.valued, options.flags);
        for (const std::string& name : options.valued) {
            try {
                const double number = args.Number(name, 1.0);
                fuzz::Require(std::isfinite(number), "an option's number is finite");
            } catch (const CliUsageError&) {
            }
            try {
                args.Integer(name, 1);
            } catch (const CliUsageError&) {
            }
            fuzz::Require(args.Given({name}).empty() != args.Has(name),
                          "a given valued option is named in error reports");
        }
        for (const std::string& name : options.flags)
            args.Has(name);
    } catch (const CliUsageError&) {
        // A calling mistake is reported with the usage line.
    }
    return 0;
}
