// The plot data file: tab-separated text, one column per data set, with an x column of its own
// for every set whose x values differ from the first set's.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CHAxisScale.h"

namespace {

double ValueAt(const std::unique_ptr<CHFArray>& floats, const std::unique_ptr<CHDArray>& doubles,
               int i) {
    return doubles ? doubles->GetData()[i] : static_cast<double>(floats->GetData()[i]);
}

// "%f" for float data, "%.12lE" for double data.
void AppendValue(std::string& out, const std::unique_ptr<CHFArray>& floats,
                 const std::unique_ptr<CHDArray>& doubles, int i) {
    if (doubles)
        out += CHNumberText::ScientificUpper(doubles->GetData()[i], 12);
    else
        out += CHNumberText::Fixed(floats->GetData()[i], 6);
}

} // namespace

bool CWPlot2D::SharesFirstXData(int set) const {
    const auto s = static_cast<std::size_t>(set);
    for (int i = 0; i < pointCount[0]; ++i)
        if (ValueAt(xFloat[s], xDouble[s], i) != ValueAt(xFloat[0], xDouble[0], i)) return false;
    return true;
}

void CWPlot2D::SaveDataToFile(const char* fileName) {
    CHCallGuard("CWPlot2D::SaveDataToFile", [&] {
        if (!dataValid) return;
        if (!fileName) throw CHError("Null pointer to file name.");
        if (datasetCount < 1 || datasetCount > kMaxDatasets)
            throw CHError("Invalid number of data sets.");
        const auto sets = static_cast<std::size_t>(datasetCount);
        for (std::size_t s = 0; s < sets; ++s) {
            if (!xFloat[s] && !xDouble[s]) throw CHError("Null pointer to x data.");
            if (!yFloat[s] && !yDouble[s]) throw CHError("Null pointer to y data.");
            if (pointCount[s] < 1) throw CHError("Invalid number of input points.");
            if (pointCount[s] != pointCount[0])
                throw CHError(
                    "Attempt to write a file with differing number of points in the data sets.");
        }
        // A set on a grid of its own (the receive trace at the ADC rate, the real parts of an
        // Imaginary-vs-Real view) is written against its own x values, never against set 1's.
        std::array<bool, kMaxDatasets> ownX{};
        for (std::size_t s = 1; s < sets; ++s)
            ownX[s] = !SharesFirstXData(static_cast<int>(s));

        const std::string xTitle = CHAxisScale::StripUnitsFromText(xAxisLabel.value_or(""));
        const std::string yTitle = CHAxisScale::StripUnitsFromText(yAxisLabel.value_or(""));
        std::string content = xTitle;
        for (std::size_t s = 0; s < sets; ++s) {
            const std::string label = datasetLabel[s] ? *datasetLabel[s] + ' ' : "";
            if (ownX[s]) content += '\t' + label + xTitle;
            content += '\t' + label + yTitle;
        }
        content += '\n';
        for (int i = 0; i < pointCount[0]; ++i) {
            AppendValue(content, xFloat[0], xDouble[0], i);
            for (std::size_t s = 0; s < sets; ++s) {
                if (ownX[s]) {
                    content += '\t';
                    AppendValue(content, xFloat[s], xDouble[s], i);
                }
                content += '\t';
                AppendValue(content, yFloat[s], yDouble[s], i);
            }
            content += '\n';
        }
        if (const auto written = CHFileUtils::ReplaceFileContents(fileName, content); !written)
            throw CHError(CHFileUtils::MessageWithPath("Error creating output file.", fileName,
                                                       written.systemError));
    });
}
