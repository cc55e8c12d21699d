// The AD937x profile reader: parse any bytes; for what parses, the configuration window's lines
// and the rate chain the stage codes describe.
#include "FuzzReaders.h"
#include "config_window/CHBBConfigText.h"

#include <cstdint>

namespace {

// The rates that the factors multiply out to, as the reader must have stored them.
void CheckRates(const CHAD937XBBConfig& c) {
    const auto firRatio = [](int code) { return code == 3 ? 4u : static_cast<unsigned>(code); };
    const auto halfBand = [](int factor) { return factor == 2 ? 2u : 1u; };
    const std::uint64_t tx1 = std::uint64_t{c.TxInputRate} * firRatio(c.TxFIRCode);
    const std::uint64_t tx2 = tx1 * halfBand(c.TxHB1Factor);
    const std::uint64_t dac = tx2 * halfBand(c.TxHB2Factor);
    fuzz::Require(c.TxInputRate > 0 && c.TxHB1InputRate == tx1 && c.TxHB2InputRate == tx2 &&
                      c.DACRate == dac,
                  "the transmit rates follow the input rate and the stage ratios");
    const std::uint64_t rx1 = std::uint64_t{c.RxOutputRate} * firRatio(c.RxFIRCode);
    const std::uint64_t rx2 = rx1 * halfBand(c.RxHB1Factor);
    const std::uint64_t adc = rx2 * (c.RxDec5Mode == 0 ? 1u : 5u);
    fuzz::Require(c.RxOutputRate > 0 && c.RxFIRInputRate == rx1 && c.RxHB1InputRate == rx2 &&
                      c.ADCRate == adc,
                  "the receive rates follow the output rate and the stage ratios");
    fuzz::Require(c.TxFIRCode >= 1 && c.TxFIRCode <= 3 && c.RxFIRCode >= 1 && c.RxFIRCode <= 3,
                  "the FIR codes are 1, 2 or 3");
    fuzz::Require((c.TxFIRTapCount == 0) == (c.GetTxFIRTaps() == nullptr) &&
                      (c.RxFIRTapCount == 0) == (c.GetRxFIRTaps() == nullptr),
                  "tap counts match the tap arrays");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::ReadProfile(fuzz::Bytes(data, size));
    if (!file) return 0;
    const CHAD937XBBConfig& config = *file->GetConfig();
    const auto lines = CHBBConfigText::AD937XLines(config);
    fuzz::Require(!CHBBConfigText::PlainText("fuzz.txt", lines).empty(),
                  "the configuration window has lines");
    // An empty text parses without marking anything valid.
    fuzz::Require(config.TxValid == config.RxValid, "both directions are parsed together");
    if (config.TxValid) CheckRates(config);
    return 0;
}
