#pragma once

#include <string>

class QImage;

// The one image writer of the application: windows, plots and the command line save their
// images through it.
namespace CWImageFile {

enum class Format { Unknown, Bmp, Jpeg, Gif, Png };

// The encoder for a file name, chosen by its extension regardless of case: .bmp .dib .rle,
// .jpg .jpeg .jpe .jfif, .gif, .png; anything else is Unknown.
Format FormatForFileName(const std::string& path);

// Writes image (drawn over white, so transparent parts come out white) to the UTF-8 path in the
// format its extension names; GIF is quantised to 256 colours. The file is replaced only once
// the encoded image is complete. Returns false, writing nothing, for an unknown extension, an
// empty image or a failure to encode or write.
bool Save(const QImage& image, const std::string& path);

} // namespace CWImageFile
