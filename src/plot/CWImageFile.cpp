/*
 * Encodes an image into BMP, JPEG, PNG or GIF bytes in memory, then replaces the target file with
 * those bytes. Save picks the format from the file extension and flattens the image onto an opaque
 * white RGB32 copy. It hands that copy to Qt's image writer or, for GIF, to giflib. GIF encoding
 * first tries an exact palette of the image's own colours and falls back to median-cut
 * quantisation when there are more than 256. The file is touched only after encoding has
 * succeeded.
 */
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
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kGifColors = 256;
constexpr int kGifColorResolution = 8;

std::string LowerCaseExtension(const std::string& path) {
    // Only the part after the last slash or backslash is searched, so a dot in a folder name does
    // not count: "a.b/File.PNG" gives "png", and "a.b/file" gives an empty string.
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::string_view name = nameStart == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(nameStart + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// giflib's output callback: appends the encoded bytes to the std::string in UserData.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    // Returning the full length tells giflib that every byte was taken.
    return length;
}

// Palette indices and colours of an image of at most kGifColors colours, exactly; false when it
// has more.
bool ExactPalette(const QImage& opaque, std::vector<GifByteType>& indices,
                  std::vector<GifColorType>& palette) {
    std::unordered_map<QRgb, GifByteType> known;
    std::size_t pixel = 0;
    for (int row = 0; row < opaque.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
        for (int column = 0; column < opaque.width(); ++column, ++pixel) {
            // The alpha byte is masked off, so only red, green and blue tell colours apart.
            const QRgb rgb = line[column] & 0xFFFFFFu;
            auto found = known.find(rgb);
            if (found == known.end()) {
                // A 257th distinct colour ends the search; the partly filled indices and palette
                // are then overwritten by the quantiser.
                if (known.size() == kGifColors) return false;
                // Indices follow first appearance: pixels white, black, white give palette[0]
                // white, palette[1] black and indices 0, 1, 0.
                const auto index = static_cast<GifByteType>(known.size());
                found = known.emplace(rgb, index).first;
                palette[index] = {static_cast<GifByteType>(qRed(rgb)),
                                  static_cast<GifByteType>(qGreen(rgb)),
                                  static_cast<GifByteType>(qBlue(rgb))};
            }
            indices[pixel] = found->second;
        }
    }
    return true;
}

// Median-cut quantisation to kGifColors colours. The quantiser works on 5 bits per channel, so
// each palette colour is then set to the mean of the true colours of its pixels (white stays
// white instead of becoming 248, 248, 248).
bool QuantisedPalette(const QImage& opaque, std::vector<GifByteType>& indices,
                      std::vector<GifColorType>& palette) {
    const std::size_t pixels = indices.size();
    // The quantiser takes one byte plane per channel, so the pixels are split into three arrays.
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    std::size_t pixel = 0;
    for (int row = 0; row < opaque.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
        for (int column = 0; column < opaque.width(); ++column, ++pixel) {
            red[pixel] = static_cast<GifByteType>(qRed(line[column]));
            green[pixel] = static_cast<GifByteType>(qGreen(line[column]));
            blue[pixel] = static_cast<GifByteType>(qBlue(line[column]));
        }
    }
    int paletteSize = kGifColors;
    if (GifQuantizeBuffer(static_cast<unsigned>(opaque.width()),
                          static_cast<unsigned>(opaque.height()), &paletteSize, red.data(),
                          green.data(), blue.data(), indices.data(), palette.data()) == GIF_ERROR)
        return false;
    struct Sum {
        std::uint64_t red = 0, green = 0, blue = 0, count = 0;
    };
    // 64-bit sums cannot overflow, since each pixel adds at most 255 per channel.
    std::vector<Sum> sums(kGifColors);
    for (std::size_t i = 0; i < pixels; ++i) {
        Sum& sum = sums[indices[i]];
        sum.red += red[i];
        sum.green += green[i];
        sum.blue += blue[i];
        ++sum.count;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        // Entries that no pixel uses keep what the quantiser wrote.
        if (sum.count == 0) continue;
        const auto mean = [&](std::uint64_t total) {
            // Rounded to the nearest value: reds 255, 255 and 254 sum to 764, and (764 + 1) / 3
            // gives 255.
            return static_cast<GifByteType>((total + sum.count / 2) / sum.count);
        };
        palette[i] = {mean(sum.red), mean(sum.green), mean(sum.blue)};
    }
    return true;
}

bool EncodeGif(const QImage& opaque, std::string& out) {
    const int width = opaque.width();
    const int height = opaque.height();
    std::vector<GifByteType> indices(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    // The palette always has 256 entries, black where unused, because the colour map is built from
    // all of them.
    std::vector<GifColorType> palette(kGifColors, GifColorType{0, 0, 0});
    if (!ExactPalette(opaque, indices, palette) && !QuantisedPalette(opaque, indices, palette))
        return false;
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> colorMap(
        GifMakeMapObject(kGifColors, palette.data()), &GifFreeMapObject);
    if (!colorMap) return false;

    int error = 0;
    // giflib keeps out as user data and passes it to AppendGifBytes, so the encoded file collects
    // in out.
    GifFileType* gif = EGifOpen(&out, &AppendGifBytes, &error);
    if (!gif) return false;
    // One global colour map of 8-bit resolution with background index 0, then a single
    // non-interlaced frame that covers the whole screen and has no local map.
    bool ok =
        EGifPutScreenDesc(gif, width, height, kGifColorResolution, 0, colorMap.get()) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // Rows go out one at a time from the index array, and the loop stops at the first failure.
    for (int row = 0; ok && row < height; ++row)
        ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(row) * width, width) ==
             GIF_OK;
    // The file is closed even after a failure so that giflib frees its state; success needs both
    // the writes and the close.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool EncodeWithQt(const QImage& opaque, const char* format, std::string& out) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer puts its output into bytes through the buffer, and bytes is then copied into out.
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
    // These cases are checked before any drawing, so they write nothing.
    if (format == Format::Unknown || image.isNull()) return false;
    QImage opaque(image.size(), QImage::Format_RGB32);
    // Transparent parts end up white because the image is drawn over this fill.
    opaque.fill(Qt::white);
    {
        // The painter is scoped so that drawing has finished before opaque is encoded.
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
    // The file is replaced only when encoding succeeded.
    return ok && CHFileUtils::ReplaceFileContents(path, encoded);
}

} // namespace CWImageFile
