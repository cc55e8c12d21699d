// The image writer (format by extension, GIF through giflib, replace-only-when-complete) and
// the off-screen surface.
#include "plot/CWImageFile.h"

#include "core/CHError.h"
#include "plot/CWGuiApplication.h"
#include "plot/CWOffScreenDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Format = CWImageFile::Format;

// The application is made once for the suite, before any test paints. Every test starts from a
// 64x48 black picture with a red band at x 10..29, y 10..17 and a fully transparent 8x8 corner at
// x 56..63, y 40..47.
class CWImageFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("zirazar-image-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        // A small plot-like picture: black, a red band, a transparent corner.
        image = QImage(64, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.fillRect(10, 10, 20, 8, QColor(255, 0, 0));
        // Source mode replaces the pixels with transparency; the default blending would leave the
        // corner black.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(56, 40, 8, 8, Qt::transparent);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    fs::path folder;
    QImage image;
};

// The format comes from the text after the last dot of the last path part, in any case. Both '/'
// and '\' end a part, so "dir.png/plot" has no extension, and only the final extension counts, so
// "a.png.txt" is unknown.
TEST_F(CWImageFileTest, FormatFollowsTheExtensionWhateverItsCase) {
    struct Case {
        const char* path;
        Format format;
    };
    const Case cases[] = {
        {"plot.png", Format::Png},
        {"PLOT.PNG", Format::Png},
        {"a.b/plot.Jpg", Format::Jpeg},
        {"plot.jpeg", Format::Jpeg},
        {"x.jfif", Format::Jpeg},
        {"x.BMP", Format::Bmp},
        {"x.dib", Format::Bmp},
        {"x.gif", Format::Gif},
        {"a.png.txt", Format::Unknown},
        {"dir.png/plot", Format::Unknown},
        {"dir.png\\plot", Format::Unknown},
        {"", Format::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWImageFile::FormatForFileName(c.path), c.format) << c.path;
}

// Each file is read back with a reader that detects the format from the content, so the bytes must
// really be of the format the extension names. The sampled points fall in the red band, the black
// field and the transparent corner.
TEST_F(CWImageFileTest, EachFormatReadsBackWithItsPixels) {
    struct Case {
        const char* name;
        const char* readerFormat;
        int tolerance; // JPEG is lossy
    };
    for (const Case c : {Case{"plot.png", "png", 0}, Case{"plot.BMP", "bmp", 0},
                         Case{"plot.jpg", "jpeg", 40}, Case{"plot.gif", "gif", 0}}) {
        const std::string path = PathOf(c.name);
        ASSERT_TRUE(CWImageFile::Save(image, path)) << c.name;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), QByteArray(c.readerFormat)) << c.name;
        const QImage back = reader.read();
        ASSERT_EQ(back.size(), image.size()) << c.name;
        const auto near = [&](QColor actual, QColor expected) {
            return std::abs(actual.red() - expected.red()) <= c.tolerance &&
                   std::abs(actual.green() - expected.green()) <= c.tolerance &&
                   std::abs(actual.blue() - expected.blue()) <= c.tolerance;
        };
        EXPECT_TRUE(near(back.pixelColor(20, 14), QColor(255, 0, 0))) << c.name;
        EXPECT_TRUE(near(back.pixelColor(2, 2), QColor(0, 0, 0))) << c.name;
        // The transparent corner must read back white, so transparency is flattened onto white in
        // every format.
        EXPECT_TRUE(near(back.pixelColor(60, 44), QColor(255, 255, 255))) << c.name; // over white
    }
}

// Red follows x and green follows 4*y, giving far more than 256 colours. The solid blocks must
// come back within 3 of their colour; a gradient pixel, for example (100, 50), expected (100, 200,
// 128), may be off by up to 12.
TEST_F(CWImageFileTest, GifOfMoreThan256ColoursIsQuantisedCloseToTheTrueColours) {
    QImage many(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            many.setPixelColor(x, y, QColor(x, 4 * y, 128));
    {
        QPainter painter(&many);
        painter.fillRect(0, 0, 40, 40, Qt::white);
        painter.fillRect(200, 20, 40, 40, QColor(0, 160, 50));
    }
    const std::string path = PathOf("many.gif");
    ASSERT_TRUE(CWImageFile::Save(many, path));
    const QImage back(QString::fromStdString(path));
    const auto distance = [](QColor a, QColor b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    EXPECT_LE(distance(back.pixelColor(20, 20), Qt::white), 3);
    EXPECT_LE(distance(back.pixelColor(220, 40), QColor(0, 160, 50)), 3);
    EXPECT_LE(distance(back.pixelColor(100, 50), QColor(100, 200, 128)), 12);
}

TEST_F(CWImageFileTest, NothingIsWrittenOrDestroyedWhenSavingFails) {
    // An unknown extension, a null image and a missing folder each return false and leave no file
    // behind.
    EXPECT_FALSE(CWImageFile::Save(image, PathOf("plot.tif")));
    EXPECT_FALSE(fs::exists(folder / "plot.tif"));
    EXPECT_FALSE(CWImageFile::Save(QImage(), PathOf("empty.png")));
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
    EXPECT_FALSE(CWImageFile::Save(image, PathOf("missing/plot.png")));

    // A folder in the way of the target: the rename fails and leaves it and no temp file.
    fs::create_directories(folder / "taken.png" / "inside");
    EXPECT_FALSE(CWImageFile::Save(image, PathOf("taken.png")));
    EXPECT_TRUE(fs::exists(folder / "taken.png" / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    // The folder in the way is the only entry, so no temporary file was left next to it.
    EXPECT_EQ(entries, 1);
}

// Bad sizes throw a CHError naming Initialize. A size that cannot be allocated reports kAllocation
// with the size in the message. SetSize with the same size keeps the pixels, and a new size clears
// them back to the colour Initialize left.
TEST_F(CWImageFileTest, OffScreenSurfaceSizesAndClears) {
    CWOffScreenDC surface;
    try {
        surface.Initialize(0, 10);
        FAIL() << "width 0 accepted";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid width.");
        EXPECT_EQ(e.GetCallStack(), "CWOffScreenDC::Initialize\n");
    }
    EXPECT_THROW(surface.SetSize(10, -1), CHError);
    // Pixels beyond what can be allocated: an error that says so, not a null surface.
    try {
        surface.Initialize(1000000, 1000000);
        FAIL() << "a 4 TB image made";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(),
                  "Cannot make an image of 1000000 x 1000000 pixels: image too large.");
        EXPECT_EQ(e.GetCode(), CHError::kAllocation);
        EXPECT_EQ(e.GetCallStack(), "CWOffScreenDC::Initialize\n");
    }
    surface.Initialize(30, 20);
    EXPECT_EQ(surface.GetImage().size(), QSize(30, 20));
    EXPECT_EQ(surface.GetImage().format(), QImage::Format_ARGB32_Premultiplied);
    const QColor cleared = surface.GetImage().pixelColor(0, 0);
    surface.GetImage().setPixelColor(0, 0, QColor(1, 2, 3));
    surface.SetSize(30, 20); // unchanged: the picture stays
    EXPECT_EQ(surface.GetImage().pixelColor(0, 0), QColor(1, 2, 3));
    surface.SetSize(40, 20);
    EXPECT_EQ(surface.GetWidth(), 40);
    EXPECT_EQ(surface.GetImage().pixelColor(0, 0), cleared);
}

} // namespace
