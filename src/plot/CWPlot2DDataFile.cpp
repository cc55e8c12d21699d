// The plot data file: tab-separated text, one column per data set.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CHAxisScale.h"

namespace {

// "%f" for float data, "%.12lE" for double data.
void AppendValue(std::string& out, const std::unique_ptr<CHFArray>& floats,
                 const std::unique_ptr<CHDArray>& doubles, int i) {
    if (doubles)
        out += CHNumberText::ScientificUpper(doubles->GetData()[i], 12);
    else
        out += CHNumberText::Fixed(floats->GetData()[i], 6);
}

} // namespace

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

        const std::string yTitle = CHAxisScale::StripUnitsFromText(yAxisLabel.value_or(""));
        std::string content = CHAxisScale::StripUnitsFromText(xAxisLabel.value_or(""));
        for (std::size_t s = 0; s < sets; ++s) {
            content += '\t';
            if (datasetLabel[s]) content += *datasetLabel[s] + ' ';
            content += yTitle;
        }
        content += '\n';
        for (int i = 0; i < pointCount[0]; ++i) {
            AppendValue(content, xFloat[0], xDouble[0], i);
            for (std::size_t s = 0; s < sets; ++s) {
                content += '\t';
                AppendValue(content, yFloat[s], yDouble[s], i);
            }
            content += '\n';
        }
        if (!CHFileUtils::ReplaceFileContents(fileName, content))
            throw CHError("Error creating output file.");
    });
}
