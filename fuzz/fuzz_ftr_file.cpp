// The .ftr reader: read and parse any bytes; for what parses, the configuration window's lines
// and a write-and-read-back round trip that must give the same configuration.
#include "FuzzReaders.h"
#include "config_window/CHBBConfigText.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>

namespace {

// Everything the .ftr format carries.
bool SameFileContent(const CHAD936XBBConfig& a, const CHAD936XBBConfig& b) {
    const auto sameTaps = [](const std::int16_t* x, const std::int16_t* y, int count) {
        return count == 0 || (x && y && std::equal(x, x + count, y));
    };
    return a.BBPLLRate == b.BBPLLRate && a.DACRate == b.DACRate && a.T2Rate == b.T2Rate &&
           a.T1Rate == b.T1Rate && a.TFRate == b.TFRate && a.TxInputRate == b.TxInputRate &&
           a.ADCRate == b.ADCRate && a.R2Rate == b.R2Rate && a.R1Rate == b.R1Rate &&
           a.RFRate == b.RFRate && a.RxOutputRate == b.RxOutputRate &&
           a.TxBandwidth == b.TxBandwidth && a.RxBandwidth == b.RxBandwidth &&
           a.TxFIRGain == b.TxFIRGain && a.RxFIRGain == b.RxFIRGain &&
           a.TxFIRFactor == b.TxFIRFactor && a.TxHB1Factor == b.TxHB1Factor &&
           a.TxHB2Factor == b.TxHB2Factor && a.TxHB3Factor == b.TxHB3Factor &&
           a.RxFIRFactor == b.RxFIRFactor && a.RxHB1Factor == b.RxHB1Factor &&
           a.RxHB2Factor == b.RxHB2Factor && a.RxHB3Factor == b.RxHB3Factor &&
           a.TxFIRTapCount == b.TxFIRTapCount && a.RxFIRTapCount == b.RxFIRTapCount &&
           sameTaps(a.GetTxFIRTaps(), b.GetTxFIRTaps(), a.TxFIRTapCount) &&
           sameTaps(a.GetRxFIRTaps(), b.GetRxFIRTaps(), a.RxFIRTapCount);
}

void CheckRoundTrip(const CHAD936XBBConfig& parsed) {
    // A file the driver refuses is read (and its reason shown) but never written.
    if (CHAD936XLoadingRules::ConfigProblem(parsed, CHAD936XDevice{})) return;
    static const fuzz::ScratchFile written("zirazar-fuzz-ftr-written");
    CHAD936XFtrFile writer;
    writer.SetFileName(written.Path().c_str());
    writer.SetConfig(&parsed);
    try {
        writer.WriteToFile();
    } catch (const CHError&) {
        // Only a configuration without matching taps may be refused; a parse never gives one.
        fuzz::Require(false, "a parsed configuration can be written");
    }
    CHAD936XFtrFile reader;
    reader.SetFileName(written.Path().c_str());
    try {
        reader.ReadFile();
        reader.ParseFile();
    } catch (const CHError& e) {
        std::fprintf(stderr, "%s\n", e.GetMessage().c_str());
        fuzz::Require(false, "a written .ftr file parses again");
    }
    fuzz::Require(SameFileContent(parsed, *reader.GetConfig()),
                  "a written .ftr file reads back to the same configuration");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::ReadFtr(fuzz::Bytes(data, size));
    if (!file) return 0;
    const CHAD936XBBConfig& config = *file->GetConfig();
    const auto lines = CHBBConfigText::AD936XLines(config);
    fuzz::Require(!CHBBConfigText::PlainText("fuzz.ftr", lines).empty(),
                  "the configuration window has lines");
    // An empty text parses to an empty configuration, which is not a file's content.
    if (config.TxValid) CheckRoundTrip(config);
    return 0;
}
