// The worker windows draw their plots in their own threads; the pictures must be the same as
// drawn on the main thread, pixel for pixel, also while several threads draw at once.
#include "GuiTestApp.h"
#include "plot/CWPlot2D.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Builds a new plot on each call, so concurrent callers share no plot object; x runs evenly from 0
// (i = 0) to 1e6 (i = 1999), y swings between -110 and -10.
QImage DrawPlot() {
    CWPlot2D plot;
    constexpr int n = 2000;
    std::vector<double> x(n);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 1e6 * i / (n - 1);
        y[i] = static_cast<float>(-60.0 + 50.0 * std::sin(i * 0.01));
    }
    plot.SetDatasetData(x.data(), y.data(), n, 1);
    plot.SetDatasetLabel("Response", 1);
    plot.SetTopRightNotation("Fs = 1 MHz");
    plot.topRightNotationOn = true;
    plot.clientRect = {0, 0, 640, 480};
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    // White fill makes every undrawn pixel equal qRgb(255, 255, 255), which the ink count below
    // relies on.
    image.fill(Qt::white);
    QPainter painter(&image);
    plot.DrawAll(painter, false);
    return image;
}

TEST(CWPlot2DThreads, SeveralWorkerThreadsDrawTheSamePixelsAsTheMainThread) {
    GuiTestApp();
    const QImage reference = DrawPlot();
    int inked = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            inked += reference.pixel(x, y) != qRgb(255, 255, 255);
    // Without enough ink, two blank images would compare equal and the test would pass vacuously.
    ASSERT_GT(inked, 2000) << "the reference plot must show something";
    constexpr int kThreads = 4;
    std::vector<QImage> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            // Three rounds per thread lengthen the time the threads draw at once.
            for (int round = 0; round < 3; ++round)
                drawn[t] = DrawPlot();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(drawn[t], reference) << "thread " << t;
}

} // namespace
