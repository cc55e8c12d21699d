// The chain responses of public filter files against an independent model of what the chip does
// with them (tests/data/gen_chain_reference.py, double precision, direct sums).
#include "models/ad936x/CHAD936XBBConfigResponse.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ReferencePoint {
    double frequencyHz;
    double magnitudeDb;
};

// file -> direction -> the reference points, every 40th point of the 2001-point baseband grid.
using Reference = std::map<std::string, std::map<std::string, std::vector<ReferencePoint>>>;

Reference ReadReference() {
    Reference reference;
    std::ifstream in(fs::path(ZIRAZAR_TEST_DATA_DIR) / "chain_reference.txt");
    std::string file, direction;
    ReferencePoint point;
    while (in >> file >> direction >> point.frequencyHz >> point.magnitudeDb)
        reference[file][direction].push_back(point);
    return reference;
}

// Pass band within 0.01 dB, stop band within 0.5 dB down to -80 dB and 3 dB down to -90 dB.
double Tolerance(double referenceDb) {
    if (referenceDb >= -3.0) return 0.01;
    if (referenceDb >= -80.0) return 0.5;
    if (referenceDb >= -90.0) return 3.0;
    return INFINITY;
}

TEST(CorpusChainReference, TotalsMatchTheChipModelAtEveryGridSize) {
    const fs::path folder = fs::path(ZIRAZAR_CORPUS_DIR) / "ftr";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "corpus absent: " << folder;
    const Reference reference = ReadReference();
    ASSERT_FALSE(reference.empty());
    for (const auto& [file, directions] : reference) {
        CHAD936XFtrFile ftr;
        ftr.SetFileName((folder / file).c_str());
        ftr.ReadFile();
        ftr.ParseFile();
        CHAD936XBBConfigResponse response;
        response.SetConfig(ftr.GetConfig());
        response.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeBaseband);
        response.SetAutoNumFreqs(false);
        // 2001 points and the finest grid the program accepts; reference point j lies at
        // index j * 40 * (count - 1) / 2000.
        for (const int count : {2001, 100001}) {
            response.SetNumFreqs(count);
            response.Compute();
            for (const auto& [direction, points] : directions) {
                const CHCArrayFD& total = direction == "tx" ? response.GetTxTotalResponse()
                                                            : response.GetRxTotalResponse();
                ASSERT_EQ(total.GetNumPoints(), count) << file;
                for (std::size_t j = 0; j < points.size(); ++j) {
                    const int index = static_cast<int>(j * 40 * (count - 1) / 2000);
                    EXPECT_NEAR(total.GetStartFreq() + index * total.GetFreqIncrement(),
                                points[j].frequencyHz, 1e-3);
                    const double db = 20.0 * std::log10(total.GetData()[index].Magnitude());
                    EXPECT_NEAR(db, points[j].magnitudeDb, Tolerance(points[j].magnitudeDb))
                        << file << " " << direction << " " << count << " points at "
                        << points[j].frequencyHz << " Hz";
                }
            }
        }
    }
}

} // namespace
