/*
 * Builds the save-image dialog request from one static table of four filters and applies its
 * answer. The chosen filter's extension is appended to the name when it is missing, and the write
 * reaches CWImageFile only once the name's extension maps to a known format.
 */
#include "bridge/CWImageSaveRules.h"

#include "plot/CWImageFile.h"

namespace CWImageSaveRules {

const std::vector<std::pair<std::string, std::string>>& Filters() {
    static const std::vector<std::pair<std::string, std::string>> filters = {
        {"Bitmap Files (*.bmp)", "*.bmp"},
        {"JPEG Files (*.jpg)", "*.jpg"},
        {"GIF Files (*.gif)", "*.gif"},
        {"PNG Files (*.png)", "*.png"},
    };
    return filters;
}

CWDialogRequest SaveImageRequest(const std::string& caption, const std::string& defaultName) {
    CWDialogRequest request;
    request.kind = CWDialogRequest::SaveFile;
    request.caption = caption;
    request.defaultName = defaultName;
    request.filters = Filters();
    request.selectedFilter = kPngFilter;
    return request;
}

std::string WithFilterExtension(const std::string& name, int filterIndex) {
    const auto& filters = Filters();
    if (filterIndex < 0 || filterIndex >= static_cast<int>(filters.size())) return name;
    const std::string extension = filters[filterIndex].second.substr(1); // ".png" of "*.png"
    // substr(1) drops the "*", so with filter 3 the name "plot" becomes "plot.png", while
    // "plot.png.bak" is returned unchanged because find matches anywhere in the name.
    return name.find(extension) == std::string::npos ? name + extension : name;
}

bool Save(const QImage& image, const std::string& name) {
    if (CWImageFile::FormatForFileName(name) == CWImageFile::Format::Unknown) return false;
    return CWImageFile::Save(image, name);
}

} // namespace CWImageSaveRules
