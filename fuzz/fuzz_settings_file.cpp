// The settings reader: any bytes as a settings file, recalled as the program recalls it: each
// window's section extracted and every key of it read as every value type, and the keys read
// directly from the file.
#include "FuzzSupport.h"
#include "core/CHAppSettings.h"
#include "core/CHError.h"

#include <string>
#include <vector>

namespace {

// Each window's section and the value names it saves.
struct Section {
    const char* prefix;
    std::vector<const char*> names;
};

const std::vector<const char*> kPlotNames = {"Visible",          "Window rect", "Xscale min value",
                                             "Xscale max value", "Xscale auto", "Yscale min value",
                                             "Yscale max value", "Yscale auto"};

const Section kSections[] = {
    {"MainWindow:", {"Rect"}},
    {"Analysis:",
     {"Config file", "Chip family", "Response type", "Freq range", "Auto num freqs", "Num freqs"}},
    {"Config:", {"Visible", "Window rect", "Font size"}},
    {"PlotAnalog:", kPlotNames},
    {"PlotDigital:", kPlotNames},
    {"PlotTotal:", kPlotNames},
    {"PlotFIR:", kPlotNames},
};

// Every value type; a value that is not found must leave the output as it was.
void ReadEveryType(CHAppSettings& settings, const std::string& key) {
    bool flag = true;
    int number = -7;
    double real = -7.5;
    CHRect rect{1, 2, 3, 4};
    std::string text = "unchanged";
    if (!settings.GetValue(key, flag)) fuzz::Require(flag, "a missing boolean stays unchanged");
    if (!settings.GetValue(key, number))
        fuzz::Require(number == -7, "a missing integer stays unchanged");
    if (!settings.GetValue(key, real))
        fuzz::Require(real == -7.5, "a missing number stays unchanged");
    if (!settings.GetValue(key, rect))
        fuzz::Require(rect == CHRect{1, 2, 3, 4}, "a missing rectangle stays unchanged");
    if (settings.GetValue(key, text))
        fuzz::Require(!text.empty() && text.find('"') == std::string::npos,
                      "a string value is the text between two quotes");
    else
        fuzz::Require(text == "unchanged", "a missing string stays unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile scratch("zirazar-fuzz-settings");
    scratch.Write(fuzz::Bytes(data, size));
    CHAppSettings settings;
    settings.SetFileName(scratch.Path());
    for (const Section& section : kSections) {
        try {
            const CHAppSettings::SectionScope scope(settings, section.prefix);
            for (const char* name : section.names)
                ReadEveryType(settings, std::string(section.prefix) + name);
        } catch (const CHError&) {
            // A section too large for its buffer is refused with a message.
        }
        fuzz::Require(!settings.GetUseSection(), "the section mode ends with its scope");
    }
    // The main window and the analysis session look their values up in the file itself (each
    // lookup reads the file, so once per key).
    CHRect rect;
    settings.GetValue("MainWindow:Rect", rect);
    std::string fileName;
    settings.GetValue("Analysis:Config file", fileName);
    for (const char* key : {"Analysis:Chip family", "Analysis:Response type", "Analysis:Freq range",
                            "Analysis:Num freqs"}) {
        int value = 0;
        settings.GetValue(key, value);
    }
    bool autoNumFreqs = false;
    settings.GetValue("Analysis:Auto num freqs", autoNumFreqs);
    return 0;
}
