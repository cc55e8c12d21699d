// Built and run only under ThreadSanitizer, which must report this program: a frame is shared
// with a thread that has Qt copy it, while our code writes its pixels through a pointer taken
// without detaching, with nothing ordering the two. The checker's suppressions for Qt's own
// internals (tests/tsan.supp) must leave such a race of ours visible.
#include <QImage>

#include <thread>

int main() {
    QImage frame(64, 64, QImage::Format_ARGB32);
    frame.fill(0);
    const QImage shared = frame; // the frame on its way to another thread
    std::thread copier([&shared] {
        const QImage onScreen = shared.copy();
        static_cast<void>(onScreen);
    });
    // The fault: writing a frame that is still shared, without detaching it first.
    auto* pixels = const_cast<uchar*>(frame.constBits());
    for (qsizetype i = 0; i < frame.sizeInBytes(); ++i)
        pixels[i] = static_cast<uchar>(i);
    copier.join();
    return 0;
}
