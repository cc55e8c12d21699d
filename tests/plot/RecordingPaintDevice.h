#pragma once

// A paint device that draws nothing and records what a QPainter asks it to draw: the point
// count of every polyline and every text with its position. Lets the tests see how the plot
// engine draws without depending on how fonts rasterise.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>

#include <vector>

struct RecordedText {
    QPointF position; // logical coordinates (before the painter's transform)
    QString text;
};

struct PaintRecord {
    std::vector<int> polylines; // point count of each polyline
    std::vector<RecordedText> texts;
    int lines = 0; // single lines (grid, symbols, tick marks)
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPolygon(const QPoint*, int pointCount, PolygonDrawMode mode) override {
        if (mode == PolylineMode) record.polylines.push_back(pointCount);
    }
    void drawPolygon(const QPointF*, int pointCount, PolygonDrawMode mode) override {
        if (mode == PolylineMode) record.polylines.push_back(pointCount);
    }
    void drawLines(const QLine*, int lineCount) override { record.lines += lineCount; }
    void drawLines(const QLineF*, int lineCount) override { record.lines += lineCount; }
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawTextItem(const QPointF& position, const QTextItem& item) override {
        record.texts.push_back({position, item.text()});
    }

    PaintRecord record;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    RecordingPaintDevice(int width, int height) : m_width(width), m_height(height) {}
    ~RecordingPaintDevice() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const PaintRecord& Record() const { return m_engine.record; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_width;
    int m_height;
    mutable RecordingPaintEngine m_engine;
};
