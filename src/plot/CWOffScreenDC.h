#pragma once

#include <QColor>
#include <QImage>

// An off-screen drawing surface: a 32-bit image the owner paints into (QPainter on GetImage())
// and then shows or saves.
class CWOffScreenDC {
public:
    CWOffScreenDC() = default;
    CWOffScreenDC(const CWOffScreenDC&) = delete;
    CWOffScreenDC& operator=(const CWOffScreenDC&) = delete;

    // Makes a cleared image of width x height pixels (both >= 1; "Invalid width.",
    // "Invalid height."); one that cannot be allocated fails with "Cannot make an image of
    // W x H pixels: image too large."
    void Initialize(int width, int height);
    // The same checks; nothing happens when the size is unchanged, otherwise a new cleared
    // image replaces the old one.
    void SetSize(int width, int height);
    // Fills the whole image with the background colour. An image still shared with a copy handed
    // out earlier (a published frame) is replaced by a new one instead of being copied first.
    void Clear();
    // The colour Clear fills with, white until set. Its owner hands it in (the main thread's
    // palette for a worker window): a worker thread must not read the application's palette.
    void SetBackground(const QColor& background) { m_background = background; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    QImage& GetImage() { return m_image; }
    const QImage& GetImage() const { return m_image; }

private:
    void MakeImage(int width, int height);

    int m_width = 0;
    int m_height = 0;
    QImage m_image;
    QColor m_background = Qt::white;
};
