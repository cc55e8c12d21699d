#include "plot/CWImageFile.h"

#include "core/CHFileUtils.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr int kGifColors = 256;
constexpr int kGifColorResolution = 8;

std::string LowerCaseExtension(const std::string& path) {
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::string_view name = nameStart == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(nameStart + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// giflib's output callback: appends the encoded bytes to the std::string in UserData.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

bool EncodeGif(const QImage& opaque, std::string& out) {
    const int width = opaque.width();
    const int height = opaque.height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
        const std::size_t offset = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int column = 0; column < width; ++column) {
            red[offset + column] = static_cast<GifByteType>(qRed(line[column]));
            green[offset + column] = static_cast<GifByteType>(qGreen(line[column]));
            blue[offset + column] = static_cast<GifByteType>(qBlue(line[column]));
        }
    }
    std::vector<GifColorType> palette(kGifColors, GifColorType{0, 0, 0});
    int paletteSize = kGifColors;
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &paletteSize,
                          red.data(), green.data(), blue.data(), indices.data(),
                          palette.data()) == GIF_ERROR)
        return false;
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> colorMap(
        GifMakeMapObject(kGifColors, palette.data()), &GifFreeMapObject);
    if (!colorMap) return false;

    int error = 0;
    GifFileType* gif = EGifOpen(&out, &AppendGifBytes, &error);
    if (!gif) return false;
    bool ok =
        EGifPutScreenDesc(gif, width, height, kGifColorResolution, 0, colorMap.get()) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int row = 0; ok && row < height; ++row)
        ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(row) * width, width) ==
             GIF_OK;
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool EncodeWithQt(const QImage& opaque, const char* format, std::string& out) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(opaque)) return false;
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

namespace CWImageFile {

Format FormatForFileName(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == "bmp" || extension == "dib" || extension == "rle") return Format::Bmp;
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif")
        return Format::Jpeg;
    if (extension == "gif") return Format::Gif;
    if (extension == "png") return Format::Png;
    return Format::Unknown;
}

bool Save(const QImage& image, const std::string& path) {
    const Format format = FormatForFileName(path);
    if (format == Format::Unknown || image.isNull()) return false;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    std::string encoded;
    bool ok = false;
    switch (format) {
    case Format::Bmp:
        ok = EncodeWithQt(opaque, "bmp", encoded);
        break;
    case Format::Jpeg:
        ok = EncodeWithQt(opaque, "jpeg", encoded);
        break;
    case Format::Png:
        ok = EncodeWithQt(opaque, "png", encoded);
        break;
    case Format::Gif:
        ok = EncodeGif(opaque, encoded);
        break;
    case Format::Unknown:
        break;
    }
    return ok && CHFileUtils::ReplaceFileContents(path, encoded);
}

} // namespace CWImageFile
