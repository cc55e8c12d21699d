// The plot window's scale steps: wheel zoom about the pointer, the way back through earlier
// scales (Backspace) and to the automatic one (Home), and unlocking axes that hide new data.
#include "plot/CWPlot2DToolWndw.h"

#include "core/CHCallGuard.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Each wheel notch (120 units) shows this share of the range; turning back shows more.
constexpr double kWheelZoomPerNotch = 0.8;
constexpr int kWheelNotch = 120;

// One end of a range scaled about anchor, on a log axis in decades.
void ScaleAbout(double anchor, double factor, bool logAxis, double& lo, double& hi) {
    if (logAxis) {
        if (!(anchor > 0.0) || !(lo > 0.0) || !(hi > 0.0)) return;
        const double a = std::log10(anchor);
        lo = std::pow(10.0, a - (a - std::log10(lo)) * factor);
        hi = std::pow(10.0, a + (std::log10(hi) - a) * factor);
        return;
    }
    lo = anchor - (anchor - lo) * factor;
    hi = anchor + (hi - anchor) * factor;
}

// Value i of an array held as floats or doubles.
double At(const std::unique_ptr<CHFArray>& floats, const std::unique_ptr<CHDArray>& doubles,
          int i) {
    return doubles ? doubles->GetData()[i] : static_cast<double>(floats->GetData()[i]);
}

bool Within(double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

void CWPlot2DToolWndw::RememberScale() {
    if (m_scaleHistory.size() >= kMaxScaleSteps) m_scaleHistory.erase(m_scaleHistory.begin());
    m_scaleHistory.push_back({xMin, xMax, yMin, yMax, xAutoScale, yAutoScale});
}

void CWPlot2DToolWndw::OnMouseWheel(QPoint client, int angleDelta) {
    CHCallGuard("CWPlot2DToolWndw::OnMouseWheel", [&] {
        if (!dataValid || angleDelta == 0 || !IsInPlotArea(client)) return;
        double x = 0.0, y = 0.0;
        PixelToValue(client.x() - toolbarWidth, client.y(), x, y);
        const double factor =
            std::pow(kWheelZoomPerNotch, static_cast<double>(angleDelta) / kWheelNotch);
        RememberScale();
        ScaleAbout(x, factor, xLog, xMin, xMax);
        ScaleAbout(y, factor, yLog, yMin, yMax);
        xAutoScale = false;
        yAutoScale = false;
        Redraw();
    });
}

void CWPlot2DToolWndw::OnKeyDown(int key) {
    CHCallGuard("CWPlot2DToolWndw::OnKeyDown", [&] {
        if (key == Qt::Key_Backspace) {
            if (m_scaleHistory.empty()) return;
            const ScaleStep previous = m_scaleHistory.back();
            m_scaleHistory.pop_back();
            xMin = previous.xMin;
            xMax = previous.xMax;
            yMin = previous.yMin;
            yMax = previous.yMax;
            xAutoScale = previous.xAutoScale;
            yAutoScale = previous.yAutoScale;
        } else if (key == Qt::Key_Home) {
            if (xAutoScale && yAutoScale) return;
            RememberScale();
            xAutoScale = true;
            yAutoScale = true;
        } else {
            return;
        }
        Redraw();
    });
}

bool CWPlot2DToolWndw::UnlockAxesHidingData() {
    if (xAutoScale && yAutoScale) return false;
    const auto sets = static_cast<std::size_t>(std::min(datasetCount, kMaxDatasets));
    for (std::size_t s = 0; s < sets; ++s) {
        if ((!xFloat[s] && !xDouble[s]) || (!yFloat[s] && !yDouble[s])) continue;
        for (int i = 0; i < pointCount[s]; ++i)
            if ((xAutoScale || Within(At(xFloat[s], xDouble[s], i), xMin, xMax)) &&
                (yAutoScale || Within(At(yFloat[s], yDouble[s], i), yMin, yMax)))
                return false; // at least one point shows
    }
    xAutoScale = true;
    yAutoScale = true;
    m_scaleHistory.clear();
    return true;
}
