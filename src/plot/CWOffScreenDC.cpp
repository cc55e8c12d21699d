/*
 * Keeps one premultiplied ARGB image together with its size and background colour. Initialize and
 * SetSize validate the size and rebuild the image through MakeImage, and each new image is cleared
 * to the background.
 */
#include "plot/CWOffScreenDC.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

#include <string>

namespace {

void CheckSize(int width, int height) {
    if (width <= 0) throw CHError("Invalid width.");
    if (height <= 0) throw CHError("Invalid height.");
}

QImage NewImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Qt gives a null image when the pixels cannot be allocated or their size overflows.
    if (image.isNull())
        throw CHError(CHError::kAllocation,
                      "Cannot make an image of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels: image too large.",
                      nullptr);
    return image;
}

} // namespace

void CWOffScreenDC::MakeImage(int width, int height) {
    // Width and height are stored only after the allocation succeeds, so a failure keeps the old
    // image and size.
    m_image = NewImage(width, height);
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
    // Filling a shared image would first copy every pixel only to overwrite them.
    if (!m_image.isNull() && !m_image.isDetached())
        m_image = CHCallGuard("CWOffScreenDC::Clear", [&] { return NewImage(m_width, m_height); });
    m_image.fill(m_background);
}
