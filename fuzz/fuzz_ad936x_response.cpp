// The AD936x chain response of whatever the .ftr reader accepts, on two grids.
#include "FuzzReaders.h"
#include "FuzzResponses.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // ReadFtr returns null when the reader refused the bytes with a CHError, which is not a
    // finding.
    const auto file = fuzz::ReadFtr(fuzz::Bytes(data, size));
    if (!file) return 0;
    const CHAD936XBBConfig& c = *file->GetConfig();
    CHAD936XBBConfigResponse response;
    response.SetConfig(&c);
    // Turning off the automatic count makes SetNumFreqs take effect, so each grid's count is the
    // one checked.
    response.SetAutoNumFreqs(false);
    // One calculator serves both grids, so the second Compute also tests recomputing on a used
    // object.
    for (const fuzz::Grid& grid : fuzz::kGrids) {
        response.SetFreqRangeType(grid.rangeType);
        response.SetNumFreqs(grid.numFreqs);
        try {
            response.Compute();
        } catch (const CHError&) {
            continue; // a refusal with a message is a fine outcome
        }
        const int n = grid.numFreqs;
        // A direction part must have points only when the direction and that part are valid; the
        // total needs both analog and digital.
        fuzz::CheckResponse(response.GetTxAnalogResponse(), n, c.TxValid && c.TxAnalogValid);
        fuzz::CheckResponse(response.GetTxDigitalResponse(), n, c.TxValid && c.TxDigitalValid);
        fuzz::CheckResponse(response.GetTxTotalResponse(), n,
                            c.TxValid && c.TxAnalogValid && c.TxDigitalValid);
        fuzz::CheckResponse(response.GetRxAnalogResponse(), n, c.RxValid && c.RxAnalogValid);
        fuzz::CheckResponse(response.GetRxDigitalResponse(), n, c.RxValid && c.RxDigitalValid);
        fuzz::CheckResponse(response.GetRxTotalResponse(), n,
                            c.RxValid && c.RxAnalogValid && c.RxDigitalValid);
    }
    return 0;
}
