#include "plot/CWOffScreenDC.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

#include <QGuiApplication>
#include <QPalette>

#include <string>

namespace {

void CheckSize(int width, int height) {
    if (width <= 0) throw CHError("Invalid width.");
    if (height <= 0) throw CHError("Invalid height.");
}

} // namespace

void CWOffScreenDC::MakeImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Qt gives a null image when the pixels cannot be allocated or their size overflows.
    if (image.isNull())
        throw CHError(CHError::kAllocation,
                      "Cannot make an image of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels: image too large.",
                      nullptr);
    m_image = std::move(image);
    m_width = width;
    m_height = height;
    Clear();
}

void CWOffScreenDC::Initialize(int width, int height) {
    CHCallGuard("CWOffScreenDC::Initialize", [&] {
        CheckSize(width, height);
        MakeImage(width, height);
    });
}

void CWOffScreenDC::SetSize(int width, int height) {
    CHCallGuard("CWOffScreenDC::SetSize", [&] {
        CheckSize(width, height);
        if (width != m_width || height != m_height || m_image.isNull()) MakeImage(width, height);
    });
}

void CWOffScreenDC::Clear() {
    m_image.fill(QGuiApplication::palette().color(QPalette::Base));
}
