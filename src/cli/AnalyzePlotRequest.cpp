/*
 * Turns --png, --data and --size into a PlotRequest, keeping the 700x500 default when --size is
 * absent and rejecting --size or --data without --png.
 */
#include "cli/AnalyzePlots.h"

#include "cli/CliArgs.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

// A whole number of at least 1 filling text, or 0.
int PositiveInteger(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts no '+' or leading spaces and fails on overflow; the end-pointer test
    // rejects trailing text such as 700px, and a negative or zero value also yields 0.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value > 0 ? value
                                                                                            : 0;
}

} // namespace

PlotRequest ReadPlotRequest(const CliArgs& options) {
    PlotRequest request;
    request.images = options.Has("--png");
    request.dataFiles = options.Has("--data");
    const auto size = options.Value("--size");
    if (!request.images && (request.dataFiles || size))
        throw CliUsageError("--size and --data need --png");
    if (size) {
        // Split at the first x: 700x500x2 leaves height text 500x2, which yields 0 and so the
        // usage error.
        const std::size_t cross = size->find('x');
        request.widthPx = cross == std::string::npos ? 0 : PositiveInteger(size->substr(0, cross));
        request.heightPx = cross == std::string::npos
                               ? 0
                               : PositiveInteger(std::string_view(*size).substr(cross + 1));
        if (request.widthPx == 0 || request.heightPx == 0)
            throw CliUsageError("--size: expected WIDTHxHEIGHT in pixels, got " + *size);
        if (request.widthPx > kMaxSidePx || request.heightPx > kMaxSidePx)
            throw CliUsageError("--size " + *size + ": from 1x1 to " + std::to_string(kMaxSidePx) +
                                "x" + std::to_string(kMaxSidePx) + " pixels");
    }
    return request;
}
