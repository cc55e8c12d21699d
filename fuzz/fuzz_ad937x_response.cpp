// The AD937x chain responses (each direction) of whatever the profile reader accepts, on two
// grids.
#include "FuzzReaders.h"
#include "FuzzResponses.h"
#include "models/ad937x/CHAD937XBBConfigResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::ReadProfile(fuzz::Bytes(data, size));
    if (!file) return 0;
    CHAD937XBBConfigResponse response;
    response.SetConfig(file->GetConfig());
    response.SetAutoNumFreqs(false);
    for (const int direction :
         {CHAD937XBBConfigResponse::kTransmit, CHAD937XBBConfigResponse::kReceive}) {
        for (const fuzz::Grid& grid : fuzz::kGrids) {
            response.SetResponseType(direction);
            response.SetFreqRangeType(grid.rangeType);
            response.SetNumFreqs(grid.numFreqs);
            try {
                response.Compute();
            } catch (const CHError&) {
                continue; // a refusal with a message is a fine outcome
            }
            fuzz::CheckResponse(response.GetAnalogResponse(), grid.numFreqs, true);
            fuzz::CheckResponse(response.GetDigitalResponse(), grid.numFreqs, true);
            fuzz::CheckResponse(response.GetTotalResponse(), grid.numFreqs, true);
        }
    }
    return 0;
}
